/*
 * Reads and writes bits, words, digits and text in a byte image. ByteView gives the plain access,
 * while ImageWriter adds checks on top of it: each of its writing methods does nothing once ok_ is
 * false, and passes its values and addresses through Require before it touches the view. A caller
 * can therefore issue a series of writes without testing each one. The free functions at the end
 * classify digits, and HexPairs relies on one of them.
 */
#include "link/image/byte_view.h"

#include <algorithm>

#include "model/code_texts.h"

namespace meridant {

// Bits count from the lowest bit of each byte: index 10 is bit 2 of the byte at base + 1. A
// negative index is refused first, since it would lead to a negative shift.
bool ByteView::Bit(int base, int index) const {
    if (index < 0) return false;
    return (Byte(base + index / 8) >> (index % 8)) & 1;
}

void ByteView::SetBit(int base, int index, bool on) {
    if (index < 0) return;
    const int address = base + index / 8;
    const uint8_t mask = static_cast<uint8_t>(1u << (index % 8));
    const uint8_t old = Byte(address);
    SetByte(address, on ? uint8_t(old | mask) : uint8_t(old & ~mask));
}

// The low byte comes first: 34h 12h reads as 1234h, where WordBE gives 3412h.
uint16_t ByteView::WordLE(int address) const {
    return static_cast<uint16_t>(Byte(address) | (Byte(address + 1) << 8));
}

uint16_t ByteView::WordBE(int address) const {
    return static_cast<uint16_t>((Byte(address) << 8) | Byte(address + 1));
}

void ByteView::SetWordLE(int address, uint16_t value) {
    SetByte(address, static_cast<uint8_t>(value & 0xFF));
    SetByte(address + 1, static_cast<uint8_t>(value >> 8));
}

void ByteView::SetWordBE(int address, uint16_t value) {
    SetByte(address, static_cast<uint8_t>(value >> 8));
    SetByte(address + 1, static_cast<uint8_t>(value & 0xFF));
}

QString ByteView::HexText(int address, int byteCount) const {
    QString text;
    text.reserve(byteCount * 2);
    for (int i = 0; i < byteCount; ++i) text.append(ByteToHex(Byte(address + i)));
    return text;
}

// Both halves of each byte must be 0 to 9, so 47h passes and 4Ah fails. An empty span does not
// count as digits.
bool ByteView::HoldsDecimalDigits(int address, int byteCount) const {
    for (int i = 0; i < byteCount; ++i) {
        const uint8_t b = Byte(address + i);
        if ((b >> 4) > 9 || (b & 0x0F) > 9) return false;
    }
    return byteCount > 0;
}

QByteArray ByteView::Bytes(int address, int count) const {
    QByteArray bytes;
    for (int i = 0; i < count; ++i) bytes.append(static_cast<char>(Byte(address + i)));
    return bytes;
}

// The stop byte itself is not included; without one, exactly max bytes are returned.
QByteArray ByteView::BytesUntil(int address, int max, std::initializer_list<uint8_t> stops) const {
    QByteArray bytes;
    for (int i = 0; i < max; ++i) {
        const uint8_t b = Byte(address + i);
        if (std::find(stops.begin(), stops.end(), b) != stops.end()) break;
        bytes.append(static_cast<char>(b));
    }
    return bytes;
}

void ByteView::Fill(int address, int count, uint8_t value) {
    for (int i = 0; i < count; ++i) SetByte(address + i, value);
}

bool ImageWriter::Writable(int address, int count) {
    // An address outside the image is a fault of the caller's layout, never of the data; it
    // fails the section rather than writing anywhere.
    return Require(view_.Contains(address, count));
}

void ImageWriter::Byte(int address, int value) {
    if (!ok_ || !Require(value >= 0 && value <= 255) || !Writable(address, 1)) return;
    view_.SetByte(address, static_cast<uint8_t>(value));
}

void ImageWriter::Bits(int address, std::initializer_list<BitValue> fields) {
    if (!ok_ || !Writable(address, 1)) return;
    int sum = 0;
    // Fields are added, not ORed, and only the total is checked, so each value must fit its own
    // bits and no two may overlap. The value 3 at shift 4 with 5 at shift 0 gives 48 + 5 = 53, or
    // 35h.
    for (const BitValue& f : fields) sum += f.value * (1 << f.shift);
    if (!Require(sum >= 0 && sum <= 255)) return;
    view_.SetByte(address, static_cast<uint8_t>(sum));
}

void ImageWriter::Bit(int base, int index, bool on) {
    if (!ok_ || !Require(index >= 0) || !Writable(base + index / 8, 1)) return;
    view_.SetBit(base, index, on);
}

void ImageWriter::HexPairs(int address, const QString& digits) {
    if (!ok_ || !Require(digits.size() % 2 == 0)) return;
    const int count = static_cast<int>(digits.size() / 2);
    if (!Writable(address, count)) return;
    for (int j = 0; j < count; ++j) {
        const int high = HexDigitValue(digits.at(2 * j));
        const int low = HexDigitValue(digits.at(2 * j + 1));
        // Digits are checked pair by pair, so the bytes before a bad pair have already been
        // written when this returns.
        if (!Require(high >= 0 && low >= 0)) return;
        view_.SetByte(address + j, static_cast<uint8_t>(high * 16 + low));
    }
}

// A text longer than its field is refused, not cut; a shorter one is filled up with pad, so no old
// bytes remain in the field.
void ImageWriter::Text(int address, const QByteArray& text, int fieldLength, uint8_t pad) {
    if (!ok_ || !Require(text.size() <= fieldLength) || !Writable(address, fieldLength)) return;
    for (int i = 0; i < fieldLength; ++i)
        view_.SetByte(address + i, i < text.size() ? static_cast<uint8_t>(text.at(i)) : pad);
}

int HexDigitValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    return -1;
}

// Only the ASCII digits 0 to 9 count, not the digits of other scripts that QChar::isDigit accepts,
// and an empty text is not a number.
bool IsDecimalDigits(const QString& text) {
    if (text.isEmpty()) return false;
    for (QChar c : text)
        if (c < u'0' || c > u'9') return false;
    return true;
}

bool IsDecimalDigits(const QByteArray& bytes) {
    if (bytes.isEmpty()) return false;
    for (char c : bytes)
        if (c < '0' || c > '9') return false;
    return true;
}

}  // namespace meridant
