// DTMF block, 2-tone block and communication book in the radio image.
#include <algorithm>
#include <utility>

#include "link/image/radio_image.h"
#include "model/comm_book.h"
#include "model/records.h"

namespace meridant {

namespace {

using namespace image_map;

constexpr int kDtmfOwnIdLength = 3;
constexpr int kTwoToneEntrySize = 16;
constexpr int kMaxSequence = 14;
constexpr int kBookCallIds = 0x1980;
constexpr int kBookNames = 0x1C00;

// Separator, group code, decode response and first-digit delay the radio accepts; any
// other value travels (and is read) as the replacement.
int CheckedSeparator(int v) { return v >= 10 && v <= 15 ? v : 14; }
int CheckedGroupCode(int v) { return v >= 10 && v <= 15 ? v : 255; }
int CheckedDecodeResponse(int v) { return v >= 0 && v <= 2 ? v : 0; }
int CheckedFirstDigitDelay(int v) { return v >= 0 && v <= 250 ? v : 0; }

// The own ID: its digit count (always 3 when packed), then one digit a byte as its value.
// Packing sends the cleaned digits filled with "0" to three, or "000" when they are not all
// digits, and the configuration takes the form sent. Unpacking reads 3 to 5 digits and keeps
// the first three; a byte above 9 makes the own ID "000".
struct DtmfOwnId {
    void Pack(ImageWriter& w, int address, FixedText<3>& ownId) const {
        QString digits = ownId.Trimmed();
        if (IsDecimalDigits(digits)) {
            while (digits.size() < kDtmfOwnIdLength) digits.append(QLatin1Char('0'));
        } else {
            digits = QStringLiteral("000");
        }
        w.Byte(address, static_cast<int>(digits.size()));
        for (int k = 0; k < digits.size(); ++k)
            w.Byte(address + 1 + k, digits.at(k).unicode() - u'0');
        if (w.ok()) ownId = digits;
    }
    void Unpack(const ByteView& image, int address, FixedText<3>& ownId) const {
        const int count = std::clamp<int>(image.Byte(address), 3, 5);
        QString digits;
        for (int k = 0; k < count; ++k) {
            const uint8_t d = image.Byte(address + 1 + k);
            if (d > 9) {
                digits = QStringLiteral("000");
                break;
            }
            digits.append(QChar(u'0' + d));
        }
        ownId = digits.left(kDtmfOwnIdLength);
    }
};

// A DTMF code: symbols two a byte from the code's address, the first in the high nibble, and
// the symbol count `countOffset` bytes after it. A count above `limit`, in the configuration
// or in the radio, counts as 0 (so an erased radio reads as empty codes). Packing sends
// ceil(count / 2) bytes of the cleaned text, filled with "0" to the count when `padToCount`
// is set, and to an even number of symbols; a text too short for the count, or a negative
// count, fails the section. Unpacking gives a NUL after a text shorter than the field.
struct DtmfCode {
    int countOffset;
    int limit;
    bool padToCount;

    int Counted(int length) const { return length > limit ? 0 : length; }

