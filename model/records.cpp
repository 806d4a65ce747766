/*
 * Holds the program's global records and turns records into fixed-size byte images and back. A
 * Walk overload names the fields of one record in stored order and hands nested records to their
 * own overloads; given a ByteWriter it writes, given a ByteReader it reads. Write and Read wrap
 * that walk with size checks, and ToBytes and FromBytes expose them per record type. The call
 * order inside a Walk is the byte layout, so moving, adding or resizing a field changes the stored
 * form, and a changed total also needs a new size constant.
 */
#include "model/records.h"

#include <concepts>
#include <type_traits>

#include "model/byte_io.h"

namespace meridant {

RadioData CurData;
RadioData FileData;
ChannelTable Channels;
ChannelTable FileChannels;
// An alias, not a copy: setting it changes the record that is saved, and assigning a whole
// RadioData to CurData changes it too.
int16_t& ChannelCount = CurData.ChannelCount;
SettingsBlock SettingsWork;
RadioInfoRec RadioInfo;

namespace {

// One field list per record, shared by writing (R const) and reading (R mutable), so that
// the two directions can never disagree about the layout.
template <class R, class T>
concept RecordOf = std::same_as<std::remove_const_t<R>, T>;

template <class IO, RecordOf<DtmfCodeRec> R>
void Walk(IO& io, R& r) {
    io.Text(r.Code);
    io.Word(r.Len);
}

// Lists the same fields as the DtmfCodeRec overload but for another type; the RecordOf constraint
// keeps the two apart.
template <class IO, RecordOf<DtmfRemoteCodeRec> R>
void Walk(IO& io, R& r) {
    io.Text(r.Code);
    io.Word(r.Len);
}

template <class IO, RecordOf<DtmfBlock> R>
void Walk(IO& io, R& r) {
    for (auto& code : r.Codes) Walk(io, code);
    Walk(io, r.BotCode);
    Walk(io, r.EotCode);
    Walk(io, r.KillCode);
    Walk(io, r.StunCode);
    io.Word(r.AniMode);
    io.Word(r.SendTimeIndex);
    io.Word(r.PttIdMode);
    io.Text(r.OwnId);
    io.Word(r.Separator);
    io.Word(r.GroupCode);
    io.Word(r.DecodeResponse);
    io.Word(r.FirstDigitDelay);
    io.Word(r.PreSendDelay);
    io.Word(r.ResetTime);
    io.Word(r.PostSendDelay);
    io.Word(r.PauseTime);
    io.Word(r.SideTone);
}

template <class IO, RecordOf<TwoToneSettings> R>
void Walk(IO& io, R& r) {
    // Frequencies and dividers go through WordBE, while ToneA to ToneD below use Word. The calls
    // are not interchangeable, even though ToneA and Tone1Freq have the same default number.
    io.WordBE(r.Tone1Freq);
    io.WordBE(r.Tone2Freq);
    io.Byte(r.Sequence);
    io.WordBE(r.Tone1Divider);
    io.WordBE(r.Tone2Divider);
    io.Byte(r.DelayIndex);
    io.Byte(r.DecodeResponse);
    io.Byte(r.SideTone);
    io.Word(r.ToneA);
    io.Word(r.ToneB);
    io.Word(r.ToneC);
    io.Word(r.ToneD);
    io.Byte(r.Duration1);
    io.Byte(r.Duration2);
    io.Byte(r.Duration3);
    io.Byte(r.TimeIndex);
}

template <class IO, RecordOf<TwoToneDecodeEntry> R>
void Walk(IO& io, R& r) {
    io.Word(r.Empty);
    // The dividers come before the frequencies here, the reverse of TwoToneSettings, so neither
    // list can be copied from the other.
    io.WordBE(r.Tone1Divider);
    io.WordBE(r.Tone2Divider);
    io.WordBE(r.Tone1Freq);
    io.WordBE(r.Tone2Freq);
    io.Text(r.Name);
}

template <class IO, RecordOf<TwoToneBlock> R>
void Walk(IO& io, R& r) {
    Walk(io, r.Params);
    for (auto& entry : r.Entries) Walk(io, entry);
}

template <class IO, RecordOf<FiveToneSpecial> R>
void Walk(IO& io, R& r) {
    io.Byte(r.Function);
    io.Byte(r.Response);
    io.Byte(r.CodeLen);
    io.Text(r.Code);
    io.Text(r.Name);
}

template <class IO, RecordOf<FiveToneEntry> R>
void Walk(IO& io, R& r) {
    io.Word(r.Empty);
    io.Byte(r.EntryFlag);
    io.Byte(r.Standard);
    io.Byte(r.CodeLen);
    io.Byte(r.Duration);
    io.Text(r.Code);
    io.Text(r.Name);
}

template <class IO, RecordOf<FiveToneBlock> R>
void Walk(IO& io, R& r) {
    io.Byte(r.FiveToneFlag0);
    io.Byte(r.DecodeResponse);
    io.Byte(r.Standard);
    io.Byte(r.OwnIdLen);
    io.Byte(r.ToneDuration);
    io.Text(r.OwnId);
    io.Byte(r.TimeSetting1);
    io.Byte(r.DelaySetting1);
    io.Byte(r.DelaySetting2);
    io.Byte(r.PauseSetting);
    // From here to Separator the settings are words, while the numeric ones above are bytes.
    // DelaySetting1 and FirstDigitDelay both default to 20 but are stored in different widths.
    io.Word(r.FirstDigitDelay);
    io.Word(r.PauseTime);
    io.Word(r.PauseCode);
    io.Word(r.PostPauseDelay);
    io.Word(r.SideTone);
    io.Word(r.Separator);
    for (auto& special : r.Special) Walk(io, special);
    // Bot and Eot stand between the special codes and the entry list, and are stored even though
    // InitFiveToneDefaults does not set them.
    Walk(io, r.Bot);
    Walk(io, r.Eot);
    for (auto& entry : r.Entries) Walk(io, entry);
    for (auto& tone : r.UserToneTable) io.Word(tone);
}

template <class IO, RecordOf<MskSettings> R>
void Walk(IO& io, R& r) {
    io.Text(r.OwnId);
    io.Text(r.GroupId);
    io.Word(r.TxDelay);
    io.Word(r.SideTone);
    io.Word(r.PttId);
    io.Word(r.DecodeResponse);
    io.Word(r.AutoReset);
    // Reserved words travel with the record, so values read from a stored image are written back
    // instead of being lost.
    for (auto& word : r.MskReserved) io.Word(word);
    io.Word(r.HopFreq);
}

template <class IO, RecordOf<MskEntry> R>
void Walk(IO& io, R& r) {
    io.Word(r.Valid);
    io.Word(r.CallType);
    io.Text(r.IndividualId);
    io.Text(r.GroupId);
    io.Word(r.MessageLen);
    io.Text(r.MessageCode);
    io.Text(r.Name);
}

template <class IO, RecordOf<MskBlock> R>
void Walk(IO& io, R& r) {
    Walk(io, r.Params);
    for (auto& entry : r.Entries) Walk(io, entry);
}

// Thirty-two words followed by one text. With no tags between them, swapping two words would pass
// the size checks unnoticed and exchange two settings in data already stored.
template <class IO, RecordOf<OptionRec> R>
void Walk(IO& io, R& r) {
    io.Word(r.DisplayMode);
    io.Word(r.Display1);
    io.Word(r.Display2);
    io.Word(r.RadioDisplay);
    io.Word(r.MemoryChannel1);
    io.Word(r.MemoryChannel2);
    io.Word(r.FmChannelIndex);
    io.Word(r.Squelch1);
    io.Word(r.Squelch2);
    io.Word(r.ScanTime);
    io.Word(r.KeyTime);
    io.Word(r.Backlight);
    io.Word(r.BacklightColour);
    io.Word(r.SubUnitDisplay);
    io.Word(r.SqlKey);
    io.Word(r.TailElimination);
    io.Word(r.FullBand);
    io.Word(r.MainSelect);
    io.Word(r.AlarmOn);
    io.Word(r.VoicePrompt);
    io.Word(r.HiddenList);
    io.Word(r.Tot);
    io.Word(r.AutoPowerOff);
    io.Word(r.BusyLockout);
    io.Word(r.PowerSave);
    io.Word(r.TbstFreq);
    io.Word(r.VoxLevel);
    io.Word(r.VoxDelay);
    io.Word(r.TailEliminationMode);
    io.Word(r.FunctionOperation);
    io.Word(r.InternalOperation);
    io.Word(r.KeyInitialise);
    io.Text(r.PowerOnText);
}

template <class IO, RecordOf<ScanRec> R>
void Walk(IO& io, R& r) {
    io.Byte(r.ScanMode);
    io.Byte(r.PriorityMode);
    io.Byte(r.RevertChoice);
    io.Byte(r.ScanBackA);
    io.Byte(r.ScanBackB);
    io.Byte(r.RxResume);
    io.Byte(r.TxResume);
    io.Byte(r.ScanType);
    io.Byte(r.EntryTone);
    io.Byte(r.WaitTime);
    // The two reserved bytes hold the places before PriorityCh1 and PriorityCh2; dropping one
    // would shift the fields after it.
    io.Byte(r.ScanReserved1);
    io.Byte(r.PriorityCh1);
    io.Byte(r.ScanReserved2);
    io.Byte(r.PriorityCh2);
}

template <class IO, RecordOf<AlarmRec> R>
void Walk(IO& io, R& r) {
    io.Byte(r.AlarmType);
    io.Byte(r.IdSignalType);
    io.Byte(r.IdCode);
    io.Byte(r.AlarmTime);
    io.Byte(r.TxTime);
    io.Byte(r.RxTime);
    io.Byte(r.ChannelSelect);
    io.Byte(r.EmergencyChannel);
    io.Byte(r.Cycle);
    io.Byte(r.AutoDetect);
    io.Byte(r.PreAlertTime);
    io.Byte(r.LoneWorkerTime);
}

template <class IO, RecordOf<KeyRec> R>
void Walk(IO& io, R& r) {
    io.Word(r.LongPressTime);
    io.Word(r.Pf1Short);
    io.Word(r.Pf1Long);
    io.Word(r.Pf2Short);
    io.Word(r.Pf2Long);
    io.Word(r.KeyAShort);
    io.Word(r.KeyALong);
    io.Word(r.KeyBShort);
    io.Word(r.KeyBLong);
    io.Word(r.KeyCShort);
    io.Word(r.KeyCLong);
    io.Word(r.KeyDShort);
    io.Word(r.KeyDLong);
    io.Word(r.PttPowerOn);
    io.Word(r.Pf1PowerOn);
    io.Word(r.Pf2PowerOn);
    io.Word(r.AlarmPowerOn);
}

// The order fixes where a part lies: the image of the Dtmf block alone equals the first
// kDtmfBlockSize bytes of this one, because both come from the same walk.
template <class IO, RecordOf<SettingsBlock> R>
void Walk(IO& io, R& r) {
    Walk(io, r.Dtmf);
    Walk(io, r.TwoTone);
    Walk(io, r.FiveTone);
    Walk(io, r.Options);
    Walk(io, r.Scan);
    Walk(io, r.Alarm);
}

template <class IO, RecordOf<FmRadioChannel> R>
void Walk(IO& io, R& r) {
    io.Word(r.Number);
    io.Word(r.Used);
    io.Text(r.Freq);
}

template <class IO, RecordOf<CommBookEntry> R>
void Walk(IO& io, R& r) {
    io.Word(r.Index);
    io.Text(r.CallId);
    io.Text(r.Name);
}

// Lets the whole book be converted on its own. RadioData walks the same entries in the same order,
// so the bytes match that stretch of its image.
template <class IO, class R>
requires std::same_as<std::remove_const_t<R>, std::array<CommBookEntry, kCommBookCount>>
void Walk(IO& io, R& book) {
    for (auto& entry : book) Walk(io, entry);
}

// Only the number of channels belongs to this record; the channels themselves lie in the separate
// table Channels and have to be converted apart from it.
template <class IO, RecordOf<RadioData> R>
void Walk(IO& io, R& r) {
    io.Word(r.BandIndex);
    Walk(io, r.SettingsData);
    io.Word(r.ChannelCount);
    for (auto& fm : r.FmRadioChannels) Walk(io, fm);
    for (auto& entry : r.CommBook) Walk(io, entry);
    io.Byte(r.FiveToneDecodeTime);
    io.Byte(r.RadioOn);
    io.Byte(r.AmDisplay);
    io.Byte(r.AmMemoryChannel);
    io.Byte(r.SubUnitVolume);
    io.Byte(r.FmAmBand);
    for (auto& am : r.AmChannelFreqs) io.Text(am);
    io.Byte(r.Pf1Function);
    io.Byte(r.AmEnabled);
    io.Byte(r.FmEnabled);
    io.Byte(r.SwEnabled);
    io.Byte(r.LwEnabled);
    Walk(io, r.Msk);
    io.Text(r.ModelText);
    // ResetWorkModeData sets the four fields from here to UhfCtcssSelect as one group.
    io.Word(r.VoxEnabled);
    io.Word(r.PriorityChannel);
    Walk(io, r.Keys);
    io.Word(r.UhfCtcssSelect);
    io.Byte(r.RxAlarmTime);
}

// The Reserved words stand among the named ones and keep later fields in position. AppendChannel
// starts from a fresh ChannelRec, so the fields it does not set are stored with their initial
// values.
template <class IO, RecordOf<ChannelRec> R>
void Walk(IO& io, R& r) {
    io.Word(r.Number);
    io.Word(r.Stored);
    io.Word(r.ScanSkip);
    io.Text(r.RxFreq);
    io.Text(r.TxOffset);
    io.Text(r.Name);
    io.Word(r.StepIndex);
    io.Word(r.TxInhibit);
    io.Word(r.Reverse);
    io.Word(r.Bandwidth);
    io.Word(r.EnDcsInverted);
    io.Word(r.EnDcsBit8);
    io.Word(r.Reserved1);
    io.Word(r.OffsetDirection);
    io.Word(r.PowerIndex);
    io.Word(r.Talkaround);
    io.Word(r.DeDcsInverted);
    io.Word(r.DeDcsBit8);
    io.Word(r.Compander);
    io.Word(r.EnToneType);
    io.Word(r.DeToneType);
    io.Word(r.Reserved2);
    io.Word(r.EnCtcssIndex);
    io.Word(r.DeCtcssIndex);
    io.Word(r.EnDcsCode);
    io.Word(r.DeDcsCode);
    io.Word(r.SignalType);
    io.Word(r.TwoToneCode);
    io.Word(r.FiveToneCode);
    io.Word(r.ScramblerIndex);
    io.Word(r.DtmfPttId);
    io.Word(r.FiveTonePttId);
    io.Word(r.SquelchMode);
    io.Word(r.CustomCtcss);
    io.Word(r.MskCode);
    io.Word(r.Reserved3);
    io.Word(r.Reserved4);
    io.Word(r.PttIdOn);
    io.Word(r.DtmfCode);
    io.Word(r.ExtraDisplay);
    io.Word(r.BusyLock);
    io.Word(r.Reserved5);
    io.Word(r.PttIdDecode);
    io.Text(r.PttIdCode);
}

// The size is the expected length, not a limit. Reserving it avoids growth while writing, and the
// assertion, in builds where Qt assertions are enabled, catches a field list that no longer
// matches its constant.
template <class T>
QByteArray Write(const T& rec, int size) {
    QByteArray out;
    out.reserve(size);
    ByteWriter writer(out);
    Walk(writer, rec);
    Q_ASSERT(out.size() == size);
    return out;
}

template <class T>
bool Read(const QByteArray& bytes, qsizetype offset, T& rec, int size) {
    // Subtracting instead of adding keeps a large offset from overflowing the test. With 100
    // bytes, offset 90 and size 16, only 10 remain and the read is refused. Bytes beyond the
    // record are allowed, so it may lie anywhere inside a larger buffer.
    if (offset < 0 || bytes.size() - offset < size) return false;
    // Works on a copy, so a read that fails halfway leaves the caller's record as it was.
    T read = rec;
    ByteReader reader(bytes, offset);
    Walk(reader, read);
    // The position test demands that the walk used exactly the given size, so a field list out of
    // step with its constant fails here even in builds without assertions.
    if (!reader.Ok() || reader.Pos() - offset != size) return false;
    rec = read;
    return true;
}

}  // namespace

// Both directions take the same constant, so a type cannot be written with one length and read
// with another. A new record needs a Walk, a size constant and one line below.
#define MERIDANT_RECORD_BYTES(Type, Size)                                  \
    QByteArray ToBytes(const Type& rec) { return Write(rec, Size); }       \
    bool FromBytes(const QByteArray& bytes, Type& rec, qsizetype offset) { \
        return Read(bytes, offset, rec, Size);                             \
    }

MERIDANT_RECORD_BYTES(ChannelRec, kChannelRecSize)
MERIDANT_RECORD_BYTES(RadioData, kRadioDataSize)
MERIDANT_RECORD_BYTES(SettingsBlock, kSettingsBlockSize)
MERIDANT_RECORD_BYTES(DtmfBlock, kDtmfBlockSize)
MERIDANT_RECORD_BYTES(TwoToneBlock, kTwoToneBlockSize)
MERIDANT_RECORD_BYTES(FiveToneBlock, kFiveToneBlockSize)
MERIDANT_RECORD_BYTES(MskBlock, kMskBlockSize)
MERIDANT_RECORD_BYTES(OptionRec, kOptionRecSize)
MERIDANT_RECORD_BYTES(ScanRec, kScanRecSize)
MERIDANT_RECORD_BYTES(AlarmRec, kAlarmRecSize)
MERIDANT_RECORD_BYTES(KeyRec, kKeyRecSize)
MERIDANT_RECORD_BYTES(FmRadioChannel, kFmRadioChannelSize)
MERIDANT_RECORD_BYTES(CommBookEntry, kCommBookEntrySize)

using CommBook = std::array<CommBookEntry, kCommBookCount>;
// The alias is needed because the comma in std::array<CommBookEntry, kCommBookCount> would split
// it into two macro arguments. It names the same type, so the array overload of Walk accepts it.
MERIDANT_RECORD_BYTES(CommBook, kCommBookSize)

#undef MERIDANT_RECORD_BYTES

}  // namespace meridant
