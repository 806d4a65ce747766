// 5-tone block in the radio image: settings with the own ID, the BOT and EOT codes, eight
// information codes and the 100-entry code list with its bitmap.
#include "link/radio_image.h"
#include "model/records.h"

namespace meridant {

namespace {

using namespace image_map;

// These addresses are used by both PackFiveTone and GetCommDataBy5Tone, so changing one moves
// writing and reading together. Each names a single byte, except kOwnId, which starts five digit
// bytes, and kBot, kEot and kSpecials, which start records.
constexpr int kFlag0 = 0x0320;
constexpr int kDecodeResponse = 0x0321;
constexpr int kStandard = 0x0322;
constexpr int kOwnIdLen = 0x0323;
constexpr int kToneDuration = 0x0324;
constexpr int kOwnId = 0x0325;
constexpr int kDelaySetting1 = 0x032B;
constexpr int kDelaySetting2 = 0x032C;
constexpr int kPauseSetting = 0x032D;
constexpr int kTimeSetting1 = 0x032E;
constexpr int kFirstDigitDelay = 0x032F;
constexpr int kSideTone = 0x0330;
constexpr int kSeparator = 0x0331;
constexpr int kPauseCode = 0x0332;
constexpr int kPauseTime = 0x0333;
constexpr int kDecodeTime = 0x0334;
constexpr int kPostPauseDelay = 0x0335;
constexpr int kBot = 0x0360;
constexpr int kEot = 0x0370;
constexpr int kSpecials = 0x0500;
// Stride of the information codes and of the list entries. In a list entry, 4 header bytes and 20
// bytes for 40 digits end exactly at offset 24, where the name starts.
constexpr int kRecordSize = 32;

// Own-ID digits the settings area holds (0325h..0329h).
constexpr int kOwnIdMax = 5;
// Code digits each kind of record has room for.
constexpr int kListCodeMax = 40;
// 24 digits take 12 bytes, which with the 4 header bytes fill the 16 between kBot and kEot. A
// higher limit would let a BOT code run into the EOT record.
constexpr int kBotEotCodeMax = 24;
constexpr int kSpecialCodeMax = 12;
constexpr int kNameLength = 7;
constexpr int kDefaultDuration = 70;

// Both directions pass through this check. The limits 30 and 100 are themselves accepted, while
// 29, 101 or an FFh byte from the image become 70.
int CheckedDuration(int ms) { return ms >= 30 && ms <= 100 ? ms : kDefaultDuration; }

// List entries, BOT and EOT: two digits a byte from offset 4, an odd count ending with the
// repeat digit "E"; list entries carry a name at offset 24.
void PackEntry(ImageWriter& w, const FiveToneEntry& e, int a, int codeMax, bool withName) {
    // A code too long for its field ends the record before its first byte is written. Nothing is
    // returned, so PackFiveTone goes on with the next record and reports through w.ok().
    if (!w.Require(e.CodeLen <= codeMax)) return;
    w.Byte(a, 0);
    w.Byte(a + 1, e.Standard);
    w.Byte(a + 2, e.CodeLen);
    w.Byte(a + 3, CheckedDuration(e.Duration));
    // CodeLen decides how many digits count, not the text: a shorter text is filled with "E" and a
    // longer one cut. With CodeLen 5, "123" becomes "123EE" and then "123EEE" to fill whole bytes,
    // while the length byte stays 5.
    QString code = e.Code.Trimmed();
    while (code.size() < e.CodeLen) code.append(QLatin1Char('E'));
    code.truncate(e.CodeLen);
    if (code.size() % 2 == 1) code.append(QLatin1Char('E'));
    w.HexPairs(a + 4, code);
    if (withName) {
        // An empty name passes 00h instead of a blank as the last argument; 00h is one of the two
        // bytes at which UnpackEntry ends a name.
        const QByteArray name = e.Name.Trimmed().toLatin1();
        w.Text(a + 24, name, kNameLength, name.isEmpty() ? 0x00 : 0x20);
    }
}

// Reverses PackEntry but does not read byte 0. Without withName, e.Name is left as the caller
// supplied it.
void UnpackEntry(const ByteView& image, FiveToneEntry& e, int a, int codeMax, bool withName) {
    e.Standard = image.Byte(a + 1);
    // Limits the length to the record's room, so a length byte of FFh reads as 40 in a list entry
    // and 24 in BOT or EOT.
    e.CodeLen = static_cast<uint8_t>(std::min<int>(image.Byte(a + 2), codeMax));
    e.Duration = static_cast<uint8_t>(CheckedDuration(image.Byte(a + 3)));
    // Rounds up to whole bytes and then drops the filler digit: a length of 5 reads 3 bytes,
    // giving 6 digits, and keeps 5.
    e.Code = image.HexText(a + 4, (e.CodeLen + 1) / 2).left(e.CodeLen);
    if (withName) {
        const QByteArray name = image.BytesUntil(a + 24, kNameLength, {0x00, 0xFF});
        QString text = QString::fromLatin1(name);
        // A name shorter than seven characters ends with a NUL; one that fills the field has none.
        if (name.size() < kNameLength) text.append(QChar(0));
        e.Name = text;
    }
}

// Information codes: one digit a byte from offset 3, the name at offset 16.
void PackSpecial(ImageWriter& w, const FiveToneSpecial& c, int a) {
    if (!w.Require(c.CodeLen <= kSpecialCodeMax)) return;
    w.Byte(a, c.Function);
    w.Byte(a + 1, c.Response);
    w.Byte(a + 2, c.CodeLen);
    QString code = c.Code.Trimmed();
    while (code.size() < c.CodeLen) code.append(QLatin1Char('E'));
    for (int k = 0; k < c.CodeLen; ++k) {
        // A negative digit value ends the record here, after the header and the earlier digits
        // have been written.
        const int digit = HexDigitValue(code.at(k));
        if (!w.Require(digit >= 0)) return;
        w.Byte(a + 3 + k, digit);
    }
    w.Text(a + 16, c.Name.Trimmed().toLatin1(), kNameLength, 0x00);
}

void UnpackSpecial(const ByteView& image, FiveToneSpecial& c, int a) {
    // Reads FFh as 0, so a record filled with FFh gets function 0, response 0 and an empty code.
    // Without this its length would be limited to 12 and twelve digits would be read.
    const auto notFF = [&](int address) {
        const uint8_t b = image.Byte(address);
        return static_cast<uint8_t>(b == 0xFF ? 0 : b);
    };
    c.Function = notFF(a);
    c.Response = notFF(a + 1);
    c.CodeLen = static_cast<uint8_t>(std::min<int>(notFF(a + 2), kSpecialCodeMax));
    QString code;
    for (int k = 0; k < c.CodeLen; ++k)
        code += QString::number(image.Byte(a + 3 + k), 16).toUpper();
    // A byte above 0Fh adds two characters, so the text can outgrow the length. With length 3, the
    // bytes 01h 12h 03h give "1123", which is cut to "112".
    c.Code = code.left(c.CodeLen);
    c.Name = QString::fromLatin1(image.BytesUntil(a + 16, kNameLength, {0x00, 0xFF}));
}

// An unsuitable own ID stops the packing at once; a record that fails does not, and shows in the
// final w.ok().
bool PackFiveTone(ImageWriter& w) {
    const FiveToneBlock& f = CurData.SettingsData.FiveTone;
    w.Byte(kFlag0, f.FiveToneFlag0);
    w.Byte(kDecodeResponse, f.DecodeResponse);
    w.Byte(kStandard, f.Standard);
    if (!w.Require(f.OwnIdLen <= kOwnIdMax)) return false;
    w.Byte(kOwnIdLen, f.OwnIdLen);
    w.Byte(kToneDuration, f.ToneDuration);
    // All five positions are written, with 0 after the last digit, so no digits of a longer
    // earlier ID remain. Digits are stored as values, not characters: "123" with length 3 becomes
    // 1, 2, 3, 0, 0.
    for (int k = 0; k < kOwnIdMax; ++k) {
        int digit = 0;
        if (k < f.OwnIdLen) {
            const uint8_t c = f.OwnId[k];
            if (!w.Require(c >= '0' && c <= '9')) return false;
            digit = c - '0';
        }
        w.Byte(kOwnId + k, digit);
    }
    w.Byte(kDelaySetting1, f.DelaySetting1);
    w.Byte(kDelaySetting2, f.DelaySetting2);
    w.Byte(kPauseSetting, f.PauseSetting);
    w.Byte(kTimeSetting1, f.TimeSetting1);
    w.Byte(kFirstDigitDelay, f.FirstDigitDelay);
    w.Byte(kSideTone, f.SideTone);
    w.Byte(kSeparator, f.Separator);
    w.Byte(kPauseCode, f.PauseCode);
    w.Byte(kPauseTime, f.PauseTime);
    // The decode time is kept in CurData itself, outside the FiveTone block, and
    // GetCommDataBy5Tone stores it there too.
    w.Byte(kDecodeTime, CurData.FiveToneDecodeTime);
    w.Byte(kPostPauseDelay, f.PostPauseDelay);

    PackEntry(w, f.Bot, kBot, kBotEotCodeMax, false);
    PackEntry(w, f.Eot, kEot, kBotEotCodeMax, false);
    for (int i = 0; i < kFiveToneSpecialCount; ++i)
        PackSpecial(w, f.Special[i], kSpecials + kRecordSize * i);
    for (int i = 0; i < kFiveToneEntryCount; ++i) {
        const FiveToneEntry& e = f.Entries[i];
        // A cleared bit marks an entry in use. For an empty entry the bit stays as the image
        // already has it.
        if (e.Empty == 0) w.Bit(kFiveToneBitmap, i, false);
        // Written whether or not the entry is in use.
        PackEntry(w, e, kFiveToneEntries + kRecordSize * i, kListCodeMax, true);
    }
    return w.ok();
}

}  // namespace

void SetCommDataBy5Tone() { RunSectionPacker(PackFiveTone, "SetCommDataBy5ToneError"); }

void GetCommDataBy5Tone() {
    const ByteView image = RadioImageView();
    // Fields that do not travel (the user tone table, BOT and EOT names and empty flags, the
    // entries' flag bytes) keep their values.
    FiveToneBlock f = CurData.SettingsData.FiveTone;
    f.FiveToneFlag0 = image.Byte(kFlag0);
    f.DecodeResponse = image.Byte(kDecodeResponse);
    f.Standard = image.Byte(kStandard);
    // The limit of 5 also keeps the digit loop below inside the own-ID area.
    f.OwnIdLen = static_cast<uint8_t>(std::min<int>(image.Byte(kOwnIdLen), kOwnIdMax));
    f.ToneDuration = image.Byte(kToneDuration);
    QString ownId;
    for (int k = 0; k < f.OwnIdLen; ++k) ownId += QString::number(image.Byte(kOwnId + k));
    f.OwnId = ownId + QChar(0);

    f.DelaySetting1 = image.Byte(kDelaySetting1);
    f.DelaySetting2 = image.Byte(kDelaySetting2);
    f.PauseSetting = image.Byte(kPauseSetting);
    f.TimeSetting1 = image.Byte(kTimeSetting1);
    f.FirstDigitDelay = image.Byte(kFirstDigitDelay);
    f.SideTone = image.Byte(kSideTone);
    f.Separator = image.Byte(kSeparator);
    f.PauseCode = image.Byte(kPauseCode);
    f.PauseTime = image.Byte(kPauseTime);
    CurData.FiveToneDecodeTime = image.Byte(kDecodeTime);
    f.PostPauseDelay = image.Byte(kPostPauseDelay);

    UnpackEntry(image, f.Bot, kBot, kBotEotCodeMax, false);
    UnpackEntry(image, f.Eot, kEot, kBotEotCodeMax, false);
    for (int i = 0; i < kFiveToneSpecialCount; ++i)
        UnpackSpecial(image, f.Special[i], kSpecials + kRecordSize * i);
    for (int i = 0; i < kFiveToneEntryCount; ++i) {
        FiveToneEntry& e = f.Entries[i];
        // A set bit means empty, the reverse of a "used" flag. The entry is decoded in either
        // case.
        e.Empty = image.Bit(kFiveToneBitmap, i) ? 1 : 0;
        UnpackEntry(image, e, kFiveToneEntries + kRecordSize * i, kListCodeMax, true);
    }
    // Apart from FiveToneDecodeTime, CurData keeps its former values until this assignment.
    CurData.SettingsData.FiveTone = f;
}

}  // namespace meridant
