// Round trips through the radio image: a known configuration packs to the image that the
// address map gives it and unpacks back; a random valid configuration packed and unpacked comes
// back unchanged (for every band variant and both signalling models), and a random radio
// image unpacked and packed again comes back byte for byte.
#include <algorithm>
#include <map>

#include "codec_fixture.h"
#include "image_layout.h"
#include "model/channel_table.h"
#include "model/comm_book.h"
#include "support/message_box_script.h"

namespace meridant::test {
namespace {

using Rng = std::mt19937;

// Both ends are included, and low must not exceed high. The order of the calls decides which value
// each field gets, so a draw added in the middle changes everything after it for the same seed.
// The standard does not fix how a distribution maps the generator's output, so a seed can give
// other data with another standard library.
int Rand(Rng& rng, int low, int high) { return std::uniform_int_distribution<int>(low, high)(rng); }
bool Coin(Rng& rng) { return Rand(rng, 0, 1) == 1; }

QString Digits(Rng& rng, int count) {
    QString s;
    for (int i = 0; i < count; ++i) s.append(QChar(u'0' + Rand(rng, 0, 9)));
    return s;
}

// Upper case matters, as the texts are later compared with what the unpackers return, and these
// give A to F in capitals.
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
        // A blank at the end could not be told from the blanks that pad a short name, so it would
        // be lost on the way back.
        if (c == ' ' && (i == 0 || i == count - 1)) c = 'x';
        s.append(QChar(static_cast<char16_t>(c)));
    }
    return s;
}

// The text followed by a NUL when it is shorter than its field: the form the unpackers give.
QString WithNul(const QString& s, int field) { return s.size() < field ? s + QChar(0) : s; }

// The last three digits (1 kHz, 100 Hz, 10 Hz) of channel frequencies that come back exactly
// although their 10 Hz digit does not travel: the 6.25 kHz and 12.5 kHz rasters, the thirds of
// 25 kHz, and 100 Hz steps; together they end in every 100 Hz digit.
QString ExactEnding(Rng& rng) {
    // No two endings share their first two digits, because those two are all the reader has to
    // restore the third from: 62 must give 625 and 66 must give 666. An ending added here needs a
    // pair of digits of its own.
    static const char* const kEndings[] = {"000", "010", "125", "250", "333", "375", "040",
                                           "500", "625", "666", "750", "080", "875", "090"};
    return QString::fromLatin1(kEndings[Rand(rng, 0, static_cast<int>(std::size(kEndings)) - 1)]);
}

// A channel frequency (nine digits in 10 Hz) inside the band, with an ending that comes back.
QString ChannelFreq(Rng& rng, int band) {
    // The limits are those of the band variant chosen last, so UseBandVariant must run before any
    // frequency is drawn.
    const int low = static_cast<int>(BandLow[band] * 100);  // in 10 kHz
    const int high = static_cast<int>(BandHigh[band] * 100);
    // The upper limit itself is left out so that the ending cannot pass it. For 480 MHz the
    // largest draw is 47999, padded to 047999, and with the ending 875 it gives 479.99875 MHz.
    return QStringLiteral("%1").arg(Rand(rng, low, high - 1), 6, 10, QLatin1Char('0')) +
           ExactEnding(rng);
}

// ---- A random configuration in the forms that the unpackers give -----------------------

ChannelRec RandomChannel(Rng& rng, int number, bool virovi) {
    ChannelRec c;
    c.Number = static_cast<int16_t>(number);
    c.Stored = 1;
    // The packer does not write scan-skip bit 204, so channel 205 reads the 1 of the start
    // pattern. A 0 here would not come back.
    c.ScanSkip = static_cast<int16_t>(number == 205 ? 1 : Rand(rng, 0, 1));
    c.RxFreq = ChannelFreq(rng, Rand(rng, 0, 1));
    c.TxOffset = Digits(rng, 6) + ExactEnding(rng);
    c.Name = WithNul(Text(rng, Rand(rng, 0, 6), 0x20, 0xFE), 6);
    c.StepIndex = static_cast<int16_t>(Rand(rng, 0, 8));
    c.TxInhibit = static_cast<int16_t>(Rand(rng, 0, 1));
    c.Reverse = static_cast<int16_t>(Rand(rng, 0, 1));
    c.Bandwidth = static_cast<int16_t>(Rand(rng, 0, 3));
    c.EnDcsInverted = static_cast<int16_t>(Rand(rng, 0, 1));
    // The code has nine bits. The low eight travel in a byte of their own and the ninth among the
    // switches, so EnDcsBit8 has to agree with the code: 1A3h gives the byte A3h and bit 1.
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
    // 2 is missing on purpose. Outside the VIROVI model, type 3 travels as the byte 2 and returns
    // as 3, so a 2 in the document would not survive. VIROVI sends the byte unchanged and may use
    // the full range.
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
    // Roughly a quarter of the channels up to 204 are present, which leaves gaps in the numbering.
    for (int n = 1; n <= kMaxChannels; ++n)
        if (Rand(rng, 0, 3) == 0 || n >= 205) numbers.push_back(n);  // VFOs always decode
    // The table is put out of order so that position and number differ. The pack has to go by
    // Number, and the fields the radio does not keep have to be found again by number as well.
    std::shuffle(numbers.begin(), numbers.end(), rng);
    ChannelCount = static_cast<int16_t>(numbers.size());
    for (size_t k = 0; k < numbers.size(); ++k)
        Channels[k] = RandomChannel(rng, numbers[k], virovi);
}

void RandomFiveToneEntry(Rng& rng, FiveToneEntry& e, int codeMax, bool withName) {
    e.Standard = static_cast<uint8_t>(Rand(rng, 0, 255));
    e.CodeLen = static_cast<uint8_t>(Rand(rng, 0, codeMax));
    // The range stays within 30 to 100 because the packer does not send every other value as it
    // is: a duration of 0 would travel as 70.
    e.Duration = static_cast<uint8_t>(Rand(rng, 30, 100));
    e.Code = HexSymbols(rng, e.CodeLen);
    if (withName) {
        const QString name = Text(rng, Rand(rng, 0, 7));
        e.Name = name;  // space-padded: the packer pads with blanks and the reader keeps them
        // An empty name is sent as 00h bytes and not as blanks, so it reads back as a single NUL.
        if (name.isEmpty()) e.Name = QString(QChar(0));
    }
}

