// Round trips through the radio image: a random valid configuration packed and unpacked comes
// back unchanged (for every band variant and both signalling models), and a random radio
// image unpacked and packed again comes back byte for byte.
#include <algorithm>
#include <map>

#include "codec_fixture.h"
#include "image_layout.h"
#include "model/comm_book.h"
#include "support/message_box_script.h"

namespace meridant::test {
namespace {

using Rng = std::mt19937;

int Rand(Rng& rng, int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }
bool Coin(Rng& rng) { return Rand(rng, 0, 1) == 1; }

QString Digits(Rng& rng, int count) {
    QString s;
    for (int i = 0; i < count; ++i) s.append(QChar(u'0' + Rand(rng, 0, 9)));
    return s;
}

QString HexSymbols(Rng& rng, int count) {
    static const char kHex[] = "0123456789ABCDEF";
    QString s;
    for (int i = 0; i < count; ++i) s.append(QLatin1Char(kHex[Rand(rng, 0, 15)]));
    return s;
}

// A text of `count` bytes from `low`..`high` that neither starts nor ends with a blank.
QString Text(Rng& rng, int count, int low = 0x21, int high = 0x7E) {
    QString s;
    for (int i = 0; i < count; ++i) {
        int c = Rand(rng, low, high);
        if (c == ' ' && (i == 0 || i == count - 1)) c = 'x';
        s.append(QChar(static_cast<char16_t>(c)));
    }
    return s;
}

// The text followed by a NUL when it is shorter than its field: the form the unpackers give.
QString WithNul(const QString& s, int field) { return s.size() < field ? s + QChar(0) : s; }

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

QString ChannelFreq(Rng& rng, int band) {
    const int low = static_cast<int>(BandLow[band] * 10000);
    const int high = static_cast<int>(BandHigh[band] * 10000);
    const QString eight = QStringLiteral("%1").arg(Rand(rng, low, high), 8, 10, QLatin1Char('0'));
    return eight + NinthDigit(eight.at(7));
}

// ---- A random configuration in the forms that the unpackers give -----------------------

ChannelRec RandomChannel(Rng& rng, int number, bool virovi) {
    ChannelRec c;
    c.Number = static_cast<int16_t>(number);
    c.Stored = 1;
    c.ScanSkip = static_cast<int16_t>(number == 205 ? 1 : Rand(rng, 0, 1));
    c.RxFreq = ChannelFreq(rng, Rand(rng, 0, 1));
    const QString offset = Digits(rng, 8);
    c.TxOffset = offset + NinthDigit(offset.at(7));
    c.Name = WithNul(Text(rng, Rand(rng, 0, 6), 0x20, 0xFE), 6);
    c.StepIndex = static_cast<int16_t>(Rand(rng, 0, 8));
    c.TxInhibit = static_cast<int16_t>(Rand(rng, 0, 1));
    c.Reverse = static_cast<int16_t>(Rand(rng, 0, 1));
    c.Bandwidth = static_cast<int16_t>(Rand(rng, 0, 3));
    c.EnDcsInverted = static_cast<int16_t>(Rand(rng, 0, 1));
    c.EnDcsCode = static_cast<int16_t>(Rand(rng, 0, 511));
    c.EnDcsBit8 = static_cast<int16_t>(c.EnDcsCode >> 8);
    c.OffsetDirection = static_cast<int16_t>(Rand(rng, 0, 2));
    c.PowerIndex = static_cast<int16_t>(Rand(rng, 0, 1));
    c.Talkaround = static_cast<int16_t>(Rand(rng, 0, 1));
    c.DeDcsInverted = static_cast<int16_t>(Rand(rng, 0, 1));
    c.DeDcsCode = static_cast<int16_t>(Rand(rng, 0, 511));
    c.DeDcsBit8 = static_cast<int16_t>(c.DeDcsCode >> 8);
    c.Compander = static_cast<int16_t>(Rand(rng, 0, 1));
    c.EnToneType = static_cast<int16_t>(Rand(rng, 0, 3));
    c.DeToneType = static_cast<int16_t>(Rand(rng, 0, 3));
    c.EnCtcssIndex = static_cast<int16_t>(Rand(rng, 0, 255));
    c.DeCtcssIndex = static_cast<int16_t>(Rand(rng, 0, 255));
    const int16_t kSignals[] = {0, 1, 3, 4};
    c.SignalType = virovi ? static_cast<int16_t>(Rand(rng, 0, 255)) : kSignals[Rand(rng, 0, 3)];
    c.TwoToneCode = static_cast<int16_t>(Rand(rng, 0, 255));
    c.FiveToneCode = static_cast<int16_t>(Rand(rng, 0, 255));
    c.DtmfPttId = static_cast<int16_t>(Rand(rng, 0, 15));
    c.FiveTonePttId = static_cast<int16_t>(Rand(rng, 0, 15));
    c.SquelchMode = static_cast<int16_t>(Rand(rng, 0, 255));
    c.CustomCtcss = static_cast<int16_t>(Rand(rng, 0, 32767));
    c.MskCode = static_cast<int16_t>(Rand(rng, 0, 255));
    c.DtmfCode = static_cast<int16_t>(Rand(rng, 0, 15));
    c.BusyLock = static_cast<int16_t>(Rand(rng, 0, 255));
    // Fields the radio does not keep: they must come back from the same channel.
    c.ScramblerIndex = static_cast<int16_t>(Rand(rng, 0, 9));
    c.PttIdOn = static_cast<int16_t>(Rand(rng, 0, 1));
    c.ExtraDisplay = static_cast<int16_t>(Rand(rng, 0, 3));
    c.PttIdDecode = static_cast<int16_t>(Rand(rng, 0, 1));
    c.PttIdCode = Digits(rng, 5);
    c.Reserved1 = static_cast<int16_t>(Rand(rng, -100, 100));
    c.Reserved5 = static_cast<int16_t>(Rand(rng, -100, 100));
    return c;
}

void RandomChannels(Rng& rng, bool virovi) {
    std::vector<int> numbers;
    for (int n = 1; n <= kMaxChannels; ++n)
        if (Rand(rng, 0, 3) == 0 || n >= 205) numbers.push_back(n);  // VFOs always decode
    std::shuffle(numbers.begin(), numbers.end(), rng);
    ChannelCount = static_cast<int16_t>(numbers.size());
    for (size_t k = 0; k < numbers.size(); ++k)
        Channels[k] = RandomChannel(rng, numbers[k], virovi);
}

void RandomFiveToneEntry(Rng& rng, FiveToneEntry& e, int codeMax, bool withName) {
    e.Standard = static_cast<uint8_t>(Rand(rng, 0, 255));
    e.CodeLen = static_cast<uint8_t>(Rand(rng, 0, codeMax));
    e.Duration = static_cast<uint8_t>(Rand(rng, 30, 100));
    e.Code = HexSymbols(rng, e.CodeLen);
    if (withName) {
        const QString name = Text(rng, Rand(rng, 0, 7));
        e.Name = name;  // space-padded: the packer pads with blanks and the reader keeps them
        if (name.isEmpty()) e.Name = QString(QChar(0));
    }
}

void RandomConfiguration(Rng& rng, bool virovi) {
    RadioData& d = CurData;
    RandomChannels(rng, virovi);

    for (int i = 0; i < kFmRadioChannelCount; ++i) {
        FmRadioChannel& fm = d.FmRadioChannels[i];
        fm.Number = static_cast<int16_t>(i + 1);
        fm.Used = static_cast<int16_t>(Rand(rng, 0, 1));
        fm.Freq = fm.Used == 1 || Coin(rng) ? Digits(rng, 8) : QStringLiteral("FFFFFFFF");
        if (i == kFmVfoIndex) fm.Used = fm.Freq.Text() == QLatin1String("FFFFFFFF") ? 0 : 1;
    }
    for (auto& am : d.AmChannelFreqs) {
        const int units = Rand(rng, 500000, 2000000);
        am = Coin(rng) ? QString()
                       : QStringLiteral("%1.%2")
                             .arg(units / 10000, 3, 10, QLatin1Char('0'))
                             .arg(units % 10000, 4, 10, QLatin1Char('0'));
    }

    // MSK: a new block is built on unpacking, so the reserved words do not survive.
    MskBlock& msk = d.Msk;
    msk = MskBlock{};
    msk.Params.OwnId = HexSymbols(rng, 4);
    msk.Params.GroupId = HexSymbols(rng, 4);
    msk.Params.TxDelay = static_cast<int16_t>(Rand(rng, 0, 255));
    msk.Params.SideTone = static_cast<int16_t>(Rand(rng, 0, 255));
    msk.Params.PttId = static_cast<int16_t>(Rand(rng, 0, 255));
    msk.Params.DecodeResponse = static_cast<int16_t>(Rand(rng, 0, 255));
    msk.Params.AutoReset = static_cast<int16_t>(Rand(rng, 0, 255));
    msk.Params.HopFreq = static_cast<int16_t>(Rand(rng, 0, 9999));
    for (MskEntry& e : msk.Entries) {
        e.Valid = static_cast<int16_t>(Rand(rng, 0, 1));
        e.CallType = static_cast<int16_t>(Rand(rng, 0, 255));
        e.IndividualId = HexSymbols(rng, 4);
        e.GroupId = HexSymbols(rng, 4);
        const QString code = Text(rng, Rand(rng, 0, 18), 0x20, 0x7E);
        e.MessageLen = static_cast<int16_t>(code.size());
        e.MessageCode = code + QChar(0);
        e.Name = Text(rng, Rand(rng, 0, 8), 0x21, 0xFE) + QChar(0);
    }

    DtmfBlock& dtmf = d.SettingsData.Dtmf;
    dtmf.Separator = static_cast<int16_t>(Rand(rng, 10, 15));
    dtmf.GroupCode = static_cast<int16_t>(Coin(rng) ? 255 : Rand(rng, 10, 15));
    dtmf.DecodeResponse = static_cast<int16_t>(Rand(rng, 0, 2));
    dtmf.PreSendDelay = static_cast<int16_t>(Rand(rng, 0, 255));
    dtmf.FirstDigitDelay = static_cast<int16_t>(Rand(rng, 0, 250));
    dtmf.ResetTime = static_cast<int16_t>(Rand(rng, 0, 255));
    dtmf.OwnId = Digits(rng, 3);
    dtmf.SideTone = static_cast<int16_t>(Rand(rng, 0, 255));
    dtmf.PostSendDelay = static_cast<int16_t>(Rand(rng, 0, 255));
    dtmf.PauseTime = static_cast<int16_t>(Rand(rng, 0, 255));
    dtmf.AniMode = static_cast<int16_t>(Rand(rng, 0, 1));
    dtmf.SendTimeIndex = static_cast<int16_t>(Rand(rng, 0, 255));
    auto code = [&](auto& rec, int limit, int field) {
        rec.Len = static_cast<int16_t>(Rand(rng, 0, limit));
        rec.Code = WithNul(HexSymbols(rng, rec.Len), field);
    };
    code(dtmf.BotCode, 24, 24);
    code(dtmf.EotCode, 24, 24);
    code(dtmf.KillCode, 14, 14);
    code(dtmf.StunCode, 14, 14);
    for (auto& c : dtmf.Codes) code(c, 24, 24);

    TwoToneBlock& two = d.SettingsData.TwoTone;
    two = TwoToneBlock{};
    TwoToneSettings& p = two.Params;
    p.Tone1Freq = static_cast<uint16_t>(Rand(rng, 0, 65535));
    p.Tone2Freq = static_cast<uint16_t>(Rand(rng, 0, 65535));
    p.Tone1Divider = static_cast<uint16_t>(Rand(rng, 0, 65535));
    p.Tone2Divider = static_cast<uint16_t>(Rand(rng, 0, 65535));
    p.Sequence = static_cast<uint8_t>(Rand(rng, 0, 14));
    p.DelayIndex = static_cast<uint8_t>(Rand(rng, 0, 255));
    p.DecodeResponse = static_cast<uint8_t>(Rand(rng, 0, 255));
    p.SideTone = static_cast<uint8_t>(Rand(rng, 0, 255));
    p.ToneA = static_cast<int16_t>(Rand(rng, -32768, 32767));
    p.ToneB = static_cast<int16_t>(Rand(rng, -32768, 32767));
    p.ToneC = static_cast<int16_t>(Rand(rng, -32768, 32767));
    p.ToneD = static_cast<int16_t>(Rand(rng, -32768, 32767));
    p.Duration1 = static_cast<uint8_t>(Rand(rng, 0, 255));
    p.Duration2 = static_cast<uint8_t>(Rand(rng, 0, 255));
    p.Duration3 = static_cast<uint8_t>(Rand(rng, 0, 255));
    p.TimeIndex = static_cast<uint8_t>(Rand(rng, 0, 255));
    for (TwoToneDecodeEntry& e : two.Entries) {
        e.Empty = static_cast<int16_t>(Rand(rng, 0, 1));
        e.Tone1Divider = static_cast<uint16_t>(Rand(rng, 0, 65535));
        e.Tone2Divider = static_cast<uint16_t>(Rand(rng, 0, 65535));
        e.Tone1Freq = static_cast<uint16_t>(Rand(rng, 0, 65535));
        e.Tone2Freq = static_cast<uint16_t>(Rand(rng, 0, 65535));
        const QString name = Text(rng, Rand(rng, 0, 7), 0x21, 0xFE);
        e.Name = name.isEmpty() ? QString(QChar(0)) : name;
    }

    FiveToneBlock& f = d.SettingsData.FiveTone;
    f.FiveToneFlag0 = static_cast<uint8_t>(Rand(rng, 0, 255));
    f.DecodeResponse = static_cast<uint8_t>(Rand(rng, 0, 255));
    f.Standard = static_cast<uint8_t>(Rand(rng, 0, 14));
    f.OwnIdLen = static_cast<uint8_t>(Rand(rng, 0, 5));
    f.ToneDuration = static_cast<uint8_t>(Rand(rng, 0, 255));
    f.OwnId = Digits(rng, f.OwnIdLen) + QChar(0);
    f.TimeSetting1 = static_cast<uint8_t>(Rand(rng, 0, 255));
    f.DelaySetting1 = static_cast<uint8_t>(Rand(rng, 0, 255));
    f.DelaySetting2 = static_cast<uint8_t>(Rand(rng, 0, 255));
    f.PauseSetting = static_cast<uint8_t>(Rand(rng, 0, 255));
    f.FirstDigitDelay = static_cast<int16_t>(Rand(rng, 0, 255));
    f.PauseTime = static_cast<int16_t>(Rand(rng, 0, 255));
    f.PauseCode = static_cast<int16_t>(Rand(rng, 0, 255));
    f.PostPauseDelay = static_cast<int16_t>(Rand(rng, 0, 255));
    f.SideTone = static_cast<int16_t>(Rand(rng, 0, 255));
    f.Separator = static_cast<int16_t>(Rand(rng, 0, 255));
    d.FiveToneDecodeTime = static_cast<uint8_t>(Rand(rng, 0, 255));
    for (FiveToneSpecial& s : f.Special) {
        s.Function = static_cast<uint8_t>(Rand(rng, 0, 254));
        s.Response = static_cast<uint8_t>(Rand(rng, 0, 254));
        s.CodeLen = static_cast<uint8_t>(Rand(rng, 0, 12));
        s.Code = HexSymbols(rng, s.CodeLen);
        s.Name = Text(rng, Rand(rng, 0, 7), 0x21, 0xFE);
    }
    RandomFiveToneEntry(rng, f.Bot, 24, false);
    RandomFiveToneEntry(rng, f.Eot, 24, false);
    for (FiveToneEntry& e : f.Entries) {
        e.Empty = static_cast<int16_t>(Rand(rng, 0, 1));
        RandomFiveToneEntry(rng, e, 40, true);
    }

    OptionRec& o = d.SettingsData.Options;
    for (int16_t* w :
         {&o.RadioDisplay, &o.MemoryChannel1, &o.MemoryChannel2, &o.FmChannelIndex, &o.Squelch1,
          &o.Squelch2, &o.KeyTime, &o.Backlight, &o.BacklightColour, &o.Tot, &o.VoxLevel,
          &o.VoxDelay, &o.AutoPowerOff, &o.PowerSave, &o.TailEliminationMode})
        *w = static_cast<int16_t>(Rand(rng, 0, 255));
    for (int16_t* b :
         {&o.SqlKey, &o.TailElimination, &o.FullBand, &o.MainSelect, &o.AlarmOn, &o.VoicePrompt,
          &o.HiddenList, &o.FunctionOperation, &o.InternalOperation, &o.KeyInitialise})
        *b = static_cast<int16_t>(Rand(rng, 0, 1));
    o.DisplayMode = o.Display1 = o.Display2 = o.SubUnitDisplay = 1;  // sent fixed
    o.ScanTime = 3;
    o.TbstFreq = 0;
    o.PowerOnText = WithNul(Text(rng, Rand(rng, 0, 12), 0x21, 0xFE), 12);
    for (uint8_t* b : {&d.RadioOn, &d.AmEnabled, &d.FmEnabled, &d.SwEnabled, &d.LwEnabled})
        *b = static_cast<uint8_t>(Rand(rng, 0, 1));
    d.Pf1Function = static_cast<uint8_t>(Rand(rng, 0, 3));
    d.VoxEnabled = static_cast<int16_t>(Rand(rng, 0, 1));
    d.UhfCtcssSelect = static_cast<int16_t>(Rand(rng, 0, 1));
    d.PriorityChannel = static_cast<int16_t>(Rand(rng, 0, 255));
    for (int16_t* k : {&d.Keys.LongPressTime, &d.Keys.Pf1Short, &d.Keys.Pf2Long, &d.Keys.KeyBLong,
                       &d.Keys.KeyDShort, &d.Keys.AlarmPowerOn})
        *k = static_cast<int16_t>(Rand(rng, 0, 255));

    ScanRec& s = d.SettingsData.Scan;
    for (uint8_t* b : {&s.ScanMode, &s.PriorityMode, &s.WaitTime, &s.ScanReserved1, &s.PriorityCh2})
        *b = static_cast<uint8_t>(Rand(rng, 0, 255));
    AlarmRec& a = d.SettingsData.Alarm;
    for (uint8_t* b : {&a.AlarmType, &a.IdCode, &a.EmergencyChannel, &a.LoneWorkerTime})
        *b = static_cast<uint8_t>(Rand(rng, 0, 255));
    d.RxAlarmTime = static_cast<uint8_t>(Rand(rng, 0, 255));

    for (int i = 0; i < kCommBookCount; ++i) {
        CommBookEntry& e = d.CommBook[i];
        e.Index = static_cast<int16_t>(i);
        e.CallId =
            Rand(rng, 0, 2) == 0 ? QString(QChar(0)) : WithNul(Digits(rng, Rand(rng, 1, 5)), 5);
        e.Name = WithNul(Text(rng, Rand(rng, 0, 6), 0x21, 0xFE), 6);
    }
}

class RoundTripTest : public CodecTest {};

TEST_F(RoundTripTest, PackThenUnpackGivesBackTheConfiguration) {
    for (int band = 0; band < kBandVariantCount; ++band) {
        for (const char* model : {"RIDANT", "VIROVI"}) {
            for (unsigned seed = 1; seed <= 4; ++seed) {
                SCOPED_TRACE(QStringLiteral("band %1, %2, seed %3")
                                 .arg(band)
                                 .arg(QLatin1String(model))
                                 .arg(seed)
                                 .toStdString());
                SetUp();
                ModelName = QString::fromLatin1(model);
                UseBandVariant(band);
                Rng rng(seed * 100 + band);
                RandomConfiguration(rng, ModelName == QLatin1String("VIROVI"));

                const auto pattern = RadioImage;
                MsgBoxScript script;  // no message expected
                SetCommData();
                ASSERT_TRUE(PackOk);
                // Nothing outside the sections' areas leaves the start pattern.
                EXPECT_EQ(FirstChangeOutsidePackedAreas(pattern, RadioImage), -1);
                // The packer puts the book in order: that is the configuration as packed.
                const RadioData packed = CurData;
                std::map<int, ChannelRec> channels;
                for (int k = 0; k < ChannelCount; ++k) channels[Channels[k].Number] = Channels[k];

                GetCommData();
                EXPECT_EQ(ToBytes(CurData), ToBytes(packed));
                EXPECT_EQ(CurData.SettingsData, packed.SettingsData);
                EXPECT_EQ(CurData.Msk, packed.Msk);
                EXPECT_EQ(CurData.CommBook, packed.CommBook);
                ASSERT_EQ(ChannelCount, static_cast<int>(channels.size()));
                int k = 0;
                for (const auto& [number, channel] : channels) {  // in number order now
                    SCOPED_TRACE(number);
                    EXPECT_EQ(Channels[k++], channel);
                }
            }
        }
    }
}

// ---- A random radio image in the forms that the packers give ----------------------------

struct ImageBuilder {
    Rng& rng;
    ByteView image = RadioImageView();

