#include "link/radio_image.h"

#include "link/identification.h"
#include "model/band_checks.h"
#include "model/message_tables.h"
#include "model/model_band.h"
#include "model/program_settings.h"
#include "model/records.h"
#include "platform/message_box.h"

namespace meridant {

std::array<uint8_t, kRadioImageSize> RadioImage{};
bool PackOk = true;

ByteView RadioImageView() { return ByteView(RadioImage.data(), kRadioImageSize); }

int ChannelRecordAddress(int number) {
    if (number >= 1 && number <= kMemoryChannelCount)
        return image_map::kMemoryChannels + image_map::kChannelRecordSize * (number - 1);
    switch (number) {
        case 201:
            return 0x0180;  // PL1
        case 202:
            return 0x01A0;  // PU1
        case 203:
            return 0x0280;  // PL2
        case 204:
            return 0x02A0;  // PU2
        case 205:
            return 0x01C0;  // VFO1
        case 206:
            return 0x01E0;  // VFO2
        default:
            return -1;
    }
}

void InitCommData() {
    struct FillRange {
        int first;
        int last;
        uint8_t value;
    };
    // Every entry bitmap starts with all its entries marked empty; everything else is zero.
    static constexpr FillRange kPattern[] = {
        {0x0010, 0x00FF, 0x00},  // radio information
        {0x0100, 0x015F, 0xFF},  // channel, scan-skip and AM bitmaps
        {0x0160, 0x025F, 0x00},  // MSK settings, special channels, options
        {0x0260, 0x026F, 0xFF},  // FM bitmap
        {0x0270, 0x037F, 0x00},  // special channels, signalling settings, BOT/EOT codes
        {0x0380, 0x039F, 0xFF},  // 2-tone, MSK and 5-tone bitmaps
        {0x03A0, 0x3FFF, 0x00},  // everything else
    };
    ByteView image = RadioImageView();
    for (const FillRange& r : kPattern) image.Fill(r.first, r.last - r.first + 1, r.value);
}

void RunSectionPacker(SectionPacker packer, const char* message) {
    ImageWriter writer(RadioImageView());
    if (packer(writer)) return;
    PackOk = false;
    MsgBox(QString::fromLatin1(message), MsgButtons::OK, MsgIcon::None);
}

void SetCommData() {
    SetCommDataByScan();
    SetCommDataByAlarm();
    SetCommDataByFrequency();
    if (!PackOk) return;  // nothing more is packed after a failed channel section
    SetCommDataBySignal();
    // The AM list and the MSK block are packed even when a signalling section failed.
    SetCommDataByAM();
    SetCommDataByMSK();
}

void SetCommDataBySignal() {
    using Section = void (*)();
    static constexpr Section kSections[] = {SetCommDataByOption, SetCommDataBy5Tone,
                                            SetCommDataBy2Tone, SetCommDataByDTMF,
                                            SetCommDataByDTMFCommuBook};
    for (Section section : kSections) {
        section();
        if (!PackOk) return;
    }
}

void GetCommData() {
    GetCommDataByFrequency();
    GetCommDataByScan();
    GetCommDataByAlarm();
    GetCommDataByRadioInfo();
    GetCommDataBySignal();
    GetCommDataByAM();
    GetCommDataByMSK();
}

void GetCommDataBySignal() {
    GetCommDataByOption();
    GetCommDataBy5Tone();
    GetCommDataBy2Tone();
    GetCommDataByDTMF();
    GetCommDataByDTMFCommuBook();
}

bool AdoptRadioIdent() {
    // A band code that names no band variant would leave the configuration without band
    // limits: such a radio is refused like one of another band.
    if (RadioBandCode < 0 || RadioBandCode >= kBandVariantCount) {
        MsgBox(CurrentMsg(MsgTables.BandWrongText), MsgButtons::OK, MsgIcon::Exclamation);
        return false;
    }
    ModelName = RadioModelCode;
    ModelDisplayName = ModelDisplayNameOf(ModelName);
    BandText = RadioBandText;
    BandIndex = RadioBandCode;
    ParseBandLimits();
    return true;
}

// ---- Scan and alarm: byte copies -------------------------------------------------------

namespace {

constexpr int kScanBlock = 0x03B0;
constexpr int kAlarmBlock = 0x03A0;
constexpr int kRxAlarmTime = 0x03AF;

// The scan record's bytes in image order (03B0h + k is byte k).
std::array<uint8_t*, kScanRecSize> ScanBytes(ScanRec& s) {
    return {&s.ScanMode,      &s.PriorityMode, &s.RevertChoice,  &s.ScanBackA,  &s.ScanBackB,
            &s.RxResume,      &s.TxResume,     &s.ScanType,      &s.EntryTone,  &s.WaitTime,
            &s.ScanReserved1, &s.PriorityCh1,  &s.ScanReserved2, &s.PriorityCh2};
}

// The alarm record's bytes with their addresses; 03A7h, 03ADh and 03AEh are not part of it.
struct AlarmByte {
    int address;
    uint8_t* field;
};
std::array<AlarmByte, kAlarmRecSize> AlarmBytes(AlarmRec& a) {
    return {{{kAlarmBlock + 0x0, &a.AlarmType},
             {kAlarmBlock + 0x1, &a.IdSignalType},
             {kAlarmBlock + 0x2, &a.IdCode},
             {kAlarmBlock + 0x3, &a.AlarmTime},
             {kAlarmBlock + 0x4, &a.TxTime},
             {kAlarmBlock + 0x5, &a.RxTime},
             {kAlarmBlock + 0x6, &a.ChannelSelect},
             {kAlarmBlock + 0x8, &a.EmergencyChannel},
             {kAlarmBlock + 0x9, &a.Cycle},
             {kAlarmBlock + 0xA, &a.AutoDetect},
             {kAlarmBlock + 0xB, &a.PreAlertTime},
             {kAlarmBlock + 0xC, &a.LoneWorkerTime}}};
}

}  // namespace

void SetCommDataByScan() {
    ByteView image = RadioImageView();
    const auto bytes = ScanBytes(CurData.SettingsData.Scan);
    for (int k = 0; k < kScanRecSize; ++k) image.SetByte(kScanBlock + k, *bytes[k]);
}

void GetCommDataByScan() {
    const ByteView image = RadioImageView();
    const auto bytes = ScanBytes(CurData.SettingsData.Scan);
    for (int k = 0; k < kScanRecSize; ++k) *bytes[k] = image.Byte(kScanBlock + k);
}

void SetCommDataByAlarm() {
    ByteView image = RadioImageView();
    for (const AlarmByte& b : AlarmBytes(CurData.SettingsData.Alarm))
        image.SetByte(b.address, *b.field);
    image.SetByte(kRxAlarmTime, CurData.RxAlarmTime);
}

void GetCommDataByAlarm() {
    const ByteView image = RadioImageView();
    for (const AlarmByte& b : AlarmBytes(CurData.SettingsData.Alarm))
        *b.field = image.Byte(b.address);
    CurData.RxAlarmTime = image.Byte(kRxAlarmTime);
}

}  // namespace meridant
