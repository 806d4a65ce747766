#pragma once
// Fixed-length text fields of the configuration records: exactly N raw bytes, one byte per
// character, kept untouched so that a record read and written again gives the same bytes.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>
#include <cstdint>

namespace meridant {

// Cleans a fixed-length text: removes trailing blanks, then cuts before the first NUL. The
// order matters: blanks standing before a NUL stay ("AB  \0\0" gives "AB  ").
inline QString TrimFixed(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == QLatin1Char(' ')) --end;
    QString result = text.left(end);
    const qsizetype nul = result.indexOf(QChar(0));
    if (nul >= 0) result.truncate(nul);
    return result;
}

template <int N>
class FixedText {
    static_assert(N > 0, "a fixed text holds at least one byte");

public:
    static constexpr int kSize = N;

    // A fresh field holds N NUL bytes, as an untouched record does.
    FixedText() = default;
    FixedText(const QString& text) { Assign(text); }  // NOLINT: assignment from text is natural
    FixedText(const char* text) { Assign(QString::fromLatin1(text)); }  // NOLINT

    FixedText& operator=(const QString& text) {
        Assign(text);
        return *this;
    }
    FixedText& operator=(const char* text) {
        Assign(QString::fromLatin1(text));
        return *this;
    }

    // Stores `text` one byte per character (Latin-1; other characters become "?"): a shorter
    // text is padded on the right with blanks, a longer one is cut; an empty text is stored
    // as NUL followed by blanks.
    void Assign(const QString& text) { AssignBytes(text.toLatin1()); }

    // The same rule for raw bytes.
    void AssignBytes(const QByteArray& bytes) {
        if (bytes.isEmpty()) {
            bytes_.fill(' ');
            bytes_[0] = 0;
            return;
        }
        for (int i = 0; i < N; ++i)
            bytes_[i] = i < bytes.size() ? static_cast<uint8_t>(bytes.at(i)) : uint8_t(' ');
    }

    // Replaces all N bytes with the first N of `source` as they stand, without padding rules
    // (records read from bytes). `source` holds at least N bytes.
    void SetRaw(QByteArrayView source) {
        for (int i = 0; i < N; ++i) bytes_[i] = static_cast<uint8_t>(source.at(i));
    }

    // The N raw bytes.
    QByteArray Bytes() const { return QByteArray(reinterpret_cast<const char*>(bytes_.data()), N); }
    // All N bytes as text, one character per byte (Latin-1), NULs and blanks included.
    QString Text() const {
        return QString::fromLatin1(reinterpret_cast<const char*>(bytes_.data()), N);
    }
    // The text cleaned as every reader cleans it (TrimFixed).
    QString Trimmed() const { return TrimFixed(Text()); }

    uint8_t operator[](int i) const { return bytes_.at(static_cast<size_t>(i)); }
    uint8_t& operator[](int i) { return bytes_.at(static_cast<size_t>(i)); }
    const uint8_t* data() const { return bytes_.data(); }
    uint8_t* data() { return bytes_.data(); }
    static constexpr int size() { return N; }

    bool operator==(const FixedText&) const = default;

private:
    std::array<uint8_t, N> bytes_{};
};

}  // namespace meridant
