#pragma once
// The radio configuration in memory: every record with its fields in file order, the global
// instances, and the conversion of each record to and from the bytes of the data files.
//
// In the data files every 16-bit word is little-endian, except the 2-tone frequencies and
// dividers (the `uint16_t` fields of TwoToneSettings and TwoToneDecodeEntry), which are held
// high byte first. Fixed texts take one byte per character. There are no gaps between fields.
#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

#include "model/fixed_text.h"

namespace meridant {

// ---- Sizes and counts ------------------------------------------------------------------

inline constexpr int kMaxChannels = 206;          // 200 memory channels + 6 special channels
inline constexpr int kMemoryChannelCount = 200;   // channel numbers 1..200
inline constexpr int kFmRadioChannelCount = 101;  // entries 0..99 and the FM VFO (100)
inline constexpr int kFmVfoIndex = 100;
inline constexpr int kCommBookCount = 128;
inline constexpr int kAmChannelCount = 100;
inline constexpr int kDtmfCodeCount = 16;  // "M1".."M16"
inline constexpr int kTwoToneEntryCount = 32;
inline constexpr int kFiveToneSpecialCount = 8;
inline constexpr int kFiveToneEntryCount = 100;
inline constexpr int kFiveToneUserToneCount = 16;
inline constexpr int kMskEntryCount = 32;
inline constexpr int kMskReservedCount = 5;

inline constexpr int kChannelRecSize = 109;
inline constexpr int kRadioDataSize = 11886;
inline constexpr int kDtmfBlockSize = 527;
inline constexpr int kTwoToneBlockSize = 568;
inline constexpr int kFiveToneBlockSize = 5641;
inline constexpr int kMskBlockSize = 1310;
inline constexpr int kOptionRecSize = 76;
inline constexpr int kScanRecSize = 14;
inline constexpr int kAlarmRecSize = 12;
inline constexpr int kSettingsBlockSize = 6838;
inline constexpr int kKeyRecSize = 34;
inline constexpr int kFmRadioChannelSize = 12;
inline constexpr int kCommBookEntrySize = 13;
inline constexpr int kCommBookSize = kCommBookCount * kCommBookEntrySize;  // 1664, the book file

// Offsets of the blocks inside the RadioData record.
inline constexpr int kDtmfOffset = 2;
inline constexpr int kTwoToneOffset = 529;
inline constexpr int kFiveToneOffset = 1097;
inline constexpr int kOptionsOffset = 6738;
inline constexpr int kScanOffset = 6814;
inline constexpr int kAlarmOffset = 6828;
inline constexpr int kMskOffset = 10529;

// ---- Signalling blocks -----------------------------------------------------------------

// DTMF code symbols: 0..9, A..D, E for "*", F for "#"; `Len` valid symbols from the start.
struct DtmfCodeRec {
    FixedText<24> Code;
    int16_t Len = 0;
    bool operator==(const DtmfCodeRec&) const = default;
};

struct DtmfRemoteCodeRec {
    FixedText<14> Code;
    int16_t Len = 0;
    bool operator==(const DtmfRemoteCodeRec&) const = default;
};

struct DtmfBlock {
    std::array<DtmfCodeRec, kDtmfCodeCount> Codes{};
    DtmfCodeRec BotCode;
    DtmfCodeRec EotCode;
    DtmfRemoteCodeRec KillCode;
    DtmfRemoteCodeRec StunCode;
    int16_t AniMode = 0;
    int16_t SendTimeIndex = 0;  // 0..4 of 50, 100, 200, 300, 500
    int16_t PttIdMode = 0;
    FixedText<3> OwnId;
    int16_t Separator = 0;  // 10..15 = A, B, C, D, *, #
    int16_t GroupCode = 0;  // 10..15, 255 = off
    int16_t DecodeResponse = 0;
    int16_t FirstDigitDelay = 0;
    int16_t PreSendDelay = 0;
    int16_t ResetTime = 0;
    int16_t PostSendDelay = 0;
    int16_t PauseTime = 0;
    int16_t SideTone = 0;
    bool operator==(const DtmfBlock&) const = default;
};

// Frequencies in 0.1 Hz. The uint16_t fields are stored high byte first.
struct TwoToneSettings {
    uint16_t Tone1Freq = 0;
    uint16_t Tone2Freq = 0;  // 0 = long tone
    uint8_t Sequence = 0;    // 0..14 "A-B" .. "Long C"
    uint16_t Tone1Divider = 0;
    uint16_t Tone2Divider = 0;
    uint8_t DelayIndex = 0;
    uint8_t DecodeResponse = 0;
    uint8_t SideTone = 0;
    int16_t ToneA = 0;  // little-endian
    int16_t ToneB = 0;
    int16_t ToneC = 0;
    int16_t ToneD = 0;
    uint8_t Duration1 = 0;
    uint8_t Duration2 = 0;
    uint8_t Duration3 = 0;
    uint8_t TimeIndex = 0;
    bool operator==(const TwoToneSettings&) const = default;
};

struct TwoToneDecodeEntry {
    int16_t Empty = 0;          // 1 = empty, 0 = defined (little-endian)
    uint16_t Tone1Divider = 0;  // the four words below high byte first
    uint16_t Tone2Divider = 0;
    uint16_t Tone1Freq = 0;
    uint16_t Tone2Freq = 0;
    FixedText<7> Name;
    bool operator==(const TwoToneDecodeEntry&) const = default;
};

struct TwoToneBlock {
    TwoToneSettings Params;
    std::array<TwoToneDecodeEntry, kTwoToneEntryCount> Entries{};
    bool operator==(const TwoToneBlock&) const = default;
};

struct FiveToneSpecial {
    uint8_t Function = 0;  // 3 kill, 4 stun, 5 wake
    uint8_t Response = 0;
    uint8_t CodeLen = 0;  // 0..12
    FixedText<12> Code;
    FixedText<7> Name;
    bool operator==(const FiveToneSpecial&) const = default;
};

struct FiveToneEntry {
    int16_t Empty = 0;  // 1 = empty, 0 = defined
    uint8_t EntryFlag = 0;
    uint8_t Standard = 0;
    uint8_t CodeLen = 0;   // 0..40
    uint8_t Duration = 0;  // ms, 30..100
    FixedText<40> Code;    // hexadecimal symbols, "E" the repeat tone
    FixedText<7> Name;
    bool operator==(const FiveToneEntry&) const = default;
};

struct FiveToneBlock {
    uint8_t FiveToneFlag0 = 0;
    uint8_t DecodeResponse = 0;
    uint8_t Standard = 0;  // 0..14, ZVEI1 .. EIA
    uint8_t OwnIdLen = 0;
    uint8_t ToneDuration = 0;
    FixedText<6> OwnId;
    uint8_t TimeSetting1 = 0;
    uint8_t DelaySetting1 = 0;
    uint8_t DelaySetting2 = 0;
    uint8_t PauseSetting = 0;
    int16_t FirstDigitDelay = 0;  // block offset 15
    int16_t PauseTime = 0;
    int16_t PauseCode = 0;
    int16_t PostPauseDelay = 0;
    int16_t SideTone = 0;
    int16_t Separator = 0;
    std::array<FiveToneSpecial, kFiveToneSpecialCount> Special{};
    FiveToneEntry Bot;
    FiveToneEntry Eot;
    std::array<FiveToneEntry, kFiveToneEntryCount> Entries{};
    std::array<int16_t, kFiveToneUserToneCount> UserToneTable{};  // 0.1 Hz, symbols 0..F
    bool operator==(const FiveToneBlock&) const = default;
};

struct MskSettings {
    FixedText<4> OwnId;
    FixedText<4> GroupId;
    int16_t TxDelay = 0;  // 10 ms
    int16_t SideTone = 0;
    int16_t PttId = 0;
    int16_t DecodeResponse = 0;
    int16_t AutoReset = 0;  // 0.1 s
    std::array<int16_t, kMskReservedCount> MskReserved{};
    int16_t HopFreq = 0;  // whole MHz
    bool operator==(const MskSettings&) const = default;
};

struct MskEntry {
    int16_t Valid = 0;
    int16_t CallType = 0;  // 0..3
    FixedText<4> IndividualId;
    FixedText<4> GroupId;
    int16_t MessageLen = 0;
    FixedText<18> MessageCode;
    FixedText<8> Name;
    bool operator==(const MskEntry&) const = default;
};

struct MskBlock {
    MskSettings Params;
    std::array<MskEntry, kMskEntryCount> Entries{};
    bool operator==(const MskBlock&) const = default;
};

// ---- Function blocks -------------------------------------------------------------------

struct OptionRec {
    int16_t DisplayMode = 0;
    int16_t Display1 = 0;
    int16_t Display2 = 0;
    int16_t RadioDisplay = 0;
    int16_t MemoryChannel1 = 0;  // channel number - 1
    int16_t MemoryChannel2 = 0;  // channel number - 1
    int16_t FmChannelIndex = 0;
    int16_t Squelch1 = 0;
    int16_t Squelch2 = 0;
    int16_t ScanTime = 0;
    int16_t KeyTime = 0;
    int16_t Backlight = 0;
    int16_t BacklightColour = 0;
    int16_t SubUnitDisplay = 0;
    int16_t SqlKey = 0;
    int16_t TailElimination = 0;
    int16_t FullBand = 0;
    int16_t MainSelect = 0;
    int16_t AlarmOn = 0;
    int16_t VoicePrompt = 0;
    int16_t HiddenList = 0;
    int16_t Tot = 0;  // 0 off, 1..27
    int16_t AutoPowerOff = 0;
    int16_t BusyLockout = 0;
    int16_t PowerSave = 0;
    int16_t TbstFreq = 0;
    int16_t VoxLevel = 0;
    int16_t VoxDelay = 0;
    int16_t TailEliminationMode = 0;
    int16_t FunctionOperation = 0;
    int16_t InternalOperation = 0;
    int16_t KeyInitialise = 0;
    FixedText<12> PowerOnText;
    bool operator==(const OptionRec&) const = default;
};

struct ScanRec {
    uint8_t ScanMode = 0;
    uint8_t PriorityMode = 0;
    uint8_t RevertChoice = 0;
    uint8_t ScanBackA = 0;
    uint8_t ScanBackB = 0;
    uint8_t RxResume = 0;
    uint8_t TxResume = 0;
    uint8_t ScanType = 0;
    uint8_t EntryTone = 0;
    uint8_t WaitTime = 0;
    uint8_t ScanReserved1 = 0;
    uint8_t PriorityCh1 = 0;  // channel number - 1
    uint8_t ScanReserved2 = 0;
    uint8_t PriorityCh2 = 0;  // channel number - 1
    bool operator==(const ScanRec&) const = default;
};

struct AlarmRec {
    uint8_t AlarmType = 0;
    uint8_t IdSignalType = 0;  // 0 none, 1 DTMF, 2 5-tone
    uint8_t IdCode = 0;
    uint8_t AlarmTime = 0;
    uint8_t TxTime = 0;
    uint8_t RxTime = 0;
    uint8_t ChannelSelect = 0;
    uint8_t EmergencyChannel = 0;  // channel number - 1
    uint8_t Cycle = 0;
    uint8_t AutoDetect = 0;
    uint8_t PreAlertTime = 0;
    uint8_t LoneWorkerTime = 0;
    bool operator==(const AlarmRec&) const = default;
};

struct KeyRec {
    int16_t LongPressTime = 0;
    int16_t Pf1Short = 0;
    int16_t Pf1Long = 0;
    int16_t Pf2Short = 0;
    int16_t Pf2Long = 0;
    int16_t KeyAShort = 0;
    int16_t KeyALong = 0;
    int16_t KeyBShort = 0;
    int16_t KeyBLong = 0;
    int16_t KeyCShort = 0;
    int16_t KeyCLong = 0;
    int16_t KeyDShort = 0;
    int16_t KeyDLong = 0;
    int16_t PttPowerOn = 0;
    int16_t Pf1PowerOn = 0;
    int16_t Pf2PowerOn = 0;
    int16_t AlarmPowerOn = 0;
    bool operator==(const KeyRec&) const = default;
};

// ---- The configuration -----------------------------------------------------------------

struct SettingsBlock {
    DtmfBlock Dtmf;
    TwoToneBlock TwoTone;
    FiveToneBlock FiveTone;
    OptionRec Options;
    ScanRec Scan;
    AlarmRec Alarm;
    bool operator==(const SettingsBlock&) const = default;
};

struct FmRadioChannel {
    int16_t Number = 0;  // position + 1
    int16_t Used = 0;    // 1 = in use
    FixedText<8> Freq;   // MHz x 10000, eight digits
    bool operator==(const FmRadioChannel&) const = default;
};

struct CommBookEntry {
    int16_t Index = 0;
    FixedText<5> CallId;
    FixedText<6> Name;
    bool operator==(const CommBookEntry&) const = default;
};

struct RadioData {
    int16_t BandIndex = 0;
    SettingsBlock SettingsData;
    int16_t ChannelCount = 0;
    std::array<FmRadioChannel, kFmRadioChannelCount> FmRadioChannels{};
    std::array<CommBookEntry, kCommBookCount> CommBook{};
    uint8_t FiveToneDecodeTime = 0;
    uint8_t RadioOn = 0;
    uint8_t AmDisplay = 0;
    uint8_t AmMemoryChannel = 0;
    uint8_t SubUnitVolume = 0;
    uint8_t FmAmBand = 0;
    std::array<FixedText<8>, kAmChannelCount> AmChannelFreqs{};
    uint8_t Pf1Function = 0;
    uint8_t AmEnabled = 0;
    uint8_t FmEnabled = 0;
    uint8_t SwEnabled = 0;
    uint8_t LwEnabled = 0;
    MskBlock Msk;
    FixedText<6> ModelText;
    int16_t VoxEnabled = 0;  // record offset 11845
    int16_t PriorityChannel = 0;
    KeyRec Keys;
    int16_t UhfCtcssSelect = 0;
    uint8_t RxAlarmTime = 0;
    bool operator==(const RadioData&) const = default;
};

// Value codes of ChannelRec's words.
// Tone types (DeToneType, EnToneType).
inline constexpr int kToneNone = 0;
inline constexpr int kToneCtcss = 1;
inline constexpr int kToneDcs = 2;
// Signalling types (SignalType).
inline constexpr int kSignalNone = 0;
inline constexpr int kSignalDtmf = 1;
inline constexpr int kSignalTwoTone = 2;
inline constexpr int kSignalFiveTone = 3;
inline constexpr int kSignalMsk = 4;
// Offset directions (OffsetDirection): the transmit frequency is the receive frequency, or the
// receive frequency minus or plus TxOffset.
inline constexpr int kOffsetNone = 0;
inline constexpr int kOffsetMinus = 1;
inline constexpr int kOffsetPlus = 2;
// Squelch modes (SquelchMode): what opens the squelch.
inline constexpr int kSquelchCarrier = 0;
inline constexpr int kSquelchTone = 1;
inline constexpr int kSquelchSignal = 2;
inline constexpr int kSquelchToneAndSignal = 3;
inline constexpr int kSquelchToneOrSignal = 4;
inline constexpr int kSquelchModeCount = 5;

struct ChannelRec {
    int16_t Number = 0;  // 1..200 memory, 201..206 PL1, PU1, PL2, PU2, VFO1, VFO2
    int16_t Stored = 0;
    int16_t ScanSkip = 0;
    FixedText<9> RxFreq;    // nine digits in 10 Hz, "FFFFFFFFF" = none
    FixedText<9> TxOffset;  // nine digits in 10 Hz
    FixedText<6> Name;
    int16_t StepIndex = 0;
    int16_t TxInhibit = 0;
    int16_t Reverse = 0;
    int16_t Bandwidth = 0;
    int16_t EnDcsInverted = 0;
    int16_t EnDcsBit8 = 0;
    int16_t Reserved1 = 0;
    int16_t OffsetDirection = 0;  // kOffsetNone, kOffsetMinus, kOffsetPlus
    int16_t PowerIndex = 0;
    int16_t Talkaround = 0;
    int16_t DeDcsInverted = 0;
    int16_t DeDcsBit8 = 0;
    int16_t Compander = 0;
    int16_t EnToneType = 0;  // kToneNone, kToneCtcss, kToneDcs
    int16_t DeToneType = 0;
    int16_t Reserved2 = 0;
    int16_t EnCtcssIndex = 0;  // 0..50, kCustomCtcssIndex = CustomCtcss
    int16_t DeCtcssIndex = 0;
    int16_t EnDcsCode = 0;  // 0..511
    int16_t DeDcsCode = 0;
    int16_t SignalType = 0;  // kSignalNone .. kSignalMsk
    int16_t TwoToneCode = 0;
    int16_t FiveToneCode = 0;
    int16_t ScramblerIndex = 0;
    int16_t DtmfPttId = 0;
    int16_t FiveTonePttId = 0;
    int16_t SquelchMode = 0;  // kSquelchCarrier .. kSquelchToneOrSignal
    int16_t CustomCtcss = 0;  // 0.1 Hz
    int16_t MskCode = 0;
    int16_t Reserved3 = 0;
    int16_t Reserved4 = 0;
    int16_t PttIdOn = 0;
    int16_t DtmfCode = 0;  // 0..15 = "M1".."M16"
    int16_t ExtraDisplay = 0;
    int16_t BusyLock = 0;  // 0 off, 1 repeater, 2 busy
    int16_t Reserved5 = 0;
    int16_t PttIdDecode = 0;
    FixedText<5> PttIdCode;
    bool operator==(const ChannelRec&) const = default;
};

using ChannelTable = std::array<ChannelRec, kMaxChannels>;

// The radio-information block read from the radio; held in memory only, never saved. The texts
// read from the radio (AreaCode and the fixed texts) keep the radio's bytes, one character per
// byte; they become text in the code page of the program's language where they are shown.
struct RadioInfoRec {
    int16_t BandCode = 0;
    FixedText<16> Serial;
    FixedText<16> ProducedDate;
    FixedText<16> MaintainedDate;
    FixedText<96> Description;
    QString Version;
    QString Model;
    QString AreaCode;
    FixedText<8> ManufactureCode;
    FixedText<4> UserCode;
    FixedText<16> DealerCode;
    FixedText<16> StockDate;
    FixedText<16> SellDate;
    FixedText<16> Seller;
    bool operator==(const RadioInfoRec&) const = default;
};

// ---- Global instances ------------------------------------------------------------------

extern RadioData CurData;      // the configuration being edited
extern RadioData FileData;     // the data file image, snapshot of the modified check
extern ChannelTable Channels;  // entries 0..ChannelCount-1 in use, in the order added
extern ChannelTable FileChannels;
extern int16_t& ChannelCount;       // the same word as CurData.ChannelCount
extern SettingsBlock SettingsWork;  // working copy of the 2-tone and 5-tone pages
extern RadioInfoRec RadioInfo;

// ---- Conversion to and from the data-file bytes ----------------------------------------
// ToBytes gives exactly the record's size in bytes. FromBytes reads the record from `bytes`
// starting at `offset`; when fewer bytes than the record's size remain it returns false and
// leaves the record unchanged.

QByteArray ToBytes(const ChannelRec& rec);
QByteArray ToBytes(const RadioData& rec);
QByteArray ToBytes(const SettingsBlock& rec);
QByteArray ToBytes(const DtmfBlock& rec);
QByteArray ToBytes(const TwoToneBlock& rec);
QByteArray ToBytes(const FiveToneBlock& rec);
QByteArray ToBytes(const MskBlock& rec);
QByteArray ToBytes(const OptionRec& rec);
QByteArray ToBytes(const ScanRec& rec);
QByteArray ToBytes(const AlarmRec& rec);
QByteArray ToBytes(const KeyRec& rec);
QByteArray ToBytes(const FmRadioChannel& rec);
QByteArray ToBytes(const CommBookEntry& rec);
// The whole communication book (the 1664-byte record of a book file).
QByteArray ToBytes(const std::array<CommBookEntry, kCommBookCount>& book);

bool FromBytes(const QByteArray& bytes, ChannelRec& rec, qsizetype offset = 0);
bool FromBytes(const QByteArray& bytes, RadioData& rec, qsizetype offset = 0);
bool FromBytes(const QByteArray& bytes, SettingsBlock& rec, qsizetype offset = 0);
bool FromBytes(const QByteArray& bytes, DtmfBlock& rec, qsizetype offset = 0);
bool FromBytes(const QByteArray& bytes, TwoToneBlock& rec, qsizetype offset = 0);
bool FromBytes(const QByteArray& bytes, FiveToneBlock& rec, qsizetype offset = 0);
bool FromBytes(const QByteArray& bytes, MskBlock& rec, qsizetype offset = 0);
bool FromBytes(const QByteArray& bytes, OptionRec& rec, qsizetype offset = 0);
bool FromBytes(const QByteArray& bytes, ScanRec& rec, qsizetype offset = 0);
bool FromBytes(const QByteArray& bytes, AlarmRec& rec, qsizetype offset = 0);
bool FromBytes(const QByteArray& bytes, KeyRec& rec, qsizetype offset = 0);
bool FromBytes(const QByteArray& bytes, FmRadioChannel& rec, qsizetype offset = 0);
bool FromBytes(const QByteArray& bytes, CommBookEntry& rec, qsizetype offset = 0);
bool FromBytes(const QByteArray& bytes, std::array<CommBookEntry, kCommBookCount>& book,
               qsizetype offset = 0);

}  // namespace meridant
