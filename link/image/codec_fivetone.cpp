// 5-tone block in the radio image: settings with the own ID, the BOT and EOT codes, eight
// information codes and the 100-entry code list with its bitmap.
#include <algorithm>
#include <utility>

#include "link/image/radio_image.h"
#include "model/records.h"

namespace meridant {

namespace {

using namespace image_map;

constexpr int kSpecials = 0x0500;
constexpr int kRecordSize = 32;

// Own-ID digits the settings area holds (0325h..0329h).
constexpr int kOwnIdMax = 5;
// Bytes from a code's first byte to the end of its record: a list entry's code starts at
// offset 4 of 32 bytes, a BOT or EOT code at offset 4 of 16, an information code at offset 3
// of 32.
constexpr int kListCodeRoom = 28;
constexpr int kBotEotCodeRoom = 12;
constexpr int kSpecialCodeRoom = 29;
constexpr int kDefaultDuration = 70;

int CheckedDuration(int ms) { return ms >= 30 && ms <= 100 ? ms : kDefaultDuration; }

bool IsHexDigits(const QString& text) {
    for (QChar c : text)
        if (HexDigitValue(c) < 0) return false;
    return true;
}

// The own ID of `OwnIdLen` digits, one a byte as its value, 00h after them; unpacking joins
// the values as decimal text and ends it with a NUL.
struct FiveToneOwnId {
    void Pack(ImageWriter& w, int address, const FiveToneBlock& f) const {
        for (int k = 0; k < kOwnIdMax; ++k) {
            int digit = 0;
            if (k < f.OwnIdLen) {
                const uint8_t c = f.OwnId[k];
                if (!w.Require(c >= '0' && c <= '9')) return;
                digit = c - '0';
            }
            w.Byte(address + k, digit);
        }
    }
    // A length above 5 reads the bytes after the five digits as further digits (032Ah, which
    // packing leaves 00h, is the sixth). Each byte gives at least one character, so bytes past
    // the field's six characters cannot change it and are not read.
    void Unpack(const ByteView& image, int address, FiveToneBlock& f) const {
        const int count = std::min<int>(f.OwnIdLen, f.OwnId.size());
        QString ownId;
        for (int k = 0; k < count; ++k) ownId += QString::number(image.Byte(address + k));
        f.OwnId = ownId + QChar(0);
    }
};

// A list, BOT or EOT code: two digits a byte, an odd count ending with the repeat digit "E".
// Packing fills the cleaned text with "E" to `CodeLen` digits and cuts it there. The count is
// sent as it stands, whatever room the record has; digits beyond the record's end are checked
// but not written, so a long code never reaches the next record (for the BOT code, the EOT
// code and then the bitmaps). A list entry's name is written after its code, over any digits
// that ran into it. Unpacking reads ceil(`CodeLen` / 2) bytes, as many as the field can take.
struct EntryCode {
    int room;  // bytes from the code's first byte to the end of the record

