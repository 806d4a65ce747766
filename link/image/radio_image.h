#pragma once
// The radio's 16 KB configuration memory as the program holds it (RadioImage), the start
// pattern laid over it before every transfer, and the conversion of the configuration into
// the image before a write (SetCommData) and back after a read (GetCommData), section by
// section.
//
// A section packer that cannot convert its data clears PackOk and reports a message naming the
// section to whoever packs (the exchange tells it the user); the write must then not start.
// Unpacking never fails: bytes that do not decode give the empty or default form of their field.
#include <QString>
#include <array>
#include <cstdint>
#include <functional>

#include "link/image/byte_view.h"
#include "model/fixed_text.h"

namespace meridant {

inline constexpr int kRadioImageSize = 16384;

// The image, indexed by radio address 0000h..3FFFh.
extern std::array<uint8_t, kRadioImageSize> RadioImage;
// Set True by the write command before SetCommData; a failing section packer clears it.
extern bool PackOk;

// Where a failing section packer reports its message ("SetCommDataByMSKError"), which the user
// sees with an OK button and no icon. Without one the message goes nowhere; PackOk still says.
using PackReport = std::function<void(const QString& message)>;

// A checked view over RadioImage.
ByteView RadioImageView();

// Addresses of the image that more than one part of the link uses.
namespace image_map {
inline constexpr int kInfoStart = 0x0010;  // radio information, read only
inline constexpr int kInfoEnd = 0x00FF;
inline constexpr int kChannelBitmap = 0x0100;   // bit n-1 set: channel n not stored
inline constexpr int kScanSkipBitmap = 0x0120;  // bit n-1 set: channel n skipped by the scan
inline constexpr int kAmBitmap = 0x0140;
inline constexpr int kFmBitmap = 0x0260;
inline constexpr int kTwoToneBitmap = 0x0380;
inline constexpr int kMskBitmap = 0x0384;
inline constexpr int kFiveToneBitmap = 0x0390;
inline constexpr int kFmVfoEntry = 0x0600;
inline constexpr int kFmEntries = 0x0610;        // 4 bytes each
inline constexpr int kTwoToneEntries = 0x0B00;   // 16 bytes each
inline constexpr int kFiveToneEntries = 0x0D00;  // 32 bytes each
inline constexpr int kMemoryChannels = 0x2000;   // channel n at 2000h + 32(n - 1)
inline constexpr int kAmEntries = 0x3900;
inline constexpr int kMskEntries = 0x3B00;
inline constexpr int kChannelRecordSize = 32;
}  // namespace image_map

// A name as the lists keep it (channel records on packing, 2-tone and 5-tone entries both
// ways), a field kind of a section walk: packed as its cleaned text with blanks after it, or
// all 00h when it is empty; unpacked up to the first byte 00h or FFh, with a NUL after a text
// shorter than the field.
struct BlankPaddedName {
    template <int N>
    void Pack(ImageWriter& w, int address, const FixedText<N>& name) const {
        const QByteArray text = name.Trimmed().toLatin1();
        w.Text(address, text, N, text.isEmpty() ? 0x00 : 0x20);
    }
    template <int N>
    void Unpack(const ByteView& image, int address, FixedText<N>& name) const {
        const QByteArray bytes = image.BytesUntil(address, N, {0x00, 0xFF});
        QString text = QString::fromLatin1(bytes);
        if (bytes.size() < N) text.append(QChar(0));
        name = text;
    }
};

// Address of the 32-byte record of channel number n (1..206); -1 for any other number.
int ChannelRecordAddress(int number);

// Lays the start pattern over 0010h..3FFFh (0000h..000Fh are left alone): every entry bitmap
// FFh (all entries empty), every other byte 00h.
void InitCommData();

// Packs the whole configuration: scan, alarm, channels and FM list; when those succeeded the
// signalling sections (stopping at the first failure), then the AM list and the MSK block.
// Each section that fails reports its message to `report`, in this order.
void SetCommData(const PackReport& report = {});
// Unpacks the whole image into the configuration; every section runs.
void GetCommData();

// The signalling sections in their order: options, 5-tone, 2-tone, DTMF, communication book.
void SetCommDataBySignal(const PackReport& report = {});
void GetCommDataBySignal();

// Scan (03B0h) and alarm (03A0h) blocks: byte copies.
void SetCommDataByScan();
void GetCommDataByScan();
void SetCommDataByAlarm();
void GetCommDataByAlarm();

// Channels and FM list.
void SetCommDataByFrequency(const PackReport& report = {});
void GetCommDataByFrequency();
// AM list (never fails) and MSK block.
void SetCommDataByAM();
void GetCommDataByAM();
void SetCommDataByMSK(const PackReport& report = {});
void GetCommDataByMSK();
// DTMF, 2-tone and communication book.
void SetCommDataByDTMF(const PackReport& report = {});
void GetCommDataByDTMF();
void SetCommDataBy2Tone(const PackReport& report = {});
void GetCommDataBy2Tone();
void SetCommDataByDTMFCommuBook(const PackReport& report = {});
void GetCommDataByDTMFCommuBook();
// 5-tone block.
void SetCommDataBy5Tone(const PackReport& report = {});
void GetCommDataBy5Tone();
// Options with the power-on text, and the read-only radio information (0010h..00FFh).
void SetCommDataByOption(const PackReport& report = {});
void GetCommDataByOption();
void GetCommDataByRadioInfo();

// Runs one section packer on a writer over RadioImage: when the packer reports failure,
// PackOk becomes False and `message` goes to `report`.
using SectionPacker = bool (*)(ImageWriter& writer);
void RunSectionPacker(SectionPacker packer, const char* message, const PackReport& report);

}  // namespace meridant
