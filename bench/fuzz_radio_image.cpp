// Fuzz target for the radio image codec.
//
// The first input byte chooses what the rest is:
//   even: a radio image (as a read would leave it) that is unpacked into the configuration;
//         what was read must then pack again without any message, and packing the result
//         once more must give the same image (packing and unpacking agree);
//   odd:  a configuration (the data-file record followed by channel records) that is packed;
//         the packer may refuse it, but it must never write into the information area.
// Message boxes are answered silently. The transfer plans are built from both as well.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "link/radio_image.h"
#include "link/transfer_plan.h"
#include "model/band_checks.h"
#include "model/message_tables.h"
#include "model/model_band.h"
#include "model/new_document.h"
#include "model/program_settings.h"
#include "model/records.h"
#include "platform/message_box.h"

using namespace meridant;

namespace {

int boxes = 0;

void Prepare(uint8_t selector) {
    static bool once = [] {
        SetMsgBoxHook([](const QString&, MsgButtons, MsgIcon) {
            ++boxes;
            return MsgResult::OK;
        });
        LangIndex = 1;
        InitMessageTexts();
        NoFactoryFile = true;
        return true;
    }();
    (void)once;
    ModelName = (selector & 2) ? QStringLiteral("VIROVI") : QStringLiteral("RIDANT");
    BandIndex = (selector >> 2) & 7;
    BandText = BandTextOf(BandIndex);
    ParseBandLimits();
    NewData();
    boxes = 0;
}

void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "property violated: %s\n", what);
    std::abort();
}

void FuzzImage(const uint8_t* data, size_t size) {
    InitCommData();
    std::memcpy(RadioImage.data(), data, std::min(size, RadioImage.size()));
    InitReadPlan(0);
    InitReadPlan(1);
    (void)PlannedBlocks(kReadDataFirstBlock, kLastBlock);
    GetCommData();

    InitCommData();
    PackOk = true;
    SetCommData();
    Check(PackOk && boxes == 0, "a configuration read from the radio packs again");
    const auto packed = RadioImage;

    GetCommData();
    InitCommData();
    PackOk = true;
    SetCommData();
    Check(PackOk, "a packed image unpacks and packs again");
    Check(std::memcmp(packed.data() + 0x100, RadioImage.data() + 0x100, RadioImage.size() - 0x100) ==
              0,
          "packing what was unpacked from a packed image gives that image");
}

void FuzzConfiguration(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    RadioData record = CurData;
    if (FromBytes(bytes, record, 0)) CurData = record;
    qsizetype offset = kRadioDataSize;
    for (int k = 0; k < kMaxChannels && offset + kChannelRecSize <= bytes.size(); ++k) {
        FromBytes(bytes, Channels[k], offset);
        offset += kChannelRecSize;
    }
    InitCommData();
    std::array<uint8_t, 0x100> info{};
    for (size_t i = 0; i < info.size(); ++i) RadioImage[i] = info[i] = static_cast<uint8_t>(i);
    PackOk = true;
    SetCommData();
    Check(std::memcmp(info.data(), RadioImage.data(), info.size()) == 0,
          "packing never writes below 0100h");
    InitWritePlan();
    (void)PlannedBlocks(kWriteFirstBlock, kLastBlock);
    GetCommData();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    Prepare(data[0]);
    if (data[0] & 1)
        FuzzConfiguration(data + 1, size - 1);
    else
        FuzzImage(data + 1, size - 1);
    return 0;
}
