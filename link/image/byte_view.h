#pragma once
// A view over a byte area (the radio image) with the few encodings its sections use: single
// bytes, bits of entry bitmaps, 16-bit words in either byte order, packed hexadecimal digit
// pairs, and raw text bytes at an offset. Every access is checked against the area, so a wrong
// address can never touch memory outside it.
//
// Writing goes through an ImageWriter, which remembers the first value that does not fit its
// field and from then on writes nothing more; its caller asks once at the end whether
// everything fitted. Reading goes through an ImageReader with the same calls, so that one walk
// over a section's fields serves packing and unpacking (see below).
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
    // True when HexText(address, byteCount) would be decimal digits only (every nibble 0..9).
    bool HoldsDecimalDigits(int address, int byteCount) const;

    // `count` raw bytes from `address` (bytes outside the area read as 0).
    QByteArray Bytes(int address, int count) const;
    // The bytes from `address` up to (not including) the first byte in `stops`, at most `max`.
    QByteArray BytesUntil(int address, int max, std::initializer_list<uint8_t> stops) const;
    void Fill(int address, int count, uint8_t value);

private:
    uint8_t* data_;
    int size_;
};

// ---- Walks: one field list for both directions --------------------------------------------
//
// A section lists its fields once, in a template Walk(io, record) that names each field's
// address and form. Packing runs the walk with an ImageWriter over the configuration, unpacking
// runs the same walk with an ImageReader into the configuration (or a copy of it). Both take
// the same calls:
//   Byte(address, field)             one byte, the field's value 0..255
//   Byte(address, field, rule)       one byte through `rule` in both directions: packing sends
//                                    rule(field), unpacking stores rule(byte)
//   Constant(address, value)         packing sends `value`, unpacking ignores the byte
//   Constant(address, value, field)  packing sends `value`, unpacking stores the byte in `field`
//   Bits(address, {{field, shift, width}, ...})   a byte made of bit fields
//   EmptyBit(base, index, field)     entry bitmap: the bit is set when `field` is 1 (empty)
//   InUseBit(base, index, field)     entry bitmap: the bit is clear when `field` is 1 (in use)
//   WordLE / WordBE(address, field)  the 16 bits of a 16-bit field, low or high byte first
//   Field(address, field, kind)      a field of a form of its own: kind.Pack(writer, address,
//                                    field) packs it, kind.Unpack(view, address, field) unpacks it
//   Require(condition)               a check of packing; unpacking never refuses data
// Whatever else differs between the directions (values corrected only on unpacking, fields that
// only one direction touches) stays outside the walk, in the section's pack or unpack routine.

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
    template <class Rule>
    void Byte(int address, int value, Rule rule) {
        Byte(address, rule(value));
    }
    void Constant(int address, int value) { Byte(address, value); }
    template <class T>
    void Constant(int address, int value, const T& /*unpackedInto*/) {
        Byte(address, value);
    }

    // One field of a bit-packed byte, `width` bits from bit `shift`.
    struct BitValue {
        int value;
        int shift;
        int width;
    };
    // A byte made of bit fields: the sum of each value times its bit weight. A value wider
    // than its bits runs into the bits above it; only a sum outside 0..255 fails.
    void Bits(int address, std::initializer_list<BitValue> fields);

    // Clears (or sets) an entry bit of a bitmap.
    void Bit(int base, int index, bool on);
    // Packing starts from bitmaps whose bits are all set and clears the bits of the entries in
    // use.
    void EmptyBit(int base, int index, int empty) {
        if (empty == 0) Bit(base, index, false);
    }
    void InUseBit(int base, int index, int inUse) {
        if (inUse == 1) Bit(base, index, false);
    }

    // The 16 bits of a 16-bit field (a negative value travels as its two's complement).
    template <class T>
    void WordLE(int address, T field) {
        static_assert(sizeof(T) == 2, "a word field has 16 bits");
        if (ok_ && Writable(address, 2)) view_.SetWordLE(address, static_cast<uint16_t>(field));
    }
    template <class T>
    void WordBE(int address, T field) {
        static_assert(sizeof(T) == 2, "a word field has 16 bits");
        if (ok_ && Writable(address, 2)) view_.SetWordBE(address, static_cast<uint16_t>(field));
    }

    template <class T, class Kind>
    void Field(int address, T& field, const Kind& kind) {
        if (ok_) kind.Pack(*this, address, field);
    }

    // Hexadecimal digit pairs: the text's characters 2j and 2j + 1 read as one hexadecimal
    // byte to address + j. The text must have an even length and hold hexadecimal digits only.
    void HexPairs(int address, const QString& digits);

    // Raw text bytes, then `pad` up to `fieldLength` bytes; the text must not be longer.
    void Text(int address, const QByteArray& text, int fieldLength, uint8_t pad);

private:
    bool Writable(int address, int count);

    ByteView view_;
    bool ok_ = true;
};

// Reading of packed fields into the configuration, the counterpart of ImageWriter in a walk.
class ImageReader {
public:
    explicit ImageReader(ByteView view) : view_(view) {}

    const ByteView& view() const { return view_; }
    void Require(bool /*packingCheck*/) {}

    template <class T>
    void Byte(int address, T& field) {
        field = static_cast<T>(view_.Byte(address));
    }
    template <class T, class Rule>
    void Byte(int address, T& field, Rule rule) {
        field = static_cast<T>(rule(view_.Byte(address)));
    }
    void Constant(int /*address*/, int /*packedValue*/) {}
    template <class T>
    void Constant(int address, int /*packedValue*/, T& field) {
        Byte(address, field);
    }

    // A bit field of a configuration word or byte.
    class BitRef {
    public:
        BitRef(int16_t& field, int shift, int width)
            : word_(&field), shift_(shift), width_(width) {}
        BitRef(uint8_t& field, int shift, int width)
            : byte_(&field), shift_(shift), width_(width) {}
        void Take(uint8_t byte) const {
            const int value = (byte >> shift_) & ((1 << width_) - 1);
            if (word_ != nullptr) *word_ = static_cast<int16_t>(value);
            if (byte_ != nullptr) *byte_ = static_cast<uint8_t>(value);
        }

    private:
        int16_t* word_ = nullptr;
        uint8_t* byte_ = nullptr;
        int shift_;
        int width_;
    };
    void Bits(int address, std::initializer_list<BitRef> fields) {
        const uint8_t byte = view_.Byte(address);
        for (const BitRef& f : fields) f.Take(byte);
    }

    template <class T>
    void EmptyBit(int base, int index, T& empty) {
        empty = view_.Bit(base, index) ? 1 : 0;
    }
    template <class T>
    void InUseBit(int base, int index, T& inUse) {
        inUse = view_.Bit(base, index) ? 0 : 1;
    }

    template <class T>
    void WordLE(int address, T& field) {
        static_assert(sizeof(T) == 2, "a word field has 16 bits");
        field = static_cast<T>(view_.WordLE(address));
    }
    template <class T>
    void WordBE(int address, T& field) {
        static_assert(sizeof(T) == 2, "a word field has 16 bits");
        field = static_cast<T>(view_.WordBE(address));
    }

    template <class T, class Kind>
    void Field(int address, T& field, const Kind& kind) {
        kind.Unpack(view_, address, field);
    }

private:
    ByteView view_;
};

// Value of a hexadecimal digit, -1 for any other character.
int HexDigitValue(QChar c);
// True when the text is not empty and holds only the digits 0 to 9.
bool IsDecimalDigits(const QString& text);
bool IsDecimalDigits(const QByteArray& bytes);

}  // namespace meridant