    uint8_t Any() { return static_cast<uint8_t>(Rand(rng, 0, 255)); }
    void AnyBytes(int address, int count) {
        for (int i = 0; i < count; ++i) image.SetByte(address + i, Any());
    }
    void BcdDigits(int address, int digits) {
        const QString d = Digits(rng, digits);
        for (int j = 0; j < digits / 2; ++j)
            image.SetByte(address + j, static_cast<uint8_t>(d.mid(2 * j, 2).toInt(nullptr, 16)));
    }
    void TextBytes(int address, const QString& text) { image.SetBytes(address, text.toLatin1()); }
    // Symbols two a byte; an odd count ends with `pad` in the last low nibble.
    void Nibbles(int address, int count, int pad) {
        for (int j = 0; j < (count + 1) / 2; ++j) {
            const int high = Rand(rng, 0, 15);
            const int low = 2 * j + 1 < count ? Rand(rng, 0, 15) : pad;
            image.SetByte(address + j, static_cast<uint8_t>(high * 16 + low));
        }
    }
    void Name(int address, int length, uint8_t pad) {
        const QString name = Text(rng, Rand(rng, 0, length), 0x21, 0xFE);
        if (name.isEmpty()) {
            image.Fill(address, length, 0x00);
            return;
        }
        image.Fill(address, length, pad);
        TextBytes(address, name);
    }

