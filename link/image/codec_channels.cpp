// Channel list and FM list in the radio image: 206 channel records of 32 bytes with the
// stored and scan-skip bitmaps, and 101 FM frequencies of 4 bytes with their bitmap.
#include <algorithm>
#include <utility>
#include <vector>

#include "link/image/radio_image.h"
#include "model/channel_table.h"
#include "model/program_settings.h"
#include "model/records.h"

namespace meridant {

namespace {

using namespace image_map;

constexpr int kLastBitmapChannel = 204;  // VFO1 and VFO2 have no stored bit of their own
constexpr char kVirovi[] = "VIROVI";

bool IsVirovi() { return ModelName == QLatin1String(kVirovi); }

// The first eight digits of a stored frequency, as they travel: the cleaned text, an empty
// one replaced by `emptyForm`, filled on the right with "0" to eight characters.
QString EightDigits(const QString& stored, QLatin1String emptyForm) {
    QString t = TrimFixed(stored);
    if (t.isEmpty()) t = emptyForm;
    while (t.size() < 8) t.append(QLatin1Char('0'));
    return t.left(8);
}

// The 10 Hz digit that the radio does not keep, restored from the 100 Hz digit so that the
// 6.25 kHz, 12.5 kHz and one-third-of-25 kHz rasters come back exactly.
QChar NinthDigit(QChar eighth) {
    switch (eighth.unicode()) {
        case u'2':
            return QLatin1Char('5');
        case u'3':
            return QLatin1Char('3');
        case u'6':
            return QLatin1Char('6');
        case u'7':
            return QLatin1Char('5');
        default:
            return QLatin1Char('0');
    }
}

QString WithNinthDigit(const QString& eight) { return eight + NinthDigit(eight.at(7)); }

// A channel frequency (nine digits) as eight packed digits. Packing sends the first eight
// digits, an empty text taking `emptyForm`. Unpacking restores the ninth digit; eight digits
// that do not decode give zero (a receive frequency that does not decode has dropped its
// channel before).
struct ChannelFrequency {
    const char* emptyForm;

