// Fuzz target for the radio image codec (libFuzzer; built with clang only, never run by
// ./test.sh).
//
// Build in a folder of its own, with every library instrumented so that the fuzzer sees the
// coverage of the codec and not only of this file:
//   CXX=clang++ cmake -S . -B /work/builds/fuzz -DCMAKE_BUILD_TYPE=Debug \
//       -DMERIDANT_SANITIZE=ON -DCMAKE_CXX_FLAGS=-fsanitize=fuzzer-no-link
//   cmake --build /work/builds/fuzz -j2 --target fuzz_radio_image
// (Debian: apt-get install clang libclang-rt-14-dev, if clang is missing.)
// Run for a few minutes; a crash, a sanitizer report or a broken property below stops the run
// and leaves the input as crash-<hash> in the current folder:
//   mkdir -p /tmp/fuzz-corpus
//   QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 /work/builds/fuzz/bin/fuzz_radio_image \
//       -max_total_time=300 -max_len=4096 /tmp/fuzz-corpus
// Replay one input: the same command with the file name in place of the corpus folder.
//
// Input: byte 0 chooses the case (bit 0: image or configuration, bit 1: model RIDANT or
// VIROVI, bits 2-4: band variant, bit 5: how the payload is laid); the rest is the payload.
//   Image (bit 0 clear): a radio image as a read leaves it, unpacked into the configuration.
//     Bit 5 clear: the payload is repeated over 0010h..3FFFh, so that even a short input
//     reaches every section. Bit 5 set: the image of a new document, with the payload (after
//     two bytes giving an address) laid over it from that address on.
//   Configuration (bit 0 set): the data-file bytes of a new document (the record, then the 206
//     channel records), with the payload (after two bytes giving an offset) laid over them,
//     read back into the configuration and packed.
// Properties checked besides the sanitizers:
//   - whatever a read gives packs again without a message, and packing what that packed image
//     unpacks to gives the same image (unpacking and packing agree), except that a name made
//     only of blanks comes back as an empty name (its bytes 20h become 00h once);
//   - a pack fails exactly when it shows a message, and never changes a byte below 0100h or
//     outside the sections' areas;
//   - the transfer plans move exactly the blocks they count.
// Message boxes are answered silently.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "../tests/link/image_layout.h"
#include "link/exchange/transfer_plan.h"
#include "link/image/radio_image.h"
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

void Check(bool condition, const char* what) {
    if (condition) return;
    std::fprintf(stderr, "property violated: %s\n", what);
    std::abort();
}

void Prepare(uint8_t selector) {
    static const bool once = [] {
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
    BandIndex = static_cast<int16_t>((selector >> 2) & 7);
    BandText = BandTextOf(BandIndex);
    ParseBandLimits();
    NewData();
    boxes = 0;
}

// Packs the configuration over a fresh start pattern; checks that nothing outside the
// sections' areas changes and that a failure, and only a failure, shows a message.
void Pack() {
    InitCommData();
    const auto pattern = RadioImage;
    PackOk = true;
    boxes = 0;
    SetCommData();
    Check(PackOk == (boxes == 0), "a pack fails exactly when it shows a message");
    Check(std::memcmp(pattern.data(), RadioImage.data(), 0x100) == 0,
          "packing never writes below 0100h");
    Check(test::FirstChangeOutsidePackedAreas(pattern, RadioImage) < 0,
          "packing writes only inside the sections' areas");
}

void CheckPlans() {
    TransferPlan plan;
    plan.InitReadPlan(0);
    Check(plan.BlocksTotal == 57, "the first part of a read moves 57 blocks");
    plan.InitReadPlan(1);
    Check(static_cast<int>(plan.PlannedBlocks(kReadDataFirstBlock, kLastBlock).size()) ==
              plan.BlocksTotal,
          "a read moves the blocks its plan counts");
    plan.InitWritePlan();
    Check(static_cast<int>(plan.PlannedBlocks(kWriteFirstBlock, kLastBlock).size()) ==
              plan.BlocksTotal,
          "a write moves the blocks its plan counts");
}

// Packs what RadioImage unpacks to; the result must pack without a message.
std::array<uint8_t, kRadioImageSize> UnpackAndPack(const char* what) {
    GetCommData();
    Pack();
    Check(PackOk, what);
    return RadioImage;
}

// The first address from 0100h on where two packed images differ beyond what `allowed`
// accepts; -1 when there is none.
template <typename Allowed>
int FirstDifference(const std::array<uint8_t, kRadioImageSize>& before,
                    const std::array<uint8_t, kRadioImageSize>& after, Allowed allowed) {
    for (int a = 0x100; a < kRadioImageSize; ++a)
        if (before[a] != after[a] && !allowed(before[a], after[a])) {
            std::fprintf(stderr, "at %04X: %02X, then %02X\n", a, before[a], after[a]);
            return a;
        }
    return -1;
}

// The image in RadioImage as a read leaves it.
void ReadAndWriteBack() {
    CheckPlans();
    const auto first = UnpackAndPack("what a read gives packs again");
    const auto second = UnpackAndPack("a packed image unpacks and packs again");
    // A name made only of blanks travels as blanks and reads back as an empty name, which then
    // travels as zeros; nothing else may change.
    Check(FirstDifference(first, second, [](uint8_t a, uint8_t b) { return a == 0x20 && b == 0; }) <
              0,
          "packing what was unpacked from a packed image gives that image");
    const auto third = UnpackAndPack("a packed image unpacks and packs again");
    Check(FirstDifference(second, third, [](uint8_t, uint8_t) { return false; }) < 0,
          "packing what was unpacked from a packed image gives that image");
}

// Two payload bytes giving a position below `size`, then the bytes laid from there on
// (wrapping round at the end).
void Overlay(uint8_t* target, size_t size, const uint8_t* data, size_t length) {
    if (length < 2 || size == 0) return;
    size_t at = ((static_cast<size_t>(data[0]) << 8) | data[1]) % size;
    for (size_t i = 2; i < length; ++i, at = (at + 1) % size) target[at] = data[i];
}

void FuzzImage(uint8_t selector, const uint8_t* data, size_t size) {
    if (selector & 0x20) {
        Pack();
        Overlay(RadioImage.data(), RadioImage.size(), data, size);
    } else {
        InitCommData();
        if (size > 0)
            for (int a = 0x0010; a < kRadioImageSize; ++a)
                RadioImage[a] = data[static_cast<size_t>(a - 0x0010) % size];
    }
    ReadAndWriteBack();
}

void FuzzConfiguration(const uint8_t* data, size_t size) {
    QByteArray bytes = ToBytes(CurData);
    for (int k = 0; k < kMaxChannels; ++k) bytes.append(ToBytes(Channels[k]));
    Overlay(reinterpret_cast<uint8_t*>(bytes.data()), static_cast<size_t>(bytes.size()), data,
            size);
    Check(FromBytes(bytes, CurData, 0), "the record reads back");
    for (int k = 0; k < kMaxChannels; ++k)
        FromBytes(bytes, Channels[k], kRadioDataSize + static_cast<qsizetype>(k) * kChannelRecSize);

    Pack();
    CheckPlans();
    if (PackOk) ReadAndWriteBack();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint8_t selector = data[0];
    Prepare(selector);
    if (selector & 1)
        FuzzConfiguration(data + 1, size - 1);
    else
        FuzzImage(selector, data + 1, size - 1);
    return 0;
}