    void Channels(bool virovi) {
        for (int n = 1; n <= kMaxChannels; ++n) {
            const bool present = n >= 205 || Rand(rng, 0, 2) == 0;
            if (!present) continue;
            if (n <= 204) {
                image.SetBit(0x0100, n - 1, false);
                image.SetBit(0x0120, n - 1, Coin(rng));
            }
            const int a = ChannelRecordAddress(n);
            BcdDigits(a, 8);
            BcdDigits(a + 4, 8);
            image.SetByte(a + 8, Any());
            image.SetByte(a + 9, Any() & 0x3F);
            const uint8_t directions[] = {0, 2, 3};
            image.SetByte(a + 10, (Any() & 0x7C) | directions[Rand(rng, 0, 2)]);
            AnyBytes(a + 11, 5);
            uint8_t signal = Any();
            if (!virovi && signal == 3) signal = 2;
            image.SetByte(a + 16, signal);
            AnyBytes(a + 17, 2);
            Name(a + 19, 6, 0x20);
            AnyBytes(a + 25, 3);
            image.SetWordLE(a + 28, static_cast<uint16_t>(Rand(rng, 0, 32767)));
            image.SetByte(a + 30, Any());
        }
    }

    void Fm() {
        for (int i = 0; i <= 100; ++i) {
            const int a = i == 100 ? 0x0600 : 0x0610 + 4 * i;
            if (i < 100 && Coin(rng)) {
                image.SetBit(0x0260, i, false);
                BcdDigits(a, 8);
            } else if (Coin(rng)) {
                BcdDigits(a, 8);
            } else {
                image.Fill(a, 4, 0xFF);
            }
        }
    }

