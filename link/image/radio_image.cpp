#include "link/image/radio_image.h"

#include <utility>

#include "model/records.h"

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

void RunSectionPacker(SectionPacker packer, const char* message, const PackReport& report) {
    ImageWriter writer(RadioImageView());
    if (packer(writer)) return;
    PackOk = false;
    if (report) report(QString::fromLatin1(message));
}

void SetCommData(const PackReport& report) {
    SetCommDataByScan();
    SetCommDataByAlarm();
    SetCommDataByFrequency(report);
    if (!PackOk) return;  // nothing more is packed after a failed channel section
    SetCommDataBySignal(report);
    // The AM list and the MSK block are packed even when a signalling section failed.
    SetCommDataByAM();
    SetCommDataByMSK(report);
}

void SetCommDataBySignal(const PackReport& report) {
    using Section = void (*)(const PackReport&);
    static constexpr Section kSections[] = {SetCommDataByOption, SetCommDataBy5Tone,
                                            SetCommDataBy2Tone, SetCommDataByDTMF,
                                            SetCommDataByDTMFCommuBook};
    for (Section section : kSections) {
        section(report);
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

// ---- Scan and alarm: byte copies -------------------------------------------------------

namespace {

template <class IO, class Data>
void WalkScan(IO& io, Data& d) {
    auto& s = d.SettingsData.Scan;
    io.Byte(0x03B0, s.ScanMode);
    io.Byte(0x03B1, s.PriorityMode);
    io.Byte(0x03B2, s.RevertChoice);
    io.Byte(0x03B3, s.ScanBackA);
    io.Byte(0x03B4, s.ScanBackB);
    io.Byte(0x03B5, s.RxResume);
    io.Byte(0x03B6, s.TxResume);
    io.Byte(0x03B7, s.ScanType);
    io.Byte(0x03B8, s.EntryTone);
    io.Byte(0x03B9, s.WaitTime);
    io.Byte(0x03BA, s.ScanReserved1);
    io.Byte(0x03BB, s.PriorityCh1);
    io.Byte(0x03BC, s.ScanReserved2);
    io.Byte(0x03BD, s.PriorityCh2);
}

// 03A7h, 03ADh and 03AEh are not part of the block: packing leaves the start pattern there.
template <class IO, class Data>
void WalkAlarm(IO& io, Data& d) {
    auto& a = d.SettingsData.Alarm;
    io.Byte(0x03A0, a.AlarmType);
    io.Byte(0x03A1, a.IdSignalType);
    io.Byte(0x03A2, a.IdCode);
    io.Byte(0x03A3, a.AlarmTime);
    io.Byte(0x03A4, a.TxTime);
    io.Byte(0x03A5, a.RxTime);
    io.Byte(0x03A6, a.ChannelSelect);
    io.Byte(0x03A8, a.EmergencyChannel);
    io.Byte(0x03A9, a.Cycle);
    io.Byte(0x03AA, a.AutoDetect);
    io.Byte(0x03AB, a.PreAlertTime);
    io.Byte(0x03AC, a.LoneWorkerTime);
    io.Byte(0x03AF, d.RxAlarmTime);
}

}  // namespace

// The scan and alarm fields are bytes: packing them cannot fail.
void SetCommDataByScan() {
    ImageWriter writer(RadioImageView());
    WalkScan(writer, std::as_const(CurData));
}

void GetCommDataByScan() {
    ImageReader reader(RadioImageView());
    WalkScan(reader, CurData);
}

void SetCommDataByAlarm() {
    ImageWriter writer(RadioImageView());
    WalkAlarm(writer, std::as_const(CurData));
}

void GetCommDataByAlarm() {
    ImageReader reader(RadioImageView());
    WalkAlarm(reader, CurData);
}

}  // namespace meridant
