// Channel list and FM list in the radio image: 206 channel records of 32 bytes with the
// stored and scan-skip bitmaps, and 101 FM frequencies of 4 bytes with their bitmap.
#include <algorithm>
#include <vector>

#include "link/radio_image.h"
#include "model/channel_table.h"
#include "model/program_settings.h"
#include "model/records.h"

namespace meridant {

namespace {

using namespace image_map;

constexpr int kLastBitmapChannel = 204;  // VFO1 and VFO2 have no stored bit of their own
constexpr char kVirovi[] = "VIROVI";

// Record offsets of a channel.
enum ChannelOffset {
    kRxFreq = 0,
    kTxOffset = 4,
    kStep = 8,
    kFlags9 = 9,
    kFlags10 = 10,
    kToneTypes = 11,
    kEnCtcss = 12,
    kDeCtcss = 13,
    kEnDcsLow = 14,
    kDeDcsLow = 15,
    kSignalType = 16,
    kTwoToneCode = 17,
    kFiveToneCode = 18,
    kName = 19,
    kBusyLock = 25,
    kPttIds = 26,
    kSquelchMode = 27,
    kCustomCtcss = 28,
    kMskCode = 30,
    kUnused = 31,
};
constexpr int kNameLength = 6;

bool IsVirovi() { return ModelName == QLatin1String(kVirovi); }

// The first eight digits of a stored frequency, as they travel: the cleaned text, an empty
// one replaced by `emptyForm`, filled on the right with "0" to eight characters.
QString EightDigits(const QString& stored, const QString& emptyForm) {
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

// Offset direction: 0 none, 1 minus, 2 plus in the configuration; 0 none, 2 minus, 3 plus in
// the radio (the radio's 1 reads as none).
int OffsetDirectionToRadio(int direction) { return direction > 0 ? direction + 1 : direction; }
int OffsetDirectionFromRadio(int bits) { return bits > 0 ? bits - 1 : 0; }

bool PackChannel(ImageWriter& w, const ChannelRec& c) {
    const int n = c.Number;
    const int a = ChannelRecordAddress(n);
    if (!w.Require(a >= 0)) return false;

    if (n <= kLastBitmapChannel) {
        if (c.Stored == 1) w.Bit(kChannelBitmap, n - 1, false);
        if (c.ScanSkip == 0) w.Bit(kScanSkipBitmap, n - 1, false);
    }

    w.HexPairs(a + kRxFreq, EightDigits(c.RxFreq.Text(), QStringLiteral("FFFFFFFF")));
    w.HexPairs(a + kTxOffset, EightDigits(c.TxOffset.Text(), QString()));
    w.Byte(a + kStep, c.StepIndex);

    // DCS codes are 9 bits: the low byte in its own place, bit 8 among the flags.
    const bool dcsOk =
        w.Require(c.EnDcsCode >= 0 && c.EnDcsCode <= 511 && c.DeDcsCode >= 0 && c.DeDcsCode <= 511);
    if (!dcsOk) return false;
    const int direction = c.OffsetDirection;
    if (!w.Require(direction >= 0 && direction <= 2)) return false;

    w.Bits(a + kFlags9, {{c.TxInhibit, 0, 1},
                         {c.Reverse, 1, 1},
                         {c.Bandwidth, 2, 2},
                         {c.EnDcsInverted, 4, 1},
                         {c.EnDcsCode >> 8, 5, 1}});
    w.Bits(a + kFlags10, {{OffsetDirectionToRadio(direction), 0, 2},
                          {c.PowerIndex, 2, 1},
                          {c.Talkaround, 3, 1},
                          {c.DeDcsInverted, 4, 1},
                          {c.DeDcsCode >> 8, 5, 1},
                          {c.Compander, 6, 1}});
    w.Bits(a + kToneTypes, {{c.EnToneType, 0, 2}, {c.DeToneType, 2, 2}, {c.DtmfCode, 4, 4}});
    w.Byte(a + kEnCtcss, c.EnCtcssIndex);
    w.Byte(a + kDeCtcss, c.DeCtcssIndex);
    w.Byte(a + kEnDcsLow, c.EnDcsCode & 0xFF);
    w.Byte(a + kDeDcsLow, c.DeDcsCode & 0xFF);
    // On every model but VIROVI the radio's signalling code 2 means 5-tone.
    w.Byte(a + kSignalType, !IsVirovi() && c.SignalType == 3 ? 2 : c.SignalType);
    w.Byte(a + kTwoToneCode, c.TwoToneCode);
    w.Byte(a + kFiveToneCode, c.FiveToneCode);

    const QByteArray name = c.Name.Trimmed().toLatin1();
    w.Text(a + kName, name, kNameLength, name.isEmpty() ? 0x00 : 0x20);

    w.Byte(a + kBusyLock, c.BusyLock);
    w.Bits(a + kPttIds, {{c.DtmfPttId, 0, 4}, {c.FiveTonePttId, 4, 4}});
    w.Byte(a + kSquelchMode, c.SquelchMode);
    w.WordLE(a + kCustomCtcss, c.CustomCtcss);
    w.Byte(a + kMskCode, c.MskCode);
    w.Byte(a + kUnused, 0);
    return w.ok();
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
    for (int k = 0; k < count; ++k)
        if (!PackChannel(w, Channels[k])) return false;

    for (int i = 0; i < kFmRadioChannelCount; ++i) {
        const FmRadioChannel& fm = CurData.FmRadioChannels[i];
        int address = kFmVfoEntry;
        if (i < kFmVfoIndex) {
            address = kFmEntries + 4 * i;
            if (fm.Used == 1) w.Bit(kFmBitmap, i, false);
        }
        // An entry not in use still carries its digits.
        w.HexPairs(address, EightDigits(fm.Freq.Text(), QStringLiteral("FFFFFFFF")));
    }
    return w.ok();
}

// The channel a read starts from for fields the radio does not keep: the channel of the same
// number as it was before the read, else a blank channel of that number.
ChannelRec ChannelBefore(const std::vector<ChannelRec>& before, int number) {
    for (const ChannelRec& c : before)
        if (c.Number == number) return c;
    return NewChannelRec(static_cast<int16_t>(number));
}

void UnpackChannel(const ByteView& image, int a, ChannelRec& c) {
    c.TxOffset = [&] {
        const QString offset = image.HexText(a + kTxOffset, 4);
        return WithNinthDigit(IsDecimalDigits(offset) ? offset : QStringLiteral("00000000"));
    }();
    c.StepIndex = image.Byte(a + kStep);

    const uint8_t f9 = image.Byte(a + kFlags9);
    c.TxInhibit = f9 & 1;
    c.Reverse = (f9 >> 1) & 1;
    c.Bandwidth = (f9 >> 2) & 3;
    c.EnDcsInverted = (f9 >> 4) & 1;
    c.EnDcsBit8 = (f9 >> 5) & 1;

    const uint8_t f10 = image.Byte(a + kFlags10);
    c.OffsetDirection = static_cast<int16_t>(OffsetDirectionFromRadio(f10 & 3));
    c.PowerIndex = (f10 >> 2) & 1;
    c.Talkaround = (f10 >> 3) & 1;
    c.DeDcsInverted = (f10 >> 4) & 1;
    c.DeDcsBit8 = (f10 >> 5) & 1;
    c.Compander = (f10 >> 6) & 1;

    const uint8_t tones = image.Byte(a + kToneTypes);
    c.EnToneType = tones & 3;
    c.DeToneType = (tones >> 2) & 3;
    c.DtmfCode = tones >> 4;

    c.EnCtcssIndex = image.Byte(a + kEnCtcss);
    c.DeCtcssIndex = image.Byte(a + kDeCtcss);
    c.EnDcsCode = static_cast<int16_t>(c.EnDcsBit8 * 256 + image.Byte(a + kEnDcsLow));
    c.DeDcsCode = static_cast<int16_t>(c.DeDcsBit8 * 256 + image.Byte(a + kDeDcsLow));

    const uint8_t signal = image.Byte(a + kSignalType);
    c.SignalType = !IsVirovi() && signal == 2 ? 3 : signal;
    c.TwoToneCode = image.Byte(a + kTwoToneCode);
    c.FiveToneCode = image.Byte(a + kFiveToneCode);

    QString name = TrimFixed(QString::fromLatin1(image.Bytes(a + kName, kNameLength)));
    if (name.size() < kNameLength) name.append(QChar(0));
    c.Name = name;

    c.BusyLock = image.Byte(a + kBusyLock);
    const uint8_t pttIds = image.Byte(a + kPttIds);
    c.DtmfPttId = pttIds & 0x0F;
    c.FiveTonePttId = pttIds >> 4;
    c.SquelchMode = image.Byte(a + kSquelchMode);
    // The custom tone is a signed 16-bit field; a radio value beyond its range keeps the
    // value the channel had (the program's own tones are 62.5 to 254.1 Hz).
    const uint16_t custom = image.WordLE(a + kCustomCtcss);
    if (custom <= 32767) c.CustomCtcss = static_cast<int16_t>(custom);
    c.MskCode = image.Byte(a + kMskCode);
}

}  // namespace

void SetCommDataByFrequency() { RunSectionPacker(PackFrequency, "SetCommDataByFrequencyError"); }

void GetCommDataByFrequency() {
    const ByteView image = RadioImageView();
    const int oldCount = std::clamp<int>(ChannelCount, 0, kMaxChannels);
    const std::vector<ChannelRec> before(Channels.begin(), Channels.begin() + oldCount);

    int count = 0;
    for (int i = 0; i < kMaxChannels; ++i) {
        const int n = i + 1;
        const int a = ChannelRecordAddress(n);
        if (n <= kLastBitmapChannel && image.Bit(kChannelBitmap, n - 1)) continue;
        const QString rx = image.HexText(a + kRxFreq, 4);
        if (!IsDecimalDigits(rx)) continue;  // a channel without a receive frequency is dropped

        ChannelRec c = ChannelBefore(before, n);
        c.Number = static_cast<int16_t>(n);
        c.Stored = 1;
        if (n <= kLastBitmapChannel + 1) c.ScanSkip = image.Bit(kScanSkipBitmap, n - 1) ? 1 : 0;
        c.RxFreq = WithNinthDigit(rx);
        UnpackChannel(image, a, c);
        Channels[count++] = c;
    }
    ChannelCount = static_cast<int16_t>(count);

    for (int i = 0; i < kFmRadioChannelCount; ++i) {
        FmRadioChannel& fm = CurData.FmRadioChannels[i];
        const bool vfo = i == kFmVfoIndex;
        QString freq = image.HexText(vfo ? kFmVfoEntry : kFmEntries + 4 * i, 4);
        if (!IsDecimalDigits(freq)) freq = QStringLiteral("FFFFFFFF");
        fm.Freq = freq;
        const bool hasFreq = freq != QLatin1String("FFFFFFFF");
        fm.Used = hasFreq && (vfo || !image.Bit(kFmBitmap, i)) ? 1 : 0;
        fm.Number = static_cast<int16_t>(i + 1);
    }
}

}  // namespace meridant