    void Am() {
        for (int i = 0; i < 100; ++i) {
            const int a = 0x3900 + 4 * i;
            if (Coin(rng)) {
                image.Fill(a, 4, 0xFF);
                continue;
            }
            image.SetBit(0x0140, i, false);
            const QString d =
                QStringLiteral("%1").arg(Rand(rng, 500000, 2000000), 8, 10, QLatin1Char('0'));
            for (int j = 0; j < 4; ++j)
                image.SetByte(a + j, static_cast<uint8_t>(d.mid(2 * j, 2).toInt(nullptr, 16)));
        }
    }

    void Msk() {
        AnyBytes(0x0170, 9);
        BcdDigits(0x017E, 4);
        AnyBytes(0x0384, 4);
        for (int i = 0; i < 32; ++i) {
            const int a = 0x3B00 + 32 * i;
            AnyBytes(a, 5);
            const QString code = Text(rng, Rand(rng, 0, 18), 0x20, 0x7E);
            image.SetByte(a + 5, static_cast<uint8_t>(code.size()));
            TextBytes(a + 6, code);
            TextBytes(a + 24, Text(rng, Rand(rng, 0, 8), 0x21, 0xFE));
        }
    }

    void Dtmf() {
        image.SetByte(0x02E0, static_cast<uint8_t>(Rand(rng, 10, 15)));
        image.SetByte(0x02E1, static_cast<uint8_t>(Coin(rng) ? 255 : Rand(rng, 10, 15)));
        image.SetByte(0x02E2, static_cast<uint8_t>(Rand(rng, 0, 2)));
        image.SetByte(0x02E3, Any());
        image.SetByte(0x02E4, static_cast<uint8_t>(Rand(rng, 0, 250)));
        image.SetByte(0x02E5, Any());
        image.SetByte(0x02E6, 3);
        for (int k = 0; k < 3; ++k)
            image.SetByte(0x02E7 + k, static_cast<uint8_t>(Rand(rng, 0, 9)));
        AnyBytes(0x02ED, 3);
        auto code = [&](int address, int countAddress, int limit) {
            const int n = Rand(rng, 0, limit);
            image.SetByte(countAddress, static_cast<uint8_t>(n));
            Nibbles(address, n, 0);
        };
        code(0x02F0, 0x02F7, 14);
        code(0x02F8, 0x02FF, 14);
        code(0x0340, 0x034C, 24);
        code(0x0350, 0x035C, 24);
        for (int i = 0; i < 16; ++i) code(0x0400 + 16 * i, 0x0400 + 16 * i + 12, 24);
    }