    void Pack(ImageWriter& w, int address, const FiveToneEntry& e) const {
        QString code = e.Code.Trimmed();
        while (code.size() < e.CodeLen) code.append(QLatin1Char('E'));
        code.truncate(e.CodeLen);
        if (code.size() % 2 == 1) code.append(QLatin1Char('E'));
        w.HexPairs(address, code.left(2 * room));
        w.Require(IsHexDigits(code.mid(2 * room)));
    }
    void Unpack(const ByteView& image, int address, FiveToneEntry& e) const {
        const int digits = std::min<int>(e.CodeLen, e.Code.size());
        e.Code = image.HexText(address, (digits + 1) / 2).left(digits);
    }
};

// An information code: its digit count at `address`, then one digit a byte as its value
// 0..15. Packing sends the count as it stands and checks every digit, writing those that lie
// within the record. Unpacking reads a count FFh as 0, and each byte as hexadecimal text
// without a leading zero, as many as the field can take.
struct SpecialCode {
    void Pack(ImageWriter& w, int address, const FiveToneSpecial& c) const {
        w.Byte(address, c.CodeLen);
        QString code = c.Code.Trimmed();
        while (code.size() < c.CodeLen) code.append(QLatin1Char('E'));
        for (int k = 0; k < c.CodeLen; ++k) {
            const int digit = HexDigitValue(code.at(k));
            if (!w.Require(digit >= 0)) return;
            if (k < kSpecialCodeRoom) w.Byte(address + 1 + k, digit);
        }
    }
    void Unpack(const ByteView& image, int address, FiveToneSpecial& c) const {
        const uint8_t count = image.Byte(address);
        c.CodeLen = count == 0xFF ? 0 : count;
        const int bytes = std::min<int>(c.CodeLen, c.Code.size());
        QString code;
        for (int k = 0; k < bytes; ++k)
            code += QString::number(image.Byte(address + 1 + k), 16).toUpper();
        c.Code = code.left(c.CodeLen);
    }
};

// An information code's name: its cleaned text with 00h after it; unpacked up to the first
// 00h or FFh.
struct SpecialName {
    void Pack(ImageWriter& w, int address, const FixedText<7>& name) const {
        w.Text(address, name.Trimmed().toLatin1(), name.size(), 0x00);
    }
    void Unpack(const ByteView& image, int address, FixedText<7>& name) const {
        name = QString::fromLatin1(image.BytesUntil(address, name.size(), {0x00, 0xFF}));
    }
};

// A list entry (with its name) or the BOT or EOT code (without) at `a`.
template <class IO, class Entry>
void WalkEntry(IO& io, Entry& e, int a, int codeRoom, bool withName) {
    io.Constant(a + 0, 0);
    io.Byte(a + 1, e.Standard);
    io.Byte(a + 2, e.CodeLen);
    io.Byte(a + 3, e.Duration, CheckedDuration);
    io.Field(a + 4, e, EntryCode{codeRoom});
    if (withName) io.Field(a + 24, e.Name, BlankPaddedName{});
}

// Information code at `a`.
template <class IO, class Special>
void WalkSpecial(IO& io, Special& c, int a) {
    io.Byte(a + 0, c.Function);
    io.Byte(a + 1, c.Response);
    io.Field(a + 2, c, SpecialCode{});
    io.Field(a + 16, c.Name, SpecialName{});
}

// The 16-bit settings travel as one byte each.
template <class IO, class Block, class DecodeTime>
void WalkFiveTone(IO& io, Block& f, DecodeTime& decodeTime) {
    io.Byte(0x0320, f.FiveToneFlag0);
    io.Byte(0x0321, f.DecodeResponse);
    io.Byte(0x0322, f.Standard);
    io.Byte(0x0323, f.OwnIdLen);
    io.Byte(0x0324, f.ToneDuration);
    io.Field(0x0325, f, FiveToneOwnId{});
    io.Byte(0x032B, f.DelaySetting1);
    io.Byte(0x032C, f.DelaySetting2);
    io.Byte(0x032D, f.PauseSetting);
    io.Byte(0x032E, f.TimeSetting1);
    io.Byte(0x032F, f.FirstDigitDelay);
    io.Byte(0x0330, f.SideTone);
    io.Byte(0x0331, f.Separator);
    io.Byte(0x0332, f.PauseCode);
    io.Byte(0x0333, f.PauseTime);
    io.Byte(0x0334, decodeTime);
    io.Byte(0x0335, f.PostPauseDelay);

    WalkEntry(io, f.Bot, 0x0360, kBotEotCodeRoom, false);
    WalkEntry(io, f.Eot, 0x0370, kBotEotCodeRoom, false);
    for (int i = 0; i < kFiveToneSpecialCount; ++i)
        WalkSpecial(io, f.Special[i], kSpecials + kRecordSize * i);
    // The list entries are written whether or not they are in use.
    for (int i = 0; i < kFiveToneEntryCount; ++i) {
        io.EmptyBit(kFiveToneBitmap, i, f.Entries[i].Empty);
        WalkEntry(io, f.Entries[i], kFiveToneEntries + kRecordSize * i, kListCodeRoom, true);
    }
}

bool PackFiveTone(ImageWriter& w) {
    WalkFiveTone(w, std::as_const(CurData.SettingsData.FiveTone),
                 std::as_const(CurData.FiveToneDecodeTime));
    return w.ok();
}

}  // namespace

void SetCommDataBy5Tone(const PackReport& report) {
    RunSectionPacker(PackFiveTone, "SetCommDataBy5ToneError", report);
}

void GetCommDataBy5Tone() {
    ImageReader reader(RadioImageView());
    // Fields that do not travel (the user tone table, BOT and EOT names and empty flags, the
    // entries' flag bytes) keep their values.
    FiveToneBlock f = CurData.SettingsData.FiveTone;
    WalkFiveTone(reader, f, CurData.FiveToneDecodeTime);
    // An information code's function or response FFh reads as 0.
    for (FiveToneSpecial& c : f.Special) {
        if (c.Function == 0xFF) c.Function = 0;
        if (c.Response == 0xFF) c.Response = 0;
    }
    CurData.SettingsData.FiveTone = f;
}

}  // namespace meridant
