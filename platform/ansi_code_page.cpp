#include "platform/ansi_code_page.h"

#include <QStringDecoder>
#include <array>
#include <cstdint>

namespace meridant {

namespace {

// Windows-1252 for 80h..9Fh, where it differs from Latin-1. The five bytes it leaves undefined
// (81h, 8Dh, 8Fh, 90h, 9Dh) keep the control character of the same code, as Windows gives them.
constexpr std::array<char16_t, 32> kWindows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 80h
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,  // 88h
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 90h
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,  // 98h
};

QChar Windows1252Char(uint8_t byte) {
    if (byte >= 0x80 && byte <= 0x9F) return QChar(kWindows1252High[byte - 0x80]);
    return QChar(byte);
}

bool InRange(uint8_t byte, uint8_t low, uint8_t high) { return byte >= low && byte <= high; }

// The length of the GB18030 character that begins at `i` by its byte pattern: 1 for ASCII, 2 for
// a lead byte 81h..FEh with a trail byte 40h..7Eh or 80h..FEh, 4 for lead, digit, lead, digit;
// 0 when the bytes begin no character.
int Gb18030Length(const QByteArray& bytes, qsizetype i) {
    const auto at = [&bytes](qsizetype k) { return static_cast<uint8_t>(bytes.at(k)); };
    const uint8_t lead = at(i);
    if (lead < 0x80) return 1;
    if (!InRange(lead, 0x81, 0xFE) || i + 1 >= bytes.size()) return 0;
    const uint8_t second = at(i + 1);
    if (InRange(second, 0x40, 0x7E) || InRange(second, 0x80, 0xFE)) return 2;
    if (InRange(second, 0x30, 0x39) && i + 3 < bytes.size() && InRange(at(i + 2), 0x81, 0xFE) &&
        InRange(at(i + 3), 0x30, 0x39)) {
        return 4;
    }
    return 0;
}

QString GbkToText(const QByteArray& bytes) {
    QStringDecoder decoder("GB18030", QStringConverter::Flag::Stateless);
    QString text;
    text.reserve(bytes.size());
    qsizetype i = 0;
    while (i < bytes.size()) {
        const uint8_t byte = static_cast<uint8_t>(bytes.at(i));
        const int length = Gb18030Length(bytes, i);
        if (length == 1) {
            text.append(QChar(byte));
            ++i;
            continue;
        }
        if (length > 1 && decoder.isValid()) {
            decoder.resetState();
            const QString character = decoder(bytes.mid(i, length));
            if (!decoder.hasError() && !character.isEmpty() &&
                !character.contains(QChar::ReplacementCharacter)) {
                text.append(character);
                i += length;
                continue;
            }
        }
        text.append(Windows1252Char(byte));
        ++i;
    }
    return text;
}

}  // namespace

QString AnsiToText(const QByteArray& bytes, AnsiCodePage codePage) {
    if (codePage == AnsiCodePage::Gbk) return GbkToText(bytes);
    QString text;
    text.reserve(bytes.size());
    for (const char byte : bytes) text.append(Windows1252Char(static_cast<uint8_t>(byte)));
    return text;
}

}  // namespace meridant
