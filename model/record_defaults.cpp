/*
 * Fills the global records with default values and supplies helpers for codes and channels. The
 * default setters write straight into CurData, or into RadioInfo for the embedded information, and
 * some leave names or reserved words as they were, so a full reset needs CurData blanked first, as
 * NewData does. Those run by InitDefaultData set separate fields, so their order does not matter
 * there. AppendChannel adds to the shared Channels table and raises ChannelCount, which lies
 * inside CurData, so blanking CurData also drops the count.
 */
#include "model/record_defaults.h"

#include "model/value_texts.h"
#include "platform/numbers.h"

namespace meridant {

namespace {

const QString kEmpty;  // assigned to a fixed text: NUL followed by blanks

// The default decode entry 0 and settings of 2-tone: 321.7 Hz and 928.1 Hz with their dividers.
constexpr uint16_t kTone1Freq = 0x0C91;
constexpr uint16_t kTone2Freq = 0x2441;
// Frequency times divider is about 4.8 million in both pairs: 321.7 x 14920 = 4799764 and 928.1 x
// 5172 = 4800133. A changed frequency therefore needs a new divider.
constexpr uint16_t kTone1Divider = 0x3A48;
constexpr uint16_t kTone2Divider = 0x1434;

// Tone frequencies (0.1 Hz) of the user-defined 5-tone standard, symbols 0..F: ZVEI1.
constexpr std::array<int16_t, kFiveToneUserToneCount> kZvei1Tones = {
    24000, 10600, 11600, 12700, 14000, 15300, 16700, 18300,
    20000, 22000, 28000, 8100,  9700,  8850,  26000, 9300};

// Accepts both letter cases and returns -1 for anything else, which BumpLastSymbol takes as its
// signal to leave the code alone.
int HexValue(QChar c) {
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9') return u - u'0';
    if (u >= u'A' && u <= u'F') return u - u'A' + 10;
    if (u >= u'a' && u <= u'f') return u - u'a' + 10;
    return -1;
}

// The symbol after the last one of `code` when its last symbol is a hexadecimal digit.
bool BumpLastSymbol(QString& code) {
    if (code.isEmpty()) return false;
    const int d = HexValue(code.back());
    if (d < 0) return false;
    // The modulo wraps F to 0, and the result is an upper-case digit even for lower-case input:
    // "1a" becomes "1B".
    code.back() = QChar(u"0123456789ABCDEF"[(d + 1) % 16]);
    return true;
}

}  // namespace

void InitDtmfDefaults() {
    DtmfBlock& d = CurData.SettingsData.Dtmf;
    // The code texts are filled with blanks and their separate lengths set to 0; both have to be
    // reset, since the length is not derived from the text here.
    const QString blanks24(24, QLatin1Char(' '));
    const QString blanks14(14, QLatin1Char(' '));
    for (DtmfCodeRec& code : d.Codes) {
        code.Code = blanks24;
        code.Len = 0;
    }
    d.BotCode.Code = blanks24;
    d.BotCode.Len = 0;
    d.EotCode.Code = blanks24;
    d.EotCode.Len = 0;
    d.KillCode.Code = blanks14;
    d.KillCode.Len = 0;
    d.StunCode.Code = blanks14;
    d.StunCode.Len = 0;
    d.AniMode = 0;
    d.SendTimeIndex = 1;
    d.PttIdMode = 3;
    d.OwnId = "000";
    d.Separator = 14;
    d.GroupCode = 10;
    d.DecodeResponse = 0;
    d.FirstDigitDelay = 20;
    d.PreSendDelay = 20;
    d.ResetTime = 0;
    d.PostSendDelay = 20;
    d.PauseTime = 10;
    d.SideTone = 0;
}

void InitTwoToneDefaults() {
    TwoToneSettings& p = CurData.SettingsData.TwoTone.Params;
    p.Tone1Freq = kTone1Freq;
    p.Tone2Freq = kTone2Freq;
    p.Sequence = 0;
    p.Tone1Divider = kTone1Divider;
    p.Tone2Divider = kTone2Divider;
    p.DelayIndex = 0;
    p.DecodeResponse = 0;
    p.SideTone = 0;
    // The same two tones as above in decimal, in units of 0.1 Hz: 0x0C91 is 3217, or 321.7 Hz, and
    // 0x2441 is 9281. Change both forms together.
    p.ToneA = 3217;
    p.ToneB = 9281;
    p.ToneC = 6265;
    p.ToneD = 20438;
    p.Duration1 = 5;
    p.Duration2 = 5;
    p.Duration3 = 10;
    p.TimeIndex = 0;
}

// Besides the 5-tone block this sets the 2-tone decode list, which InitTwoToneDefaults leaves out.
// Bot and Eot are not touched here, so they keep whatever CurData held before the call.
void InitFiveToneDefaults() {
    FiveToneBlock& f = CurData.SettingsData.FiveTone;
    f.FiveToneFlag0 = 0;
    f.DecodeResponse = 0;
    f.Standard = 0;
    f.OwnIdLen = 0;
    f.ToneDuration = 70;
    f.OwnId = kEmpty;
    f.TimeSetting1 = 0;
    f.DelaySetting1 = 20;
    f.DelaySetting2 = 20;
    f.PauseSetting = 10;
    f.FirstDigitDelay = 20;
    f.PauseTime = 20;
    f.PauseCode = 0;
    f.PostPauseDelay = 20;
    f.SideTone = 0;
    f.Separator = 13;
    for (FiveToneSpecial& s : f.Special) {  // names are kept
        s.Function = 0;
        s.Response = 0;
        s.CodeLen = 0;
        s.Code = kEmpty;
    }
    const QString blanks40(40, QLatin1Char(' '));
    for (FiveToneEntry& e : f.Entries) {  // names are kept
        e.Empty = 1;
        e.EntryFlag = 0;
        e.Standard = 0;
        e.CodeLen = 0;
        e.Duration = 70;
        e.Code = blanks40;
    }
    f.UserToneTable = kZvei1Tones;

    // The 2-tone decode list: every entry empty, entry 0 defined with the default tones.
    for (TwoToneDecodeEntry& e : CurData.SettingsData.TwoTone.Entries) {  // names are kept
        // Empty is an inverted flag: 1 marks a free entry, so setting it to 0 below is what makes
        // entry 0 count as defined.
        e.Empty = 1;
        e.Tone1Divider = 0;
        e.Tone2Divider = 0;
        e.Tone1Freq = 0;
        e.Tone2Freq = 0;
    }
    TwoToneDecodeEntry& first = CurData.SettingsData.TwoTone.Entries[0];
    first.Empty = 0;
    first.Tone1Divider = kTone1Divider;
    first.Tone2Divider = kTone2Divider;
    first.Tone1Freq = kTone1Freq;
    first.Tone2Freq = kTone2Freq;

    CurData.FiveToneDecodeTime = 2;
}

void InitMskDefaults() {
    MskBlock& m = CurData.Msk;
    m.Params.OwnId = "0000";
    m.Params.GroupId = "0000";
    m.Params.TxDelay = 40;
    m.Params.SideTone = 0;
    m.Params.PttId = 0;
    m.Params.DecodeResponse = 0;
    m.Params.AutoReset = 20;
    m.Params.HopFreq = 145;  // the reserved words are kept
    for (MskEntry& e : m.Entries) {
        e.Valid = 0;
        e.CallType = 0;
        e.IndividualId = "0000";
        e.GroupId = "0000";
        e.MessageLen = 0;
        e.MessageCode = kEmpty;
        e.Name = kEmpty;
    }
}

void InitOptionDefaults() {
    CurData.SettingsData.Options = OptionRec{};
    // Set after the whole record has been replaced; in the other order the assignment would
    // overwrite this text.
    CurData.SettingsData.Options.PowerOnText = kEmpty;
    CurData.RadioOn = 0;
}

void InitScanDefaults() {
    // Replacing the whole record returns the fields not named here to their initial values, so
    // only the exceptions follow.
    CurData.SettingsData.Scan = ScanRec{};
    CurData.SettingsData.Scan.ScanBackA = 5;
    CurData.SettingsData.Scan.ScanBackB = 5;
}

void InitAlarmDefaults() {
    CurData.SettingsData.Alarm = AlarmRec{};
    CurData.SettingsData.Alarm.PreAlertTime = 1;
    CurData.SettingsData.Alarm.LoneWorkerTime = 5;
    CurData.RxAlarmTime = 60;
}

void ResetWorkModeData() {
    CurData.UhfCtcssSelect = 1;
    CurData.VoxEnabled = 0;
    CurData.PriorityChannel = 0;
    CurData.Keys = KeyRec{};
    CurData.Keys.LongPressTime = 5;
}

void InitFmRadioDefaults() {
    for (int i = 0; i < kFmRadioChannelCount; ++i) {
        FmRadioChannel& fm = CurData.FmRadioChannels[static_cast<size_t>(i)];
        // Numbers are one-based while the array is zero-based, so entry 0 carries number 1; the
        // VFO entry is numbered by the same rule.
        fm.Number = static_cast<int16_t>(i + 1);
        fm.Used = 0;
        fm.Freq = "00000000";
    }
    // The first list entry and the VFO start in use, so CountFmRadioChannels gives 1 after these
    // defaults, not 2. The text counts units of 100 Hz: 1080000 x 100 Hz = 108 MHz.
    for (int i : {0, kFmVfoIndex}) {
        FmRadioChannel& fm = CurData.FmRadioChannels[static_cast<size_t>(i)];
        fm.Used = 1;
        fm.Freq = "01080000";  // 108.0 MHz
    }
}

void InitCommBookDefaults() {
    for (int i = 0; i < kCommBookCount; ++i) {
        CommBookEntry& e = CurData.CommBook[static_cast<size_t>(i)];
        // Unlike Number in the FM list, this index starts at 0.
        e.Index = static_cast<int16_t>(i);
        e.CallId = kEmpty;
        e.Name = kEmpty;
    }
}

void InitAmDefaults() {
    CurData.AmDisplay = 0;
    CurData.AmMemoryChannel = 0;
    CurData.SubUnitVolume = 0;
    CurData.FmAmBand = 0;
    CurData.Pf1Function = 0;
    CurData.AmEnabled = 0;
    CurData.FmEnabled = 0;
    CurData.SwEnabled = 0;
    CurData.LwEnabled = 0;
    for (FixedText<8>& am : CurData.AmChannelFreqs) am = kEmpty;
}

void InitEmbeddedInfoDefaults() { InitEmbeddedInfoDefaults(QDate::currentDate()); }

void InitEmbeddedInfoDefaults(const QDate& today) {
    // The date texts take an unambiguous form of ten characters, followed by a NUL.
    const QString date = today.toString(QStringLiteral("yyyy-MM-dd")) + QChar(0);
    RadioInfoRec& r = RadioInfo;
    r.BandCode = 0;
    // Eight date digits followed by a fixed 00000001, so two calls for the same day give the same
    // serial.
    r.Serial = today.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral("00000001");
    r.ProducedDate = date;
    r.MaintainedDate = date;
    r.Description = kEmpty;
    r.Version = QStringLiteral("V1.00");
    r.Model = QStringLiteral("RIDANT");
    r.AreaCode = QString();
    r.ManufactureCode = today.toString(QStringLiteral("MM")) + QStringLiteral("-1-E-1");
    r.UserCode = "001A";
    r.DealerCode = kEmpty;
    r.StockDate = date;
    r.SellDate = date;
    r.Seller = kEmpty;
}

void BumpCodeIfEqual(const QString& first, QString& second) {
    // Two empty codes may coincide: an unset code is not a conflict.
    if (first.isEmpty() || second.isEmpty() || first != second) return;
    BumpLastSymbol(second);
}

void MakeKillStunCodesDistinct(const QString& ownId, QString& killCode, QString& stunCode) {
    const QString own = TrimFixed(ownId);
    QString kill = TrimFixed(killCode);
    QString stun = TrimFixed(stunCode);
    // The kill code is settled against the own ID before the stun code is compared with it, and
    // does not change afterwards. With all three at 125, kill becomes 126, and stun becomes 126
    // and then 127.
    BumpCodeIfEqual(own, kill);
    BumpCodeIfEqual(own, stun);
    BumpCodeIfEqual(kill, stun);
    // The last bump can make the stun code equal to the own ID (own 125, kill and stun 124):
    // move it on until it differs from both. Sixteen symbols leave room for that.
    for (int round = 0; round < 16 && !stun.isEmpty() &&
                        ((!own.isEmpty() && stun == own) || (!kill.isEmpty() && stun == kill));
         ++round) {
        // Without a hexadecimal last symbol there is nothing to step, so the loop ends with the
        // code as it stands.
        if (!BumpLastSymbol(stun)) break;
    }
    killCode = kill;
    stunCode = stun;
}

void MakeKillStunCodesDistinct(DtmfBlock& dtmf) {
    QString kill = dtmf.KillCode.Code.Text();
    QString stun = dtmf.StunCode.Code.Text();
    MakeKillStunCodesDistinct(dtmf.OwnId.Text(), kill, stun);
    dtmf.KillCode.Code = kill;
    dtmf.StunCode.Code = stun;
}

bool AppendChannel(int16_t number, const QString& freqText) {
    // The count is restored from stored bytes with the rest of RadioData, so it is tested at both
    // ends before it serves as an index.
    if (ChannelCount < 0 || ChannelCount >= kMaxChannels) return false;
    ChannelRec rec;
    rec.Number = number;
    rec.Stored = 1;
    rec.ScanSkip = 1;
    // Val and FormatNumber bring the text to one fixed pattern before the conversion, so "435" and
    // "435.0" both pass on as 435.0000.
    rec.RxFreq = FreqTextToStored(FormatNumber(Val(freqText), QStringLiteral("000.0000")));
    rec.Name = kEmpty;
    rec.TxOffset = FreqTextToStored(QStringLiteral("000.0000"));
    rec.EnCtcssIndex = 20;
    rec.DeCtcssIndex = 20;
    rec.CustomCtcss = kDefaultCustomCtcss;
    rec.PttIdCode = "00000";
    Channels[static_cast<size_t>(ChannelCount)] = rec;
    ++ChannelCount;
    return true;
}

int16_t SignalTypeFromName(const QString& name) {
    if (name == QLatin1String("DTMF")) return kSignalDtmf;
    if (name == QLatin1String("2Tone")) return kSignalTwoTone;
    if (name == QLatin1String("5Tone")) return kSignalFiveTone;
    if (name == QLatin1String("MSK")) return kSignalMsk;
    return kSignalNone;
}

int CountFmRadioChannels() {
    int count = 0;
    for (int i = 0; i < kFmVfoIndex; ++i) {
        if (CurData.FmRadioChannels[static_cast<size_t>(i)].Used == 1) ++count;
    }
    return count;
}

}  // namespace meridant
