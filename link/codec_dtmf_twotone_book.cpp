// DTMF block, 2-tone block and communication book in the radio image.
#include "link/radio_image.h"
#include "model/comm_book.h"
#include "model/records.h"

namespace meridant {

namespace {

using namespace image_map;

// DTMF settings.
constexpr int kDtmfSeparator = 0x02E0;
constexpr int kDtmfGroupCode = 0x02E1;
constexpr int kDtmfDecodeResponse = 0x02E2;
constexpr int kDtmfPreSendDelay = 0x02E3;
constexpr int kDtmfFirstDigitDelay = 0x02E4;
constexpr int kDtmfResetTime = 0x02E5;
constexpr int kDtmfOwnIdCount = 0x02E6;
constexpr int kDtmfOwnId = 0x02E7;
constexpr int kDtmfSideTone = 0x02ED;
constexpr int kDtmfPostSendDelay = 0x02EE;
constexpr int kDtmfPauseTime = 0x02EF;
// Reading accepts a stored count of up to five digits, but the configuration keeps only the first
// three.
constexpr int kDtmfOwnIdLength = 3;

// A DTMF code area: symbols two a byte from `address`, the symbol count at `countAddress`.
struct DtmfCodeArea {
    int address;
    int countAddress;
    int limit;  // symbols the area holds
};
// Seven bytes hold the 14 symbols, and the count follows directly at 02F7h, so a larger limit
// would overwrite the count.
constexpr DtmfCodeArea kKillArea{0x02F0, 0x02F7, 14};
constexpr DtmfCodeArea kStunArea{0x02F8, 0x02FF, 14};
// Twelve bytes hold the 24 symbols, up to the count byte at 034Ch.
constexpr DtmfCodeArea kBotArea{0x0340, 0x034C, 24};
constexpr DtmfCodeArea kEotArea{0x0350, 0x035C, 24};
// Each code has a 16-byte row with its count at offset 12: code 1 lies at 0410h and its count at
// 041Ch.
DtmfCodeArea CodeArea(int i) { return {0x0400 + 16 * i, 0x0400 + 16 * i + 12, 24}; }

// 2-tone.
constexpr int kTwoToneSettings = 0x0300;
// An entry is four 16-bit words, a seven-byte name at offset 8 and a zero byte at offset 15.
constexpr int kTwoToneEntrySize = 16;
constexpr int kTwoToneNameLength = 7;
constexpr int kMaxSequence = 14;

// Communication book.
constexpr int kBookCallIds = 0x1980;
// Names stand 8 bytes apart, six for the text and two zero bytes, while the call IDs follow each
// other every 5 bytes.
constexpr int kBookNames = 0x1C00;
constexpr int kCallIdLength = 5;
constexpr int kBookNameLength = 6;

// Separator, group code, decode response and first-digit delay the radio accepts; any
// other value travels (and is read) as the replacement.
int CheckedSeparator(int v) { return v >= 10 && v <= 15 ? v : 14; }
// The replacement 255 maps to itself, so a group code once replaced stays the same on later reads
// and writes.
int CheckedGroupCode(int v) { return v >= 10 && v <= 15 ? v : 255; }
int CheckedDecodeResponse(int v) { return v >= 0 && v <= 2 ? v : 0; }
int CheckedFirstDigitDelay(int v) { return v >= 0 && v <= 250 ? v : 0; }

// A code of `length` symbols: the text `symbols` (already cleaned), padded with "0" for the
// codes that are padded, then to an even count; ceil(length / 2) bytes are written. A count
// outside the area's limits, or a text too short for it, fails the section.
void PackDtmfCode(ImageWriter& w, const DtmfCodeArea& area, QString symbols, int length,
                  bool padToLength) {
    // This also returns when an earlier field has already failed the writer.
    if (!w.Require(length >= 0 && length <= area.limit)) return;
    if (padToLength)
        while (symbols.size() < length) symbols.append(QLatin1Char('0'));
    // With padding, "123" and length 5 become "12300" and then "123000", sent as 12h 30h 00h with
    // a count of 5.
    if (symbols.size() % 2 == 1) symbols.append(QLatin1Char('0'));
    const int bytes = (length + 1) / 2;
    // Symbols beyond the bytes needed are cut off. With an odd length the last half byte is
    // filler, which the count excludes when the code is read.
    if (!w.Require(symbols.size() >= 2 * bytes)) return;
    w.Byte(area.countAddress, length);
    w.HexPairs(area.address, symbols.left(2 * bytes));
}

// N is the width of the destination text and is deduced from the field passed in, so one routine
// serves code fields of different widths.
template <int N>
void UnpackDtmfCode(const ByteView& image, const DtmfCodeArea& area, FixedText<N>& code,
                    int16_t& len) {
    // A count above the area's limit, such as FFh, is cut to the limit so that the read stays
    // within the symbol bytes.
    const int length = std::min<int>(image.Byte(area.countAddress), area.limit);
    len = static_cast<int16_t>(length);
    // An odd count reads one half byte too many, which left() removes: a count of 5 reads three
    // bytes, six characters, and keeps five.
    QString text = image.HexText(area.address, (length + 1) / 2).left(length);
    // The NUL marks the end only when the field has room for it; a code that fills the field has
    // none.
    if (text.size() < N) text.append(QChar(0));
    code = text;
}

// The block is not const because the own ID is normalised in the configuration as well as in the
// image.
bool PackDtmf(ImageWriter& w) {
    DtmfBlock& dtmf = CurData.SettingsData.Dtmf;
    w.Byte(kDtmfSeparator, CheckedSeparator(dtmf.Separator));
    w.Byte(kDtmfGroupCode, CheckedGroupCode(dtmf.GroupCode));
    w.Byte(kDtmfDecodeResponse, CheckedDecodeResponse(dtmf.DecodeResponse));
    w.Byte(kDtmfPreSendDelay, dtmf.PreSendDelay);
    w.Byte(kDtmfFirstDigitDelay, CheckedFirstDigitDelay(dtmf.FirstDigitDelay));
    w.Byte(kDtmfResetTime, dtmf.ResetTime);

    // The own ID always travels as three digits; the configuration takes the form sent.
    QString ownId = dtmf.OwnId.Trimmed();
    // Short IDs are filled on the right, so "12" becomes "120". An empty text does not count as
    // decimal digits and becomes "000".
    if (IsDecimalDigits(ownId)) {
        while (ownId.size() < kDtmfOwnIdLength) ownId.append(QLatin1Char('0'));
    } else {
        ownId = QStringLiteral("000");
    }
    w.Byte(kDtmfOwnIdCount, static_cast<int>(ownId.size()));
    // Digits travel as the values 0 to 9, one a byte, not as characters or packed pairs.
    for (int k = 0; k < ownId.size(); ++k) w.Byte(kDtmfOwnId + k, ownId.at(k).unicode() - u'0');
    // The configuration takes the normalised ID only if everything so far has fitted; a failure
    // further down does not undo it.
    if (!w.ok()) return false;
    dtmf.OwnId = ownId;

    w.Byte(kDtmfSideTone, dtmf.SideTone);
    w.Byte(kDtmfPostSendDelay, dtmf.PostSendDelay);
    w.Byte(kDtmfPauseTime, dtmf.PauseTime);

    PackDtmfCode(w, kBotArea, dtmf.BotCode.Code.Trimmed(), dtmf.BotCode.Len, true);
    PackDtmfCode(w, kEotArea, dtmf.EotCode.Code.Trimmed(), dtmf.EotCode.Len, true);
    // Kill and stun codes are not filled up to their length, unlike the BOT, EOT and numbered
    // codes, because missing symbols would otherwise be replaced by zeros.
    PackDtmfCode(w, kKillArea, dtmf.KillCode.Code.Trimmed(), dtmf.KillCode.Len, false);
    PackDtmfCode(w, kStunArea, dtmf.StunCode.Code.Trimmed(), dtmf.StunCode.Len, false);
    for (int i = 0; i < kDtmfCodeCount; ++i)
        PackDtmfCode(w, CodeArea(i), dtmf.Codes[i].Code.Trimmed(), dtmf.Codes[i].Len, true);
    return w.ok();
}

// The 2-tone settings: the first four values low byte first, tones A to D high byte first.
void PackTwoToneSettings(ByteView image, const TwoToneSettings& p) {
    const int a = kTwoToneSettings;
    image.SetWordLE(a + 0x0, p.Tone1Freq);
    image.SetWordLE(a + 0x2, p.Tone2Freq);
    image.SetWordLE(a + 0x4, p.Tone1Divider);
    image.SetWordLE(a + 0x6, p.Tone2Divider);
    image.SetByte(a + 0x8, p.DecodeResponse);
    image.SetByte(a + 0x9, p.Duration1);
    image.SetByte(a + 0xA, p.Duration2);
    image.SetByte(a + 0xB, p.Duration3);
    image.SetByte(a + 0xC, p.TimeIndex);
    image.SetByte(a + 0xD, p.DelayIndex);
    image.SetByte(a + 0xE, p.SideTone);
    image.SetByte(a + 0xF, p.Sequence);
    // The byte order changes here: 1000 (03E8h) is stored as 03h E8h, whereas the words above
    // would store it as E8h 03h. UnpackTwoToneSettings must keep the same split.
    image.SetWordBE(a + 0x10, static_cast<uint16_t>(p.ToneA));
    image.SetWordBE(a + 0x12, static_cast<uint16_t>(p.ToneB));
    image.SetWordBE(a + 0x14, static_cast<uint16_t>(p.ToneC));
    image.SetWordBE(a + 0x16, static_cast<uint16_t>(p.ToneD));
}

void UnpackTwoToneSettings(const ByteView& image, TwoToneSettings& p) {
    const int a = kTwoToneSettings;
    p.Tone1Freq = image.WordLE(a + 0x0);
    p.Tone2Freq = image.WordLE(a + 0x2);
    p.Tone1Divider = image.WordLE(a + 0x4);
    p.Tone2Divider = image.WordLE(a + 0x6);
    p.DecodeResponse = image.Byte(a + 0x8);
    p.Duration1 = image.Byte(a + 0x9);
    p.Duration2 = image.Byte(a + 0xA);
    p.Duration3 = image.Byte(a + 0xB);
    p.TimeIndex = image.Byte(a + 0xC);
    p.DelayIndex = image.Byte(a + 0xD);
    p.SideTone = image.Byte(a + 0xE);
    const uint8_t sequence = image.Byte(a + 0xF);
    // A sequence above 14, such as FFh from a blank area, reads as 0.
    p.Sequence = sequence > kMaxSequence ? 0 : sequence;
    p.ToneA = static_cast<int16_t>(image.WordBE(a + 0x10));
    p.ToneB = static_cast<int16_t>(image.WordBE(a + 0x12));
    p.ToneC = static_cast<int16_t>(image.WordBE(a + 0x14));
    p.ToneD = static_cast<int16_t>(image.WordBE(a + 0x16));
}

bool PackTwoTone(ImageWriter& w) {
    const TwoToneBlock& block = CurData.SettingsData.TwoTone;
    PackTwoToneSettings(w.view(), block.Params);
    for (int i = 0; i < kTwoToneEntryCount; ++i) {
        const TwoToneDecodeEntry& e = block.Entries[i];
        const int a = kTwoToneEntries + kTwoToneEntrySize * i;
        // The flag has the opposite sense to a "valid" flag: Empty 0 means in use and clears the
        // bit. The bit of an empty entry is left as it was.
        if (e.Empty == 0) w.Bit(kTwoToneBitmap, i, false);
        // Written whether or not the entry is in use.
        w.WordLE(a + 0, e.Tone1Divider);
        w.WordLE(a + 2, e.Tone2Divider);
        w.WordLE(a + 4, e.Tone1Freq);
        w.WordLE(a + 6, e.Tone2Freq);
        const QByteArray name = e.Name.Trimmed().toLatin1();
        // A name that is not empty is filled with blanks to seven bytes, while an empty one is all
        // zeros, so reading finds its end at the first byte.
        w.Text(a + 8, name, kTwoToneNameLength, name.isEmpty() ? 0x00 : 0x20);
        w.Byte(a + 15, 0);
    }
    return w.ok();
}

bool PackCommBook(ImageWriter& w) {
    // The book travels, and stays, in call-ID order.
    if (!w.Require(SortCommBook())) return false;
    // The sort above reorders the configuration's own book, so entry i here is the i-th in sorted
    // order, and any position noted before packing may now hold another entry.
    for (int i = 0; i < kCommBookCount; ++i) {
        const CommBookEntry& e = CurData.CommBook[i];
        QByteArray callId = e.CallId.Trimmed().toLatin1();
        // A call ID with anything but digits travels as five zero bytes, which read back as an
        // empty ID.
        if (!IsDecimalDigits(callId)) callId.clear();
        w.Text(kBookCallIds + kCallIdLength * i, callId, kCallIdLength, 0x00);
        const int nameAddress = kBookNames + 8 * i;
        // Unlike the 2-tone names, an empty name here goes out as six blanks, not zeros.
        w.Text(nameAddress, e.Name.Trimmed().toLatin1(), kBookNameLength, 0x20);
        w.Byte(nameAddress + 6, 0);
        w.Byte(nameAddress + 7, 0);
    }
    return w.ok();
}

}  // namespace

void SetCommDataByDTMF() { RunSectionPacker(PackDtmf, "SetCommDataByDTMFError"); }

void GetCommDataByDTMF() {
    const ByteView image = RadioImageView();
    // Fields that do not travel here (PTT-ID mode, and the ANI mode and send time that the
    // option section gave) keep their values.
    DtmfBlock dtmf = CurData.SettingsData.Dtmf;
    // The same checks run on reading and writing, so a byte the radio would not accept never
    // reaches the configuration for these four fields.
    dtmf.Separator = static_cast<int16_t>(CheckedSeparator(image.Byte(kDtmfSeparator)));
    dtmf.GroupCode = static_cast<int16_t>(CheckedGroupCode(image.Byte(kDtmfGroupCode)));
    dtmf.DecodeResponse =
        static_cast<int16_t>(CheckedDecodeResponse(image.Byte(kDtmfDecodeResponse)));
    dtmf.PreSendDelay = image.Byte(kDtmfPreSendDelay);
    dtmf.FirstDigitDelay =
        static_cast<int16_t>(CheckedFirstDigitDelay(image.Byte(kDtmfFirstDigitDelay)));
    dtmf.ResetTime = image.Byte(kDtmfResetTime);

    // The clamp bounds the loop whatever the count byte holds: 0 reads three digits and FFh reads
    // five.
    const int digits = std::clamp<int>(image.Byte(kDtmfOwnIdCount), 3, 5);
    QString ownId;
    for (int k = 0; k < digits; ++k) {
        const uint8_t d = image.Byte(kDtmfOwnId + k);
        // One byte above 9 discards the whole ID, even in the fourth or fifth place, which would
        // be cut off below anyway.
        if (d > 9) {
            ownId = QStringLiteral("000");
            break;
        }
        ownId.append(QChar(u'0' + d));
    }
    // Five stored digits 1 2 3 4 5 give "123".
    dtmf.OwnId = ownId.left(kDtmfOwnIdLength);

    dtmf.SideTone = image.Byte(kDtmfSideTone);
    dtmf.PostSendDelay = image.Byte(kDtmfPostSendDelay);
    dtmf.PauseTime = image.Byte(kDtmfPauseTime);

    UnpackDtmfCode(image, kBotArea, dtmf.BotCode.Code, dtmf.BotCode.Len);
    UnpackDtmfCode(image, kEotArea, dtmf.EotCode.Code, dtmf.EotCode.Len);
    UnpackDtmfCode(image, kKillArea, dtmf.KillCode.Code, dtmf.KillCode.Len);
    UnpackDtmfCode(image, kStunArea, dtmf.StunCode.Code, dtmf.StunCode.Len);
    for (int i = 0; i < kDtmfCodeCount; ++i)
        UnpackDtmfCode(image, CodeArea(i), dtmf.Codes[i].Code, dtmf.Codes[i].Len);
    // All changes were made on a copy, so the configuration takes the finished block in one
    // assignment.
    CurData.SettingsData.Dtmf = dtmf;
}

void SetCommDataBy2Tone() { RunSectionPacker(PackTwoTone, "SetCommDataBy2ToneError"); }

// Starts from a new block, unlike the DTMF read, so nothing of the previous 2-tone configuration
// is carried over.
void GetCommDataBy2Tone() {
    const ByteView image = RadioImageView();
    TwoToneBlock block;
    UnpackTwoToneSettings(image, block.Params);
    for (int i = 0; i < kTwoToneEntryCount; ++i) {
        TwoToneDecodeEntry& e = block.Entries[i];
        const int a = kTwoToneEntries + kTwoToneEntrySize * i;
        e.Empty = image.Bit(kTwoToneBitmap, i) ? 1 : 0;
        e.Tone1Divider = image.WordLE(a + 0);
        e.Tone2Divider = image.WordLE(a + 2);
        e.Tone1Freq = image.WordLE(a + 4);
        e.Tone2Freq = image.WordLE(a + 6);
        // Blanks do not end the name, so a short name packed with blank filling comes back as all
        // seven characters.
        const QByteArray name = image.BytesUntil(a + 8, kTwoToneNameLength, {0x00, 0xFF});
        QString text = QString::fromLatin1(name);
        if (name.size() < kTwoToneNameLength) text.append(QChar(0));
        e.Name = text;
    }
    CurData.SettingsData.TwoTone = block;
}

void SetCommDataByDTMFCommuBook() {
    RunSectionPacker(PackCommBook, "SetCommDataByDTMFCommuBookError");
}

// Entries are taken in the order of the image; nothing is sorted here.
void GetCommDataByDTMFCommuBook() {
    const ByteView image = RadioImageView();
    for (int i = 0; i < kCommBookCount; ++i) {
        CommBookEntry e;
        // Index is the entry's position in the image, counted from 0.
        e.Index = static_cast<int16_t>(i);

        QString callId;
        for (int k = 0; k < kCallIdLength; ++k) {
            const uint8_t b = image.Byte(kBookCallIds + kCallIdLength * i + k);
            // The first byte that is not a digit ends the ID with a NUL: "12" followed by 00h
            // gives "12" and a NUL. Five digits fill the field and get none.
            if (b < '0' || b > '9') {
                callId.append(QChar(0));
                break;
            }
            callId.append(QLatin1Char(static_cast<char>(b)));
        }
        e.CallId = callId;

        // The name ends at FFh; a 00h byte stays as a NUL character, where the text is cut.
        const QByteArray raw = image.BytesUntil(kBookNames + 8 * i, kBookNameLength, {0xFF});
        QString name = QString::fromLatin1(raw);
        if (raw.size() < kBookNameLength) name.append(QChar(0));
        name = TrimFixed(name);
        // Trimming can shorten a name that filled all six places, so its length is tested again
        // before the closing NUL is added.
        if (name.size() < kBookNameLength) name.append(QChar(0));
        e.Name = name;
        CurData.CommBook[i] = e;
    }
}

}  // namespace meridant