    void TwoTone() {
        AnyBytes(0x0300, 24);
        image.SetByte(0x030F, static_cast<uint8_t>(Rand(rng, 0, 14)));
        AnyBytes(0x0380, 4);
        for (int i = 0; i < 32; ++i) {
            AnyBytes(0x0B00 + 16 * i, 8);
            Name(0x0B00 + 16 * i + 8, 7, 0x20);
        }
    }

    void FiveToneEntry(int a, int codeMax, bool withName) {
        image.SetByte(a + 1, Any());
        const int n = Rand(rng, 0, codeMax);
        image.SetByte(a + 2, static_cast<uint8_t>(n));
        image.SetByte(a + 3, static_cast<uint8_t>(Rand(rng, 30, 100)));
        Nibbles(a + 4, n, 0xE);
        if (withName) Name(a + 24, 7, 0x20);
    }

    void FiveTone() {
        AnyBytes(0x0320, 3);
        const int idLength = Rand(rng, 0, 5);
        image.SetByte(0x0323, static_cast<uint8_t>(idLength));
        image.SetByte(0x0324, Any());
        for (int k = 0; k < idLength; ++k)
            image.SetByte(0x0325 + k, static_cast<uint8_t>(Rand(rng, 0, 9)));
        AnyBytes(0x032B, 11);
        FiveToneEntry(0x0360, 24, false);
        FiveToneEntry(0x0370, 24, false);
        for (int i = 0; i < 8; ++i) {
            const int a = 0x0500 + 32 * i;
            image.SetByte(a, static_cast<uint8_t>(Rand(rng, 0, 254)));
            image.SetByte(a + 1, static_cast<uint8_t>(Rand(rng, 0, 254)));
            const int n = Rand(rng, 0, 12);
            image.SetByte(a + 2, static_cast<uint8_t>(n));
            for (int k = 0; k < n; ++k)
                image.SetByte(a + 3 + k, static_cast<uint8_t>(Rand(rng, 0, 15)));
            TextBytes(a + 16, Text(rng, Rand(rng, 0, 7), 0x21, 0xFE));
        }
        for (int i = 0; i < 100; ++i) {
            image.SetBit(0x0390, i, Coin(rng));
            FiveToneEntry(0x0D00 + 32 * i, 40, true);
        }
    }