// Fills CurData and the channel table with values that survive a pack and an unpack. The ranges
// are therefore part of the test: a wider one can make a section fail or bring back another value.
// Model and band must be set beforehand, and fields not drawn here keep what NewData gave them.
void RandomConfiguration(Rng& rng, bool virovi) {
    RadioData& d = CurData;
    RandomChannels(rng, virovi);

    for (int i = 0; i < kFmRadioChannelCount; ++i) {
        FmRadioChannel& fm = d.FmRadioChannels[i];
        fm.Number = static_cast<int16_t>(i + 1);
        fm.Used = static_cast<int16_t>(Rand(rng, 0, 1));
        // An entry in use needs digits, while one not in use may carry digits or the eight F that
        // stand for four bytes of FFh.
        fm.Freq = fm.Used == 1 || Coin(rng) ? Digits(rng, 8) : QStringLiteral("FFFFFFFF");
        // The FM VFO has no bit in the bitmap, so the reader derives Used from the digits alone
        // and the configuration must do the same.
        if (i == kFmVfoIndex) fm.Used = fm.Freq.Text() == QLatin1String("FFFFFFFF") ? 0 : 1;
    }
    for (auto& am : d.AmChannelFreqs) {
        // The unit is 100 Hz, from 50 to 200 MHz. 1369750 splits into 136 and 9750 and becomes
        // 136.9750; the zero padding keeps three digits before the point and four after it.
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
    // Four decimal digits in two bytes, so 9999 is the largest value that fits; 146 travels as 01h
    // 46h.
    msk.Params.HopFreq = static_cast<int16_t>(Rand(rng, 0, 9999));
    for (MskEntry& e : msk.Entries) {
        e.Valid = static_cast<int16_t>(Rand(rng, 0, 1));
        e.CallType = static_cast<int16_t>(Rand(rng, 0, 255));
        e.IndividualId = HexSymbols(rng, 4);
        e.GroupId = HexSymbols(rng, 4);
        const QString code = Text(rng, Rand(rng, 0, 18), 0x20, 0x7E);
        // The length counts the message without its NUL. At most 18 characters fit, between the
        // six leading bytes of the 32-byte record and the name at offset 24.
        e.MessageLen = static_cast<int16_t>(code.size());
        e.MessageCode = code + QChar(0);
        // MSK texts carry the closing NUL even at full length, unlike the fields built with
        // WithNul.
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
    // A generic lambda, because the remote codes and the longer codes are records of different
    // types. With a field of 24, four symbols get a NUL behind them and 24 symbols do not.
    auto code = [&](auto& rec, int limit, int field) {
        rec.Len = static_cast<int16_t>(Rand(rng, 0, limit));
        rec.Code = WithNul(HexSymbols(rng, rec.Len), field);
    };
    code(dtmf.BotCode, 24, 24);
    code(dtmf.EotCode, 24, 24);
    // Fourteen symbols fill seven bytes, and the eighth holds the count. The longer codes have
    // twelve bytes of symbols, hence 24, with the count behind them.
    code(dtmf.KillCode, 14, 14);
    code(dtmf.StunCode, 14, 14);
    for (auto& c : dtmf.Codes) code(c, 24, 24);

    TwoToneBlock& two = d.SettingsData.TwoTone;
    // Unpacking starts from an empty block, so the fields not drawn below must have their defaults
    // here too.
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
    // The four tones are signed words and use the whole range; -2, for example, travels as FFh
    // FEh.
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
        // A short name needs no NUL, since the field is padded with blanks. Only the empty name
        // has the form of a NUL.
        e.Name = name.isEmpty() ? QString(QChar(0)) : name;
    }

    FiveToneBlock& f = d.SettingsData.FiveTone;
    f.FiveToneFlag0 = static_cast<uint8_t>(Rand(rng, 0, 255));
    f.DecodeResponse = static_cast<uint8_t>(Rand(rng, 0, 255));
    f.Standard = static_cast<uint8_t>(Rand(rng, 0, 14));
    f.OwnIdLen = static_cast<uint8_t>(Rand(rng, 0, 5));
    f.ToneDuration = static_cast<uint8_t>(Rand(rng, 0, 255));
    // The number of digits has to match OwnIdLen, and the NUL follows even after five digits.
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
        // These codes take a whole byte for each symbol, not half of one. Twelve symbols end at
        // offset 14, before the name at offset 16.
        s.CodeLen = static_cast<uint8_t>(Rand(rng, 0, 12));
        s.Code = HexSymbols(rng, s.CodeLen);
        s.Name = Text(rng, Rand(rng, 0, 7), 0x21, 0xFE);
    }
    // BOT and EOT have records of 16 bytes: four leading bytes and twelve for 24 symbols. That
    // leaves no room for a name.
    RandomFiveToneEntry(rng, f.Bot, 24, false);
    RandomFiveToneEntry(rng, f.Eot, 24, false);
    for (FiveToneEntry& e : f.Entries) {
        e.Empty = static_cast<int16_t>(Rand(rng, 0, 1));
        // In the 32-byte list records, 40 symbols take the twenty bytes from offset 4, and the
        // name starts at offset 24. Entries marked empty get contents too, as their bytes travel
        // all the same.
        RandomFiveToneEntry(rng, e, 40, true);
    }

    OptionRec& o = d.SettingsData.Options;
    // The fields are 16 bits wide in the document but have one byte each in the image, so they
    // stay within 0 to 255.
    for (int16_t* w :
         {&o.RadioDisplay, &o.MemoryChannel1, &o.MemoryChannel2, &o.FmChannelIndex, &o.Squelch1,
          &o.Squelch2, &o.KeyTime, &o.Backlight, &o.BacklightColour, &o.Tot, &o.VoxLevel,
          &o.VoxDelay, &o.AutoPowerOff, &o.PowerSave, &o.TailEliminationMode})
        *w = static_cast<int16_t>(Rand(rng, 0, 255));
    // Only 0 and 1 are drawn, since a larger value would run into the bits of the neighbouring
    // switches.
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

    // The entries are drawn without regard to order. The packer sorts the book, which is why the
    // test takes its copy for comparison after packing and not before.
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
                // SetUp comes first because it resets the model to RIDANT and the band to 0; the
                // two lines after it then choose the variant under test.
                SetUp();
                ModelName = QString::fromLatin1(model);
                UseBandVariant(band);
                // The seed differs for each pair of band and seed number but is the same for both
                // models.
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
                // The map puts the shuffled channels in number order, the order in which the
                // reader fills the table. The channels are kept outside CurData, so the copy above
                // does not include them.
                std::map<int, ChannelRec> channels;
                for (int k = 0; k < ChannelCount; ++k) channels[Channels[k].Number] = Channels[k];

                // The read goes into the configuration just packed, which is not cleared first.
                // Fields without a place in the image are expected to keep their values.
                GetCommData();
                // The byte comparison covers the whole record. The ones after it take single
                // parts, so that a failure shows which part differs.
                EXPECT_EQ(ToBytes(CurData), ToBytes(packed));
                EXPECT_EQ(CurData.SettingsData, packed.SettingsData);
                EXPECT_EQ(CurData.Msk, packed.Msk);
                EXPECT_EQ(CurData.CommBook, packed.CommBook);
                // Asserted, not expected, because the loop below steps through the table by this
                // count.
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

// ---- A known configuration and the image the address map gives it ----------------------

// A channel as a read gives it: a new channel of that number, stored, with every field the
// image carries zero or empty but the receive frequency.
ChannelRec KnownChannel(int number, const char* rx) {
    // Starting from a new channel record gives the fields that do not travel the same defaults as
    // a read into an empty table.
    ChannelRec c = NewChannelRec(static_cast<int16_t>(number));
    c.Stored = 1;
    c.RxFreq = rx;
    c.Name = QString(QChar(0));
    // The two bytes of the custom tone are 00h unless a test value is set, so they read as 0,
    // whatever a new channel holds there.
    c.CustomCtcss = 0;
    return c;
}

// A configuration with a value of its own in each field that travels, in the forms the
// unpackers give; every list is empty but for a first and a last entry. Fields that do not
// travel keep the new document's values.
void KnownConfiguration() {
    NewData();
    RadioData& d = CurData;

    ChannelRec ch1 = KnownChannel(1, "043512625");
    ch1.TxOffset = "000500000";
    ch1.StepIndex = 5;
    ch1.TxInhibit = 1;
    ch1.Bandwidth = 1;
    ch1.EnDcsInverted = 1;
    ch1.EnDcsCode = 0x1A3;
    ch1.EnDcsBit8 = 1;
    ch1.OffsetDirection = 1;
    ch1.PowerIndex = 1;
    ch1.DeDcsCode = 0x047;
    ch1.Compander = 1;
    ch1.EnToneType = 2;
    ch1.DeToneType = 1;
    ch1.DtmfCode = 9;
    ch1.EnCtcssIndex = 12;
    ch1.DeCtcssIndex = 51;
    // Under the RIDANT model that SetUp chooses, this type is stored as the byte 2.
    ch1.SignalType = 3;
    ch1.TwoToneCode = 7;
    ch1.FiveToneCode = 33;
    ch1.Name = QStringLiteral("AB") + QChar(0);
    ch1.BusyLock = 2;
    ch1.DtmfPttId = 3;
    ch1.FiveTonePttId = 1;
    ch1.SquelchMode = 1;
    ch1.CustomCtcss = 1318;
    ch1.MskCode = 31;
    ChannelRec ch200 = KnownChannel(200, "014551250");
    ch200.ScanSkip = 1;
    ch200.SignalType = 1;
    ch200.Name = QStringLiteral("CH") + QChar(0);
    ChannelRec pl1 = KnownChannel(201, "043500000");
    pl1.OffsetDirection = 2;
    ChannelRec vfo1 = KnownChannel(205, "000000000");  // its zero record decodes
    vfo1.ScanSkip = 1;                                 // from the fill of bit 204
    ChannelRec vfo2 = KnownChannel(206, "014500000");
    vfo2.SignalType = 4;
    vfo2.MskCode = 5;
    ChannelCount = 0;
    // The channels are entered in ascending number, as the read returns them, so the test can
    // compare the two tables position by position.
    for (const ChannelRec& c : {ch1, ch200, pl1, vfo1, vfo2}) Channels[ChannelCount++] = c;

    for (int i = 0; i < kFmRadioChannelCount; ++i) {
        d.FmRadioChannels[i] = {static_cast<int16_t>(i + 1), 0, "FFFFFFFF"};
    }
    d.FmRadioChannels[0] = {1, 1, "00880000"};
    d.FmRadioChannels[99] = {100, 0, "01080000"};  // not in use, but it carries its digits
    // Index 100 is the FM VFO. Its Used of 1 follows from its digits, as it has no bit of its own.
    d.FmRadioChannels[100] = {101, 1, "00995000"};

    for (auto& am : d.AmChannelFreqs) am = "";
    d.AmChannelFreqs[0] = "118.0000";
    d.AmChannelFreqs[99] = "136.9750";

    MskBlock& msk = d.Msk;
    msk = MskBlock{};
    msk.Params.OwnId = "12AB";
    msk.Params.GroupId = "0C0D";
    msk.Params.TxDelay = 20;
    msk.Params.SideTone = 1;
    msk.Params.PttId = 2;
    msk.Params.DecodeResponse = 3;
    msk.Params.AutoReset = 37;
    msk.Params.HopFreq = 146;
    // Unused entries have records of 00h, which read back as four zeros for an ID and as a lone
    // NUL for a text. They are stated in that form so that the comparison holds for them too.
    for (MskEntry& e : msk.Entries) {
        e.IndividualId = "0000";
        e.GroupId = "0000";
        e.MessageCode = QString(QChar(0));
        e.Name = QString(QChar(0));
    }
    msk.Entries[0] = {1,
                      2,
                      "1234",
                      "5678",
                      6,
                      QStringLiteral("CODE 1") + QChar(0),
                      QStringLiteral("ALPHA") + QChar(0)};
    msk.Entries[31] = {1, 1, "0001", "FFFF", 0, QString(QChar(0)), QStringLiteral("Z") + QChar(0)};

    DtmfBlock& dtmf = d.SettingsData.Dtmf;
    dtmf.Separator = 12;
    dtmf.GroupCode = 255;
    dtmf.DecodeResponse = 2;
    dtmf.PreSendDelay = 0x23;
    dtmf.FirstDigitDelay = 250;
    dtmf.ResetTime = 0x26;
    dtmf.OwnId = "123";
    dtmf.SideTone = 1;
    dtmf.PostSendDelay = 0x2E;
    dtmf.PauseTime = 0x2F;
    dtmf.KillCode = {QStringLiteral("1234") + QChar(0), 4};
    dtmf.StunCode = {QStringLiteral("AF") + QChar(0), 2};
    dtmf.BotCode = {QStringLiteral("123") + QChar(0), 3};
    // 24 symbols fill the field completely, so this is the one code here without a NUL behind it.
    dtmf.EotCode = {"ABCDEF0123456789ABCDEF01", 24};
    for (DtmfCodeRec& code : dtmf.Codes) code = {QString(QChar(0)), 0};
    dtmf.Codes[0] = {QStringLiteral("5555") + QChar(0), 4};
    dtmf.Codes[15] = {QStringLiteral("9") + QChar(0), 1};

    TwoToneBlock& twoTone = d.SettingsData.TwoTone;
    twoTone = TwoToneBlock{};
    // The value 10000 (2710h) appears twice to show both byte orders: as tone 1 it is sent as 10h
    // 27h, and as tone A as 27h 10h.
    twoTone.Params = {10000, 0x1234, 14, 0x0102, 0x0304, 200,  1,    1,
                      10000, 0x0ABC, -2, 0x1357, 0x0A,   0x0B, 0x0C, 0x0D};
    for (TwoToneDecodeEntry& e : twoTone.Entries) e = {1, 0, 0, 0, 0, QString(QChar(0))};
    twoTone.Entries[0] = {0, 0x1122, 0x3344, 0x5566, 0x7788, "TT"};
    twoTone.Entries[31].Tone1Freq = 0x0102;  // empty, but its bytes are written all the same

    FiveToneBlock& five = d.SettingsData.FiveTone;
    // Most of these values equal the low byte of their address plus 30h, such as 5Bh at 032Bh and
    // 65h at 0335h, so a byte in the wrong place can be traced to its field.
    five.FiveToneFlag0 = 0x50;
    five.DecodeResponse = 0x51;
    five.Standard = 14;
    five.OwnIdLen = 5;
    five.ToneDuration = 0x54;
    five.OwnId = QStringLiteral("12345") + QChar(0);
    five.DelaySetting1 = 0x5B;
    five.DelaySetting2 = 0x5C;
    five.PauseSetting = 0x5D;
    five.TimeSetting1 = 0x5E;
    five.FirstDigitDelay = 0x5F;
    five.SideTone = 0x60;
    five.Separator = 0x61;
    five.PauseCode = 0x62;
    five.PauseTime = 0x63;
    five.PostPauseDelay = 0x65;
    d.FiveToneDecodeTime = 0x64;
    const auto code = [](FiveToneEntry& e, int standard, int length, int duration,
                         const char* digits) {
        e.Standard = static_cast<uint8_t>(standard);
        e.CodeLen = static_cast<uint8_t>(length);
        e.Duration = static_cast<uint8_t>(duration);
        e.Code = digits;
    };
    // Five symbols show the odd case: the last half byte is filled with E, giving 12h 34h 5Eh.
    code(five.Bot, 3, 5, 40, "12345");
    code(five.Eot, 4, 0, 100, "");
    for (FiveToneSpecial& s : five.Special) s = {0, 0, 0, "", ""};
    five.Special[0] = {3, 1, 3, "A1F", "KILL"};
    five.Special[7] = {5, 0, 12, "0123456789AB", ""};
    for (FiveToneEntry& e : five.Entries) {
        e.Empty = 1;
        code(e, 0, 0, 70, "");  // the duration 0 of an unused entry would travel as 70
        e.Name = QString(QChar(0));
    }
    five.Entries[0].Empty = 0;
    code(five.Entries[0], 2, 5, 30, "12345");
    five.Entries[0].Name = "AB";
    five.Entries[99].Empty = 0;
    // This is the longest code, 40 symbols, in the last entry, so the code, the name behind it and
    // the end of the list are tested together.
    code(five.Entries[99], 1, 40, 100, "0123456789ABCDEF0123456789ABCDEF01234567");
    five.Entries[99].Name = "XYZ1234";

    OptionRec& o = d.SettingsData.Options;
    o.DisplayMode = o.Display1 = o.Display2 = o.SubUnitDisplay = 1;  // sent fixed
    o.ScanTime = 3;
    o.TbstFreq = 0;
    // From here the plain option values equal the low byte of their own address, 23h at 0223h and
    // 32h at 0232h. A failure message that names an address and a value therefore tells which
    // field went astray.
    o.RadioDisplay = 0x23;
    o.MemoryChannel1 = 0x24;
    o.MemoryChannel2 = 0x25;
    o.FmChannelIndex = 0x26;
    o.Squelch1 = 0x27;
    o.Squelch2 = 0x28;
    o.KeyTime = 0x2A;
    o.Backlight = 0x2B;
    o.BacklightColour = 0x2C;
    d.Pf1Function = 3;
    // The switches alternate so that neighbouring bits differ. At 0230h the sum is 1 + 4 + 16 + 64
    // = 55h, and AM with SW gives 2 + 8 = 0Ah at 0231h.
    o.SqlKey = 1;
    o.TailElimination = 0;
    o.FullBand = 1;
    dtmf.AniMode = 0;
    d.RadioOn = 1;
    o.MainSelect = 0;
    o.AlarmOn = 1;
    o.VoicePrompt = 0;
    o.HiddenList = 0;
    d.AmEnabled = 1;
    d.FmEnabled = 0;
    d.SwEnabled = 1;
    d.LwEnabled = 0;
    o.Tot = 0x32;
    d.VoxEnabled = 1;
    o.VoxLevel = 0x34;
    o.VoxDelay = 0x35;
    o.AutoPowerOff = 0x36;
    dtmf.SendTimeIndex = 0x37;
    o.PowerSave = 0x38;
    o.TailEliminationMode = 0x3A;
    o.FunctionOperation = 1;
    o.InternalOperation = 1;
    o.KeyInitialise = 0;
    d.PriorityChannel = 0x3C;
    d.UhfCtcssSelect = 1;
    KeyRec& k = d.Keys;
    k.LongPressTime = 0x3D;
    int16_t key = 0x40;
    // The list follows the order of the bytes in the image, so the sixteen keys get 40h to 4Fh at
    // 0240h to 024Fh.
    for (int16_t* w : {&k.Pf1Short, &k.Pf1Long, &k.Pf2Short, &k.Pf2Long, &k.KeyAShort, &k.KeyALong,
                       &k.KeyBShort, &k.KeyBLong, &k.KeyCShort, &k.KeyCLong, &k.KeyDShort,
                       &k.KeyDLong, &k.PttPowerOn, &k.Pf1PowerOn, &k.Pf2PowerOn, &k.AlarmPowerOn})
        *w = key++;
    o.PowerOnText = QStringLiteral("HELLO") + QChar(0);

    d.SettingsData.Scan = {0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37,
                           0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E};
    d.SettingsData.Alarm = {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C};
    d.RxAlarmTime = 0x4D;

    // In call-ID order, as the packer leaves the book: an empty ID sorts last.
    for (int i = 0; i < kCommBookCount; ++i) {
        d.CommBook[i] = {static_cast<int16_t>(i), QString(QChar(0)), QString(QChar(0))};
    }
    // The order is not numeric. Short IDs are filled up with the digit B and compared as
    // hexadecimal numbers: 100BB, 2BBBB, 54321, and BBBBB for an empty ID.
    d.CommBook[0] = {0, QStringLiteral("100") + QChar(0), QStringLiteral("BOB") + QChar(0)};
    d.CommBook[1] = {1, QStringLiteral("2") + QChar(0), QStringLiteral("AL") + QChar(0)};
    d.CommBook[2] = {2, "54321", "CAROLE"};
}

// The image of the known configuration, written from the address map and the sections'
// record tables: the start pattern with the configuration's bytes over it.
std::array<uint8_t, kRadioImageSize> KnownImage() {
    // Written out by hand without calling the packers, so an error in them cannot hide in the
    // expected bytes.
    std::array<uint8_t, kRadioImageSize> image{};
    const auto fill = [&](int first, int last, uint8_t value) {
        for (int a = first; a <= last; ++a) image[a] = value;
    };
    const auto put = [&](int address, const Bytes& bytes) {
        for (size_t i = 0; i < bytes.size(); ++i) image[address + i] = bytes[i];
    };
    fill(0x0100, 0x015F, 0xFF);  // channel, scan-skip and AM bitmaps
    fill(0x0260, 0x026F, 0xFF);  // FM bitmap
    fill(0x0380, 0x039F, 0xFF);  // 2-tone, MSK and 5-tone bitmaps

    // Channels: stored bits of 1, 200 and PL1 (bit 200) cleared, scan-skip bits of 1 and PL1.
    put(0x0100, {0xFE});
    // Bit n - 1 belongs to channel n, lowest bit first. Channel 200 has bit 199, which is bit 7 of
    // byte 24, so 0118h becomes 7Fh. PL1 with bit 200 opens the next byte.
    put(0x0118, {0x7F});
    put(0x0119, {0xFE});
    // The scan-skip bit equals the ScanSkip value. Channel 200 has 1 there, so its byte 0138h
    // keeps the FFh and needs no line here.
    put(0x0120, {0xFE});
    put(0x0139, {0xFE});
    put(0x2000, {0x04, 0x35, 0x12, 0x62,  // receive 435.12625 MHz, eight digits
                 0x00, 0x05, 0x00, 0x00,  // offset 5 MHz
                 0x05,                    // step
                 0x35,  // inhibit 1, bandwidth 1 x4, inverted 1 x16, DCS bit 8 x32
                 0x46,  // direction minus as 2, power 1 x4, compander 1 x64
                 0x96,  // encode type 2, decode type 1 x4, DTMF code 9 x16
                 0x0C, 0x33, 0xA3, 0x47,              // CTCSS indexes, DCS low bytes
                 0x02,                                // 5-tone signalling travels as 2
                 0x07, 0x21,                          // 2-tone and 5-tone codes
                 0x41, 0x42, 0x20, 0x20, 0x20, 0x20,  // name AB
                 0x02, 0x13, 0x01,                    // busy lock, PTT-IDs 3 and 1 x16, squelch
                 0x26, 0x05,                          // custom tone 131.8 Hz, low byte first
                 0x1F, 0x00});                        // MSK code, unused byte
    // The record of channel n starts at 2000h + 32 x (n - 1), for channel 200 at 2000h + 18E0h.
    // The ninth digit of 014551250 is dropped.
    put(0x38E0, {0x01, 0x45, 0x51, 0x25});            // channel 200
    put(0x38E0 + 16, {0x01});
    put(0x38E0 + 19, {0x43, 0x48, 0x20, 0x20, 0x20, 0x20});
    // PL1 and the VFOs have their records in the area from 0180h, away from the numbered channels.
    // VFO1 has no line, as its record is 00h throughout.
    put(0x0180, {0x04, 0x35, 0x00, 0x00});  // PL1
    put(0x0180 + 10, {0x03});               // direction plus as 3
    put(0x01E0, {0x01, 0x45, 0x00, 0x00});  // VFO2
    put(0x01E0 + 16, {0x04});
    put(0x01E0 + 30, {0x05});

    // FM list: entry i at 0610h + 4i, the FM VFO at 0600h; entries without digits are FFh x4.
    for (int i = 0; i < 100; ++i) put(0x0610 + 4 * i, {0xFF, 0xFF, 0xFF, 0xFF});
    // Only entry 0 clears its bit. Entry 99 is not in use and leaves its bit set, although its
    // digits are written below.
    put(0x0260, {0xFE});
    put(0x0610, {0x00, 0x88, 0x00, 0x00});
    put(0x0610 + 4 * 99, {0x01, 0x08, 0x00, 0x00});
    put(0x0600, {0x00, 0x99, 0x50, 0x00});

    // AM list: entry i at 3900h + 4i, bit i at 0140h.
    for (int i = 0; i < 100; ++i) put(0x3900 + 4 * i, {0xFF, 0xFF, 0xFF, 0xFF});
    put(0x0140, {0xFE});
    // Bit 99 is bit 3 of byte 12, so 014Ch becomes FFh - 08h = F7h.
    put(0x014C, {0xF7});
    put(0x3900, {0x01, 0x18, 0x00, 0x00});
    put(0x3900 + 4 * 99, {0x01, 0x36, 0x97, 0x50});

    // MSK: settings, entries 0 and 31 of 32 bytes from 3B00h, their bits at 0384h.
    put(0x0170, {0x12, 0xAB, 0x0C, 0x0D, 0x14, 0x01, 0x02, 0x03, 0x25});
    put(0x017E, {0x01, 0x46});
    put(0x0384, {0xFE});
    // Entry 31 has the top bit of the fourth bitmap byte, hence 7Fh.
    put(0x0387, {0x7F});
    // Call type, the two IDs with two symbols to a byte, the length 6 and then the message text.
    // The unused rest of the text stays 00h, and so does the rest of the name.
    put(0x3B00, {0x02, 0x12, 0x34, 0x56, 0x78, 0x06, 0x43, 0x4F, 0x44, 0x45, 0x20, 0x31});
    put(0x3B00 + 24, {0x41, 0x4C, 0x50, 0x48, 0x41});
    put(0x3B00 + 32 * 31, {0x01, 0x00, 0x01, 0xFF, 0xFF});
    put(0x3B00 + 32 * 31 + 24, {0x5A});

    // DTMF settings, own ID, remote codes, BOT, EOT and codes 0 and 15.
    put(0x02E0, {0x0C, 0xFF, 0x02, 0x23, 0xFA, 0x26, 0x03, 0x01, 0x02, 0x03});
    put(0x02ED, {0x01, 0x2E, 0x2F});
    put(0x02F0, {0x12, 0x34});
    put(0x02F7, {0x04});
    put(0x02F8, {0xAF});
    put(0x02FF, {0x02});
    // An odd DTMF code ends with a 0 in the last half byte, so the count 3 in 034Ch is what tells
    // 123 from 1230.
    put(0x0340, {0x12, 0x30});
    put(0x034C, {0x03});
    put(0x0350, {0xAB, 0xCD, 0xEF, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x01, 0x18});
    put(0x0400, {0x55, 0x55});
    put(0x0400 + 12, {0x04});
    put(0x0400 + 16 * 15, {0x90});
    put(0x0400 + 16 * 15 + 12, {0x01});

    // 2-tone settings (tone 1, tone 2 and the dividers low byte first, tones A-D high byte
    // first) and entries 0 and 31 of 16 bytes from 0B00h.
    put(0x0300, {0x10, 0x27, 0x34, 0x12, 0x02, 0x01, 0x04, 0x03, 0x01, 0x0A, 0x0B, 0x0C,
                 0x0D, 0xC8, 0x01, 0x0E, 0x27, 0x10, 0x0A, 0xBC, 0xFF, 0xFE, 0x13, 0x57});
    put(0x0380, {0xFE});
    // The four words are sent low byte first: dividers, then frequencies. The name is filled with
    // blanks up to seven bytes, and the last byte of the record is left at 00h.
    put(0x0B00, {0x22, 0x11, 0x44, 0x33, 0x66, 0x55, 0x88, 0x77, 0x54, 0x54, 0x20, 0x20, 0x20, 0x20,
                 0x20, 0x00});
    // Only the frequency bytes at offset 4 differ from 00h. The bit of entry 31 stays set in the
    // bitmap, since the entry is marked empty.
    put(0x0B00 + 16 * 31 + 4, {0x02, 0x01});

    // 5-tone settings, BOT, EOT, information codes 0 and 7, list entries 0 and 99 (every
    // other entry carries the duration 70).
    put(0x0320, {0x50, 0x51, 0x0E, 0x05, 0x54, 0x01, 0x02, 0x03, 0x04, 0x05, 0x00,
                 0x5B, 0x5C, 0x5D, 0x5E, 0x5F, 0x60, 0x61, 0x62, 0x63, 0x64, 0x65});
    // The record reads: unused byte, standard 3, length 5, duration 28h = 40, then the symbols
    // with E as filler.
    put(0x0360, {0x00, 0x03, 0x05, 0x28, 0x12, 0x34, 0x5E});
    put(0x0370, {0x00, 0x04, 0x00, 0x64});
    // Function, response and length, then one symbol to a byte: A1F becomes 0Ah 01h 0Fh.
    put(0x0500, {0x03, 0x01, 0x03, 0x0A, 0x01, 0x0F});
    put(0x0500 + 16, {0x4B, 0x49, 0x4C, 0x4C});
    put(0x0500 + 32 * 7,
        {0x05, 0x00, 0x0C, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B});
    for (int i = 0; i < 100; ++i) put(0x0D00 + 32 * i + 3, {0x46});
    put(0x0390, {0xFE});
    put(0x039C, {0xF7});
    put(0x0D00, {0x00, 0x02, 0x05, 0x1E, 0x12, 0x34, 0x5E});
    put(0x0D00 + 24, {0x41, 0x42, 0x20, 0x20, 0x20, 0x20, 0x20});
    // The full record takes 31 bytes: four leading ones, twenty with the 40 symbols and seven of
    // name. A code byte too many would overwrite the name.
    put(0x0D00 + 32 * 99, {0x00, 0x01, 0x28, 0x64, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD,
                           0xEF, 0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF, 0x01, 0x23,
                           0x45, 0x67, 0x58, 0x59, 0x5A, 0x31, 0x32, 0x33, 0x34});

    // Options (display, scan-time, sub-unit and TBST bytes fixed), keys and power-on text.
    put(0x0220, {0x01, 0x01, 0x01, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x03, 0x2A, 0x2B, 0x2C, 0x01,
                 0x00, 0x03});
    put(0x0230, {0x55, 0x0A, 0x32, 0x01, 0x34, 0x35, 0x36, 0x37, 0x38, 0x00, 0x3A, 0x03, 0x3C, 0x3D,
                 0x01, 0x00});
    put(0x0240, {0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x4D,
                 0x4E, 0x4F});
    put(0x03E0, {0x48, 0x45, 0x4C, 0x4C, 0x4F});

    // Scan and alarm blocks; 03A7h, 03ADh and 03AEh keep the fill.
    put(0x03B0,
        {0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E});
    // The twelve alarm values step over 03A7h, and 4Dh in the last byte is RxAlarmTime.
    put(0x03A0, {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x00, 0x48, 0x49, 0x4A, 0x4B, 0x4C, 0x00,
                 0x00, 0x4D});

    // Communication book: call IDs of 5 bytes from 1980h, names of 8 from 1C00h; an empty
    // name is six blanks.
    for (int i = 0; i < 128; ++i) put(0x1C00 + 8 * i, {0x20, 0x20, 0x20, 0x20, 0x20, 0x20});
    // A short ID is followed by 00h up to five bytes. 54321 fills its field and has no terminator,
    // so the reader has to stop at the field length.
    put(0x1980, {0x31, 0x30, 0x30, 0x00, 0x00, 0x32, 0x00, 0x00, 0x00, 0x00,  //
                 0x35, 0x34, 0x33, 0x32, 0x31});
    // Names are filled with blanks to six bytes, and the last two bytes of each 8-byte slot stay
    // 00h.
    put(0x1C00, {0x42, 0x4F, 0x42, 0x20, 0x20, 0x20, 0x00, 0x00,  //
                 0x41, 0x4C, 0x20, 0x20, 0x20, 0x20, 0x00, 0x00,  //
                 0x43, 0x41, 0x52, 0x4F, 0x4C, 0x45});
    return image;
}

// Every offset of the address map at once: the known configuration packs to exactly the
// stated image, and that image unpacks into a new document as exactly that configuration.
TEST_F(RoundTripTest, KnownConfigurationPacksToTheStatedImageAndBack) {
    KnownConfiguration();
    const RadioData known = CurData;
    // The channel table is a global apart from CurData, and the second half of the test empties
    // it, so it needs a copy of its own.
    const std::vector<ChannelRec> knownChannels(Channels.begin(), Channels.begin() + ChannelCount);
    const auto expected = KnownImage();

    MsgBoxScript script;  // no message expected
    SetCommData();
    ASSERT_TRUE(PackOk);
    // Only the first difference is reported, with its address and both bytes. The fallback address
    // 0 merely keeps the message expressions valid when the images are equal.
    const std::optional<int> diff = FirstDifference(expected, RadioImage);
    EXPECT_EQ(diff, std::nullopt) << "first difference at " << Hex(diff.value_or(0)).toStdString()
                                  << ": stated " << int(expected[diff.value_or(0)]) << ", packed "
                                  << int(RadioImage[diff.value_or(0)]);
    EXPECT_EQ(ToBytes(CurData), ToBytes(known));  // the book was in order already

    NewData();
    // With no channel left in the table, fields that do not travel cannot be taken over from an
    // old record and must come from a new one.
    ChannelCount = 0;
    // The read starts from the stated image, not from the packed one, so it is tested
    // independently of the packer.
    RadioImage = expected;
    GetCommData();
    EXPECT_EQ(CurData.SettingsData, known.SettingsData);
    EXPECT_EQ(CurData.Msk, known.Msk);
    EXPECT_EQ(CurData.CommBook, known.CommBook);
    EXPECT_EQ(ToBytes(CurData), ToBytes(known));
    ASSERT_EQ(ChannelCount, static_cast<int>(knownChannels.size()));
    for (size_t k = 0; k < knownChannels.size(); ++k) {
        SCOPED_TRACE(knownChannels[k].Number);
        EXPECT_EQ(Channels[k], knownChannels[k]);
    }
}

// ---- A random radio image in the forms that the packers give ----------------------------

struct ImageBuilder {
    // Held by reference, so the sections draw from one stream, and the order in which the test
    // calls them is part of what a seed means.
    Rng& rng;
    // A view of the global image: the methods write straight into RadioImage. They rely on the
    // start pattern already being there, since bits and bytes they pass over must keep its values,
    // as they do in a pack.
    ByteView image = RadioImageView();

    uint8_t Any() { return static_cast<uint8_t>(Rand(rng, 0, 255)); }
    void AnyBytes(int address, int count) {
        for (int i = 0; i < count; ++i) image.SetByte(address + i, Any());
    }
    // Two decimal digits are read as one hexadecimal number, so the text 35 becomes the byte 35h.
    // The digit count must be even, as an odd last digit would be left out.
    void BcdDigits(int address, int digits) {
        const QString d = Digits(rng, digits);
        for (int j = 0; j < digits / 2; ++j)
            image.SetByte(address + j, static_cast<uint8_t>(d.mid(2 * j, 2).toInt(nullptr, 16)));
    }
    void PutBytes(int address, const QByteArray& bytes) {
        for (int i = 0; i < bytes.size(); ++i)
            image.SetByte(address + i, static_cast<uint8_t>(bytes.at(i)));
    }
    void TextBytes(int address, const QString& text) { PutBytes(address, text.toLatin1()); }
    // Symbols two a byte; an odd count ends with `pad` in the last low nibble.
    void Nibbles(int address, int count, int pad) {
        // The count is rounded up to whole bytes. Five symbols take three bytes, and in the third
        // only the high half is a symbol while the low half is the filler. A count of 0 writes
        // nothing.
        for (int j = 0; j < (count + 1) / 2; ++j) {
            const int high = Rand(rng, 0, 15);
            const int low = 2 * j + 1 < count ? Rand(rng, 0, 15) : pad;
            image.SetByte(address + j, static_cast<uint8_t>(high * 16 + low));
        }
    }
    void Name(int address, int length, uint8_t pad) {
        const QString name = Text(rng, Rand(rng, 0, length), 0x21, 0xFE);
        // The packers send an empty name as 00h bytes and pad only a name that has characters, so
        // blanks throughout would not come back the same.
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
            // An absent channel keeps its set bit and its record of 00h, which is what a pack
            // leaves for it too.
            if (!present) continue;
            // Only channels up to 204 have bits to write. The two VFOs have a record but no entry
            // in the bitmaps.
            if (n <= 204) {
                image.SetBit(0x0100, n - 1, false);
                image.SetBit(0x0120, n - 1, Coin(rng));
            }
            const int a = ChannelRecordAddress(n);
            // All eight digits can be random here, without the special endings, because the digit
            // that does not travel is not in the image.
            BcdDigits(a, 8);
            BcdDigits(a + 4, 8);
            image.SetByte(a + 8, Any());
            // The two top bits carry no field. The packer leaves them 0, so a 1 there would be
            // lost.
            image.SetByte(a + 9, Any() & 0x3F);
            // The direction is coded as 0 for none, 2 for minus and 3 for plus. The code 1 is not
            // one the packer sends, so it is left out, and the mask 7Ch clears bit 7 for the same
            // reason.
            const uint8_t directions[] = {0, 2, 3};
            image.SetByte(a + 10, (Any() & 0x7C) | directions[Rand(rng, 0, 2)]);
            AnyBytes(a + 11, 5);
            uint8_t signal = Any();
            // For models other than VIROVI the packer sends signalling type 3 as 2, so the byte 3
            // is not a form it gives.
            if (!virovi && signal == 3) signal = 2;
            image.SetByte(a + 16, signal);
            AnyBytes(a + 17, 2);
            Name(a + 19, 6, 0x20);
            AnyBytes(a + 25, 3);
            // The upper half of the word range is left out because the channel holds the custom
            // tone in a signed 16-bit field.
            image.SetWordLE(a + 28, static_cast<uint16_t>(Rand(rng, 0, 32767)));
            image.SetByte(a + 30, Any());
        }
    }

    void Fm() {
        for (int i = 0; i <= 100; ++i) {
            const int a = i == 100 ? 0x0600 : 0x0610 + 4 * i;
            // An entry takes one of three forms: in use with digits, not in use with digits, or
            // not in use with four bytes of FFh. The VFO at index 100 has no bit and so takes one
            // of the last two.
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
                // An empty AM entry has FFh in its four bytes and leaves its bit set; one in use
                // clears the bit and has digits. Other than in the FM list, no entry has digits
                // without being in use.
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
        // Any byte would not do here: the word holds four decimal digits, and a half byte above 9
        // would have no number to return from.
        BcdDigits(0x017E, 4);
        AnyBytes(0x0384, 4);
        for (int i = 0; i < 32; ++i) {
            const int a = 0x3B00 + 32 * i;
            AnyBytes(a, 5);
            const QString code = Text(rng, Rand(rng, 0, 18), 0x20, 0x7E);
            // The stated length has to match the text written behind it. The rest of the field
            // stays at 00h from the start pattern, just as the packer leaves it.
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
        // The own ID has a fixed length of three digits, so the count is not random.
        image.SetByte(0x02E6, 3);
        for (int k = 0; k < 3; ++k)
            image.SetByte(0x02E7 + k, static_cast<uint8_t>(Rand(rng, 0, 9)));
        AnyBytes(0x02ED, 3);
        auto code = [&](int address, int countAddress, int limit) {
            const int n = Rand(rng, 0, limit);
            image.SetByte(countAddress, static_cast<uint8_t>(n));
            // The filler is 0, as the packer writes it after an odd number of DTMF symbols.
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
        // Must follow the random fill, as it replaces one of those 24 bytes by a value within the
        // range of the sequence setting.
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
        // 5-tone codes are filled with E where DTMF codes have 0. The byte at offset 0 is passed
        // over and stays 00h, as in the packed records.
        Nibbles(a + 4, n, 0xE);
        if (withName) Name(a + 24, 7, 0x20);
    }

    void FiveTone() {
        AnyBytes(0x0320, 3);
        const int idLength = Rand(rng, 0, 5);
        image.SetByte(0x0323, static_cast<uint8_t>(idLength));
        image.SetByte(0x0324, Any());
        // Digits beyond the chosen length are left at 00h. A random byte there would not come
        // back, since the reader goes by the length.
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
            // The bit is drawn independently of the contents, because entries marked empty are
            // packed with their bytes as well.
            image.SetBit(0x0390, i, Coin(rng));
            FiveToneEntry(0x0D00 + 32 * i, 40, true);
        }
    }

    void Options() {
        // The constants of this area have to be written as the packer sends them, here and at
        // 0229h and 022Dh. The bytes 022Eh, 0239h and 023Fh are constants too and already have
        // their 00h from the start pattern.
        PutBytes(0x0220, QByteArray("\x01\x01\x01", 3));
        AnyBytes(0x0223, 6);
        image.SetByte(0x0229, 3);
        AnyBytes(0x022A, 3);
        image.SetByte(0x022D, 1);
        image.SetByte(0x022F, static_cast<uint8_t>(Rand(rng, 0, 3)));
        image.SetByte(0x0230, Any());
        // Five switches with the weights 1 to 16 use this byte; the three spare bits must be 0 to
        // come back.
        image.SetByte(0x0231, Any() & 0x1F);
        image.SetByte(0x0232, Any());
        image.SetByte(0x0233, static_cast<uint8_t>(Rand(rng, 0, 1)));
        AnyBytes(0x0234, 5);
        image.SetByte(0x023A, Any());
        // Only the weights 1, 2 and 8 belong to a switch here, together 0Bh, so bit 2 and the
        // upper half are masked out.
        image.SetByte(0x023B, Any() & 0x0B);
        AnyBytes(0x023C, 2);
        image.SetByte(0x023E, static_cast<uint8_t>(Rand(rng, 0, 1)));
        AnyBytes(0x0240, 16);
        TextBytes(0x03E0, Text(rng, Rand(rng, 0, 12), 0x21, 0xFE));
    }

    void ScanAndAlarm() {
        AnyBytes(0x03B0, 14);
        // Seven bytes, then five from 03A8h and the one at 03AFh: the bytes 03A7h, 03ADh and 03AEh
        // are stepped over because the packer leaves them at 00h.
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
        // The ID is filled up to five places with B and read as a hexadecimal number. So 25
        // (25BBB) comes before 2 (2BBBB), and an empty ID (BBBBB) comes after every ID made of
        // digits.
        const auto key = [](const QString& id) {
            QString k = id;
            while (k.size() < 5) k.append(QLatin1Char('B'));
            return k.toInt(nullptr, 16);
        };
        // A stable sort keeps entries with equal IDs, such as the many empty ones, in the order
        // they were drawn. Their names differ, so another order among them would change the name
        // bytes.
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
            // Each round needs the start pattern again, because the builder writes only over the
            // places it uses.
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
            // The copy has to be taken now, since the same global image is reset and packed anew
            // below.
            const auto radio = RadioImage;

            GetCommData();
            // Puts the start pattern back after the read. Without it, a byte the packer failed to
            // write would still hold the radio's value and the comparison would pass.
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

// An erased radio holds FFh everywhere: every DTMF count is above its limit and reads as 0, so
// the codes come back empty and a write sends counts of 0 and no symbols.
TEST_F(RoundTripTest, ErasedRadioGivesEmptyDtmfCodesAndWritesCountsOfZero) {
    RadioImage.fill(0xFF);
    GetCommData();
    const DtmfBlock& d = CurData.SettingsData.Dtmf;
    // The short and the long codes are records of different types, so length and text are gathered
    // as pairs and checked in one loop.
    std::vector<std::pair<int, QString>> codes;
    for (const DtmfCodeRec& c : d.Codes) codes.emplace_back(c.Len, c.Code.Trimmed());
    for (const DtmfCodeRec* c : {&d.BotCode, &d.EotCode})
        codes.emplace_back(c->Len, c->Code.Trimmed());
    for (const DtmfRemoteCodeRec* c : {&d.KillCode, &d.StunCode})
        codes.emplace_back(c->Len, c->Code.Trimmed());
    // Sixteen list codes, BOT and EOT, kill and stun; the count makes sure that the loop below has
    // something to check.
    ASSERT_EQ(codes.size(), 20u);
    for (const auto& [len, text] : codes) {
        EXPECT_EQ(len, 0);
        EXPECT_EQ(text, QString());
    }

    // The FFh bytes have to go before the write, so that the zeros checked at the end can only
    // come from the start pattern and the packer.
    InitCommData();
    MsgBoxScript script;  // no message expected
    SetCommData();
    // The whole pack has to succeed, so the other sections too must turn what they read from FFh
    // into values that can be sent.
    ASSERT_TRUE(PackOk);
    EXPECT_EQ(ImageBytes(0x02F0, 16), Bytes(16, 0x00));    // kill and stun with their counts
    EXPECT_EQ(ImageBytes(0x0340, 32), Bytes(32, 0x00));    // BOT and EOT with their counts
    EXPECT_EQ(ImageBytes(0x0400, 256), Bytes(256, 0x00));  // the 16 codes with their counts
}

}  // namespace
}  // namespace meridant::test