    template <class Code>
    void Pack(ImageWriter& w, int address, const Code& code) const {
        const int length = Counted(code.Len);
        if (!w.Require(length >= 0)) return;
        QString symbols = code.Code.Trimmed();
        if (padToCount)
            while (symbols.size() < length) symbols.append(QLatin1Char('0'));
        if (symbols.size() % 2 == 1) symbols.append(QLatin1Char('0'));
        const int bytes = (length + 1) / 2;
        if (!w.Require(symbols.size() >= 2 * bytes)) return;
        w.Byte(address + countOffset, length);
        w.HexPairs(address, symbols.left(2 * bytes));
    }
    template <class Code>
    void Unpack(const ByteView& image, int address, Code& code) const {
        const int length = Counted(image.Byte(address + countOffset));
        code.Len = static_cast<int16_t>(length);
        QString text = image.HexText(address, (length + 1) / 2).left(length);
        if (text.size() < code.Code.size()) text.append(QChar(0));
        code.Code = text;
    }
};
constexpr DtmfCode kLongCode{12, 24, true};    // BOT, EOT and the 16 codes
constexpr DtmfCode kRemoteCode{7, 14, false};  // remote kill and stun

// Packing runs on the configuration's own block, whose own ID takes the form sent.
template <class IO, class Block>
void WalkDtmf(IO& io, Block& d) {
    io.Byte(0x02E0, d.Separator, CheckedSeparator);
    io.Byte(0x02E1, d.GroupCode, CheckedGroupCode);
    io.Byte(0x02E2, d.DecodeResponse, CheckedDecodeResponse);
    io.Byte(0x02E3, d.PreSendDelay);
    io.Byte(0x02E4, d.FirstDigitDelay, CheckedFirstDigitDelay);
    io.Byte(0x02E5, d.ResetTime);
    io.Field(0x02E6, d.OwnId, DtmfOwnId{});
    io.Byte(0x02ED, d.SideTone);
    io.Byte(0x02EE, d.PostSendDelay);
    io.Byte(0x02EF, d.PauseTime);
    io.Field(0x0340, d.BotCode, kLongCode);
    io.Field(0x0350, d.EotCode, kLongCode);
    io.Field(0x02F0, d.KillCode, kRemoteCode);
    io.Field(0x02F8, d.StunCode, kRemoteCode);
    for (int i = 0; i < kDtmfCodeCount; ++i) io.Field(0x0400 + 16 * i, d.Codes[i], kLongCode);
}

bool PackDtmf(ImageWriter& w) {
    WalkDtmf(w, CurData.SettingsData.Dtmf);
    return w.ok();
}

// The 2-tone settings: the first four values low byte first, tones A to D high byte first.
// The decode entries are written whether or not they are in use.
template <class IO, class Block>
void WalkTwoTone(IO& io, Block& block) {
    auto& p = block.Params;
    io.WordLE(0x0300, p.Tone1Freq);
    io.WordLE(0x0302, p.Tone2Freq);
    io.WordLE(0x0304, p.Tone1Divider);
    io.WordLE(0x0306, p.Tone2Divider);
    io.Byte(0x0308, p.DecodeResponse);
    io.Byte(0x0309, p.Duration1);
    io.Byte(0x030A, p.Duration2);
    io.Byte(0x030B, p.Duration3);
    io.Byte(0x030C, p.TimeIndex);
    io.Byte(0x030D, p.DelayIndex);
    io.Byte(0x030E, p.SideTone);
    io.Byte(0x030F, p.Sequence);
    io.WordBE(0x0310, p.ToneA);
    io.WordBE(0x0312, p.ToneB);
    io.WordBE(0x0314, p.ToneC);
    io.WordBE(0x0316, p.ToneD);

    for (int i = 0; i < kTwoToneEntryCount; ++i) {
        auto& e = block.Entries[i];
        const int a = kTwoToneEntries + kTwoToneEntrySize * i;
        io.EmptyBit(kTwoToneBitmap, i, e.Empty);
        io.WordLE(a + 0, e.Tone1Divider);
        io.WordLE(a + 2, e.Tone2Divider);
        io.WordLE(a + 4, e.Tone1Freq);
        io.WordLE(a + 6, e.Tone2Freq);
        io.Field(a + 8, e.Name, BlankPaddedName{});
        io.Constant(a + 15, 0);
    }
}

bool PackTwoTone(ImageWriter& w) {
    WalkTwoTone(w, std::as_const(CurData.SettingsData.TwoTone));
    return w.ok();
}

// A call ID: its digits, 00h after them; an ID that is not all digits packs as five 00h.
// Unpacking takes the characters up to the first byte that is not a digit, where it puts a
// NUL.
struct CallId {
    void Pack(ImageWriter& w, int address, const FixedText<5>& id) const {
        QByteArray digits = id.Trimmed().toLatin1();
        if (!IsDecimalDigits(digits)) digits.clear();
        w.Text(address, digits, id.size(), 0x00);
    }
    void Unpack(const ByteView& image, int address, FixedText<5>& id) const {
        QString digits;
        for (int k = 0; k < id.size(); ++k) {
            const uint8_t b = image.Byte(address + k);
            if (b < '0' || b > '9') {
                digits.append(QChar(0));
                break;
            }
            digits.append(QLatin1Char(static_cast<char>(b)));
        }
        id = digits;
    }
};

// A book name: packed as its cleaned text with blanks after it. Unpacking ends it at FFh; a
// 00h byte stays as a NUL character, where the text is cut.
struct BookName {
    void Pack(ImageWriter& w, int address, const FixedText<6>& name) const {
        w.Text(address, name.Trimmed().toLatin1(), name.size(), 0x20);
    }
    void Unpack(const ByteView& image, int address, FixedText<6>& name) const {
        const QByteArray raw = image.BytesUntil(address, name.size(), {0xFF});
        QString text = QString::fromLatin1(raw);
        if (raw.size() < name.size()) text.append(QChar(0));
        text = TrimFixed(text);
        if (text.size() < name.size()) text.append(QChar(0));
        name = text;
    }
};

// Book entry i; its Index does not travel (it is the position).
template <class IO, class Entry>
void WalkBookEntry(IO& io, Entry& e, int i) {
    io.Field(kBookCallIds + 5 * i, e.CallId, CallId{});
    io.Field(kBookNames + 8 * i, e.Name, BookName{});
    io.Constant(kBookNames + 8 * i + 6, 0);
    io.Constant(kBookNames + 8 * i + 7, 0);
}

bool PackCommBook(ImageWriter& w) {
    // The book travels, and stays, in call-ID order.
    if (!w.Require(SortCommBook())) return false;
    for (int i = 0; i < kCommBookCount; ++i)
        WalkBookEntry(w, std::as_const(CurData.CommBook[i]), i);
    return w.ok();
}

}  // namespace

void SetCommDataByDTMF(const PackReport& report) {
    RunSectionPacker(PackDtmf, "SetCommDataByDTMFError", report);
}

void GetCommDataByDTMF() {
    ImageReader reader(RadioImageView());
    // Fields that do not travel here (PTT-ID mode, and the ANI mode and send time that the
    // option section gave) keep their values.
    DtmfBlock dtmf = CurData.SettingsData.Dtmf;
    WalkDtmf(reader, dtmf);
    CurData.SettingsData.Dtmf = dtmf;
}

void SetCommDataBy2Tone(const PackReport& report) {
    RunSectionPacker(PackTwoTone, "SetCommDataBy2ToneError", report);
}

// A new block; a sequence beyond the list reads as the first.
void GetCommDataBy2Tone() {
    ImageReader reader(RadioImageView());
    TwoToneBlock block;
    WalkTwoTone(reader, block);
    if (block.Params.Sequence > kMaxSequence) block.Params.Sequence = 0;
    CurData.SettingsData.TwoTone = block;
}

void SetCommDataByDTMFCommuBook(const PackReport& report) {
    RunSectionPacker(PackCommBook, "SetCommDataByDTMFCommuBookError", report);
}

void GetCommDataByDTMFCommuBook() {
    ImageReader reader(RadioImageView());
    for (int i = 0; i < kCommBookCount; ++i) {
        CommBookEntry e;
        e.Index = static_cast<int16_t>(i);
        WalkBookEntry(reader, e, i);
        CurData.CommBook[i] = e;
    }
}

}  // namespace meridant