    void Options() {
        image.SetBytes(0x0220, QByteArray("\x01\x01\x01", 3));
        AnyBytes(0x0223, 6);
        image.SetByte(0x0229, 3);
        AnyBytes(0x022A, 3);
        image.SetByte(0x022D, 1);
        image.SetByte(0x022F, static_cast<uint8_t>(Rand(rng, 0, 3)));
        image.SetByte(0x0230, Any());
        image.SetByte(0x0231, Any() & 0x1F);
        image.SetByte(0x0232, Any());
        image.SetByte(0x0233, static_cast<uint8_t>(Rand(rng, 0, 1)));
        AnyBytes(0x0234, 5);
        image.SetByte(0x023A, Any());
        image.SetByte(0x023B, Any() & 0x0B);
        AnyBytes(0x023C, 2);
        image.SetByte(0x023E, static_cast<uint8_t>(Rand(rng, 0, 1)));
        AnyBytes(0x0240, 16);
        TextBytes(0x03E0, Text(rng, Rand(rng, 0, 12), 0x21, 0xFE));
    }

    void ScanAndAlarm() {
        AnyBytes(0x03B0, 14);
        AnyBytes(0x03A0, 7);
        AnyBytes(0x03A8, 5);
        image.SetByte(0x03AF, Any());
    }

