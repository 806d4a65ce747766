#pragma once
// A view over a byte area (the radio image) with the few encodings its sections use: single
// bytes, bits of entry bitmaps, 16-bit words in either byte order, packed hexadecimal digit
// pairs, and raw text bytes at an offset. Every access is checked against the area, so a wrong
// address can never touch memory outside it.
//
// Writing goes through an ImageWriter, which remembers the first value that does not fit its
// field and from then on writes nothing more: a section packer is then a plain list of fields,
// and its caller asks once at the end whether everything fitted.
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <initializer_list>

namespace meridant {

class ByteView {
public:
    ByteView(uint8_t* data, int size) : data_(data), size_(size) {}

    int size() const { return size_; }
    // True when the `count` bytes from `address` lie inside the area.
    bool Contains(int address, int count = 1) const {
        return address >= 0 && count >= 0 && address <= size_ - count;
    }

    // A byte; 0 for an address outside the area.
    uint8_t Byte(int address) const { return Contains(address) ? data_[address] : 0; }
    // Writes a byte; an address outside the area is ignored.
    void SetByte(int address, uint8_t value) {
        if (Contains(address)) data_[address] = value;
    }

    // Entry bitmaps: entry i is bit (i mod 8) of the byte at base + i div 8.
    bool Bit(int base, int index) const;
    void SetBit(int base, int index, bool on);

    uint16_t WordLE(int address) const;
    uint16_t WordBE(int address) const;
    void SetWordLE(int address, uint16_t value);
    void SetWordBE(int address, uint16_t value);

    // The bytes from `address` as hexadecimal text, two upper-case characters a byte.
    QString HexText(int address, int byteCount) const;

    // `count` raw bytes from `address` (bytes outside the area read as 0).
    QByteArray Bytes(int address, int count) const;
    // The bytes from `address` up to (not including) the first byte in `stops`, at most `max`.
    QByteArray BytesUntil(int address, int max, std::initializer_list<uint8_t> stops) const;
    void SetBytes(int address, const QByteArray& bytes);
    void Fill(int address, int count, uint8_t value);

private:
    uint8_t* data_;
    int size_;
};

// Checked writing of packed fields: the first value that does not fit its field (or a text
// that is not what its field needs) marks the writer failed, and nothing is written after it.
class ImageWriter {
public:
    explicit ImageWriter(ByteView view) : view_(view) {}

    bool ok() const { return ok_; }
    // Marks the writer failed (a check of the caller that the data cannot be packed).
    void Fail() { ok_ = false; }
    // Marks the writer failed when `condition` does not hold; returns the condition.
    bool Require(bool condition) {
        if (!condition) ok_ = false;
        return ok_;
    }

    // One byte holding a value 0..255.
    void Byte(int address, int value);

    // One field of a bit-packed byte: `value` must lie in 0..2^width - 1.
    struct Field {
        int value;
        int shift;
        int width;
    };
    // A byte made of bit fields, each checked against its width.
    void Bits(int address, std::initializer_list<Field> fields);

    // Clears (or sets) an entry bit of a bitmap.
    void Bit(int base, int index, bool on);

    // A 16-bit value 0..65535, low byte first or high byte first.
    void WordLE(int address, int value);
    void WordBE(int address, int value);

    // Hexadecimal digit pairs: the text's characters 2j and 2j + 1 read as one hexadecimal
    // byte to address + j. The text must have an even length and hold hexadecimal digits only.
    void HexPairs(int address, const QString& digits);

    // Raw text bytes, then `pad` up to `fieldLength` bytes; the text must not be longer.
    void Text(int address, const QByteArray& text, int fieldLength, uint8_t pad);

    ByteView& view() { return view_; }

private:
    bool Writable(int address, int count);

    ByteView view_;
    bool ok_ = true;
};

// Value of a hexadecimal digit, -1 for any other character.
int HexDigitValue(QChar c);
// True when the text is not empty and holds only the digits 0 to 9.
bool IsDecimalDigits(const QString& text);
bool IsDecimalDigits(const QByteArray& bytes);

}  // namespace meridant