    void Pack(ImageWriter& w, int address, const FixedText<9>& freq) const {
        w.HexPairs(address, EightDigits(freq.Text(), QLatin1String(emptyForm)));
    }
    void Unpack(const ByteView& image, int address, FixedText<9>& freq) const {
        const QString digits = image.HexText(address, 4);
        freq = WithNinthDigit(IsDecimalDigits(digits) ? digits : QStringLiteral("00000000"));
    }
};
constexpr ChannelFrequency kReceiveFrequency{"FFFFFFFF"};
constexpr ChannelFrequency kTransmitOffset{""};

// An FM frequency, eight packed digits: an empty text packs as FFh x4, and digits that do not
// decode unpack as "FFFFFFFF" (no frequency).
struct FmFrequency {
    void Pack(ImageWriter& w, int address, const FixedText<8>& freq) const {
        w.HexPairs(address, EightDigits(freq.Text(), QLatin1String("FFFFFFFF")));
    }
    void Unpack(const ByteView& image, int address, FixedText<8>& freq) const {
        const QString digits = image.HexText(address, 4);
        freq = IsDecimalDigits(digits) ? digits : QStringLiteral("FFFFFFFF");
    }
};

// A channel name packs as the other list names do; it unpacks from all six bytes, cleaned,
// with a NUL after a shorter text.
struct ChannelName {
    void Pack(ImageWriter& w, int address, const FixedText<6>& name) const {
        BlankPaddedName{}.Pack(w, address, name);
    }
    void Unpack(const ByteView& image, int address, FixedText<6>& name) const {
        QString text = TrimFixed(QString::fromLatin1(image.Bytes(address, name.size())));
        if (text.size() < name.size()) text.append(QChar(0));
        name = text;
    }
};

// The custom CTCSS tone, a signed field, as a word low byte first: a negative value fails the
// section, and a radio value beyond the signed range keeps the value the channel had (the
// program's own tones are 62.5 to 254.1 Hz).
struct CustomTone {
    void Pack(ImageWriter& w, int address, int16_t tone) const {
        if (w.Require(tone >= 0)) w.WordLE(address, tone);
    }
    void Unpack(const ByteView& image, int address, int16_t& tone) const {
        const uint16_t word = image.WordLE(address);
        if (word <= 32767) tone = static_cast<int16_t>(word);
    }
};

// The radio's form of a channel differs from the record in three places: a DCS code keeps its
// low byte in its own place and its bit 8 among the flags (EnDcsBit8, DeDcsBit8); the offset
// direction counts 0 none, 2 minus, 3 plus (the radio's 1 reads as none); and on every model
// but VIROVI the radio's signalling code 2 means 5-tone. The DCS code is divided with the
// remainder taking its sign, so a negative code gives a negative low byte, which fails.
ChannelRec ToRadioForm(const ChannelRec& c) {
    ChannelRec r = c;
    r.EnDcsBit8 = static_cast<int16_t>(c.EnDcsCode / 256);
    r.DeDcsBit8 = static_cast<int16_t>(c.DeDcsCode / 256);
    r.EnDcsCode = static_cast<int16_t>(c.EnDcsCode % 256);
    r.DeDcsCode = static_cast<int16_t>(c.DeDcsCode % 256);
    if (c.OffsetDirection > 0) r.OffsetDirection = static_cast<int16_t>(c.OffsetDirection + 1);
    if (c.SignalType == 3 && !IsVirovi()) r.SignalType = 2;
    return r;
}

void FromRadioForm(ChannelRec& c) {
    c.EnDcsCode = static_cast<int16_t>(c.EnDcsBit8 * 256 + c.EnDcsCode);
    c.DeDcsCode = static_cast<int16_t>(c.DeDcsBit8 * 256 + c.DeDcsCode);
    c.OffsetDirection = static_cast<int16_t>(c.OffsetDirection > 0 ? c.OffsetDirection - 1 : 0);
    if (c.SignalType == 2 && !IsVirovi()) c.SignalType = 3;
}

// The 32-byte record at `a`, in the radio's form. A flag byte packs the sum of its fields'
// values times their bit weights: a value wider than its bits (a DCS code above 511, an offset
// direction above 2) runs into the bits above it.
template <class IO, class Channel>
void WalkChannel(IO& io, Channel& c, int a) {
    io.Field(a + 0, c.RxFreq, kReceiveFrequency);
    io.Field(a + 4, c.TxOffset, kTransmitOffset);
    io.Byte(a + 8, c.StepIndex);
    io.Bits(a + 9, {{c.TxInhibit, 0, 1},
                    {c.Reverse, 1, 1},
                    {c.Bandwidth, 2, 2},
                    {c.EnDcsInverted, 4, 1},
                    {c.EnDcsBit8, 5, 1}});
    io.Bits(a + 10, {{c.OffsetDirection, 0, 2},
                     {c.PowerIndex, 2, 1},
                     {c.Talkaround, 3, 1},
                     {c.DeDcsInverted, 4, 1},
                     {c.DeDcsBit8, 5, 1},
                     {c.Compander, 6, 1}});
    io.Bits(a + 11, {{c.EnToneType, 0, 2}, {c.DeToneType, 2, 2}, {c.DtmfCode, 4, 4}});
    io.Byte(a + 12, c.EnCtcssIndex);
    io.Byte(a + 13, c.DeCtcssIndex);
    io.Byte(a + 14, c.EnDcsCode);  // low byte
    io.Byte(a + 15, c.DeDcsCode);  // low byte
    io.Byte(a + 16, c.SignalType);
    io.Byte(a + 17, c.TwoToneCode);
    io.Byte(a + 18, c.FiveToneCode);
    io.Field(a + 19, c.Name, ChannelName{});
    io.Byte(a + 25, c.BusyLock);
    io.Bits(a + 26, {{c.DtmfPttId, 0, 4}, {c.FiveTonePttId, 4, 4}});
    io.Byte(a + 27, c.SquelchMode);
    io.Field(a + 28, c.CustomCtcss, CustomTone{});
    io.Byte(a + 30, c.MskCode);
    io.Constant(a + 31, 0);
}

// FM entry i: entries 0..99 at 0610h + 4i with a bit each, entry 100 (the FM VFO) at 0600h
// without one. An entry not in use still carries its digits.
template <class IO, class Fm>
void WalkFmEntry(IO& io, Fm& fm, int i) {
    if (i < kFmVfoIndex) io.InUseBit(kFmBitmap, i, fm.Used);
    io.Field(i < kFmVfoIndex ? kFmEntries + 4 * i : kFmVfoEntry, fm.Freq, FmFrequency{});
}

bool PackFrequency(ImageWriter& w) {
    // Channel numbers decide the record addresses: every one must be a real channel and occur
    // once, or nothing is written at all.
    const int count = ChannelCount;
    if (!w.Require(count >= 0 && count <= kMaxChannels)) return false;
    std::array<bool, kMaxChannels + 1> seen{};
    for (int k = 0; k < count; ++k) {
        const int n = Channels[k].Number;
        if (!w.Require(n >= 1 && n <= kMaxChannels && !seen[n])) return false;
        seen[n] = true;
    }
    for (int k = 0; k < count && w.ok(); ++k) {
        const ChannelRec& c = Channels[k];
        const int n = c.Number;
        // The stored and scan-skip bits; VFO1 and VFO2 leave the bitmaps alone.
        if (n <= kLastBitmapChannel) {
            if (c.Stored == 1) w.Bit(kChannelBitmap, n - 1, false);
            if (c.ScanSkip == 0) w.Bit(kScanSkipBitmap, n - 1, false);
        }
        const ChannelRec radio = ToRadioForm(c);
        WalkChannel(w, radio, ChannelRecordAddress(n));
    }
    if (!w.ok()) return false;

    for (int i = 0; i < kFmRadioChannelCount; ++i)
        WalkFmEntry(w, std::as_const(CurData.FmRadioChannels[i]), i);
    return w.ok();
}

// The channel a read starts from for fields the radio does not keep: the channel of the same
// number as it was before the read, else a blank channel of that number.
ChannelRec ChannelBefore(const std::vector<ChannelRec>& before, int number) {
    for (const ChannelRec& c : before)
        if (c.Number == number) return c;
    return NewChannelRec(static_cast<int16_t>(number));
}

}  // namespace

void SetCommDataByFrequency(const PackReport& report) {
    RunSectionPacker(PackFrequency, "SetCommDataByFrequencyError", report);
}

void GetCommDataByFrequency() {
    ImageReader reader(RadioImageView());
    const ByteView& image = reader.view();
    const int oldCount = std::clamp<int>(ChannelCount, 0, kMaxChannels);
    const std::vector<ChannelRec> before(Channels.begin(), Channels.begin() + oldCount);

    int count = 0;
    for (int i = 0; i < kMaxChannels; ++i) {
        const int n = i + 1;
        const int a = ChannelRecordAddress(n);
        // A channel not stored, or whose receive frequency (the record's first four bytes)
        // does not decode, is left out.
        if (n <= kLastBitmapChannel && image.Bit(kChannelBitmap, n - 1)) continue;
        if (!image.HoldsDecimalDigits(a, 4)) continue;

        ChannelRec c = ChannelBefore(before, n);
        c.Number = static_cast<int16_t>(n);
        c.Stored = 1;
        // VFO1 takes the scan-skip bit after PU2's, though packing leaves it alone.
        if (n <= kLastBitmapChannel + 1) c.ScanSkip = image.Bit(kScanSkipBitmap, n - 1) ? 1 : 0;
        WalkChannel(reader, c, a);
        FromRadioForm(c);
        Channels[count++] = c;
    }
    ChannelCount = static_cast<int16_t>(count);

    for (int i = 0; i < kFmRadioChannelCount; ++i) {
        FmRadioChannel& fm = CurData.FmRadioChannels[i];
        WalkFmEntry(reader, fm, i);
        // An entry is in use only with a frequency; the FM VFO whenever it has one.
        static const FixedText<8> kNoFrequency("FFFFFFFF");
        const bool hasFreq = fm.Freq != kNoFrequency;
        fm.Used = hasFreq && (i == kFmVfoIndex || fm.Used == 1) ? 1 : 0;
        fm.Number = static_cast<int16_t>(i + 1);
    }
}

}  // namespace meridant