    // Call IDs in the order the book is kept in (the packer sorts it again).
    void Book() {
        struct Entry {
            QString id;
            QString name;
        };
        std::vector<Entry> entries(kCommBookCount);
        for (Entry& e : entries) {
            e.id = Rand(rng, 0, 2) == 0 ? QString() : Digits(rng, Rand(rng, 1, 5));
            e.name = Text(rng, Rand(rng, 0, 6), 0x21, 0xFE);
        }
        const auto key = [](const QString& id) {
            QString k = id;
            while (k.size() < 5) k.append(QLatin1Char('B'));
            return k.toInt(nullptr, 16);
        };
        std::stable_sort(entries.begin(), entries.end(),
                         [&](const Entry& a, const Entry& b) { return key(a.id) < key(b.id); });
        for (int i = 0; i < kCommBookCount; ++i) {
            TextBytes(0x1980 + 5 * i, entries[i].id);
            image.Fill(0x1C00 + 8 * i, 6, 0x20);
            TextBytes(0x1C00 + 8 * i, entries[i].name);
        }
    }
};

TEST_F(RoundTripTest, UnpackThenPackGivesBackTheImage) {
    for (const char* model : {"RIDANT", "VIROVI"}) {
        for (unsigned seed = 1; seed <= 12; ++seed) {
            SCOPED_TRACE(
                QStringLiteral("%1, seed %2").arg(QLatin1String(model)).arg(seed).toStdString());
            SetUp();
            ModelName = QString::fromLatin1(model);
            Rng rng(seed);
            ImageBuilder b{rng};
            b.Channels(ModelName == QLatin1String("VIROVI"));
            b.Fm();
            b.Am();
            b.Msk();
            b.Dtmf();
            b.TwoTone();
            b.FiveTone();
            b.Options();
            b.ScanAndAlarm();
            b.Book();
            const auto radio = RadioImage;

            GetCommData();
            InitCommData();
            MsgBoxScript script;  // no message expected
            SetCommData();
            ASSERT_TRUE(PackOk);
            // Every byte from 0100h on: the information area is never packed.
            const std::optional<int> diff = FirstDifference(radio, RadioImage, 0x0100);
            EXPECT_EQ(diff, std::nullopt)
                << "first difference at " << Hex(diff.value_or(0)).toStdString() << ": radio "
                << int(radio[diff.value_or(0)]) << ", packed " << int(RadioImage[diff.value_or(0)]);
        }
    }
}

}  // namespace
}  // namespace meridant::test
