#pragma once
// Sequential field-by-field writing and reading of record bytes: unsigned bytes, 16-bit words
// little-endian (or high byte first where a field asks for it) and fixed texts.
#include <QByteArray>
#include <cstdint>

#include "model/fixed_text.h"

namespace meridant {

class ByteWriter {
public:
    explicit ByteWriter(QByteArray& out) : out_(out) {}

    void Byte(uint8_t value) { out_.append(static_cast<char>(value)); }
    void Word(int16_t value) {  // little-endian
        const auto u = static_cast<uint16_t>(value);
        Byte(static_cast<uint8_t>(u & 0xFF));
        Byte(static_cast<uint8_t>(u >> 8));
    }
    void WordBE(uint16_t value) {  // high byte first
        Byte(static_cast<uint8_t>(value >> 8));
        Byte(static_cast<uint8_t>(value & 0xFF));
    }
    template <int N>
    void Text(const FixedText<N>& text) {
        out_.append(reinterpret_cast<const char*>(text.data()), N);
    }

private:
    QByteArray& out_;
};

// Reads from `in` starting at `offset`. A read past the end leaves its target unchanged and
// clears Ok(); callers check the length before reading a whole record.
class ByteReader {
public:
    explicit ByteReader(const QByteArray& in, qsizetype offset = 0) : in_(in), pos_(offset) {}

    void Byte(uint8_t& value) {
        if (!Has(1)) return;
        value = At(pos_++);
    }
    void Word(int16_t& value) {  // little-endian
        if (!Has(2)) return;
        value = static_cast<int16_t>(static_cast<uint16_t>(At(pos_) | (At(pos_ + 1) << 8)));
        pos_ += 2;
    }
    void WordBE(uint16_t& value) {  // high byte first
        if (!Has(2)) return;
        value = static_cast<uint16_t>((At(pos_) << 8) | At(pos_ + 1));
        pos_ += 2;
    }
    template <int N>
    void Text(FixedText<N>& text) {
        if (!Has(N)) return;
        text.SetRaw(QByteArrayView(in_).sliced(pos_, N));
        pos_ += N;
    }

    bool Ok() const { return ok_; }
    qsizetype Pos() const { return pos_; }

private:
    bool Has(qsizetype count) {
        if (pos_ < 0 || count > in_.size() - pos_) ok_ = false;
        return ok_;
    }
    uint8_t At(qsizetype i) const { return static_cast<uint8_t>(in_.at(i)); }

    const QByteArray& in_;
    qsizetype pos_;
    bool ok_ = true;
};

}  // namespace meridant
