/*
 * Works out which blocks of the radio image a transfer may leave out, and how far it has come. One
 * template walks the FM groups, tone lists and channels, and asks its caller's predicates which
 * records are empty; a read answers from the bitmaps in the image, a write from the configuration.
 * The resulting ranges serve both the walk over the addresses and the block total, so the two
 * agree. InitReadPlan or InitWritePlan must run before blocks are counted, as they reset the
 * counters.
 */
#include "link/exchange/transfer_plan.h"

#include <algorithm>

#include "link/exchange/radio_answers.h"
#include "link/image/radio_image.h"
#include "model/records.h"

namespace meridant {

namespace {

using namespace image_map;

constexpr int kFmGroup = 4;
constexpr int kFmGroupBytes = 16;
constexpr int kTwoToneEntryBytes = 16;
constexpr int kFiveToneEntryBytes = 32;
constexpr int kChannelBytes = 32;

// The four walks shared by both builders, in address order, with "empty" decided by the
// caller for each list.
template <typename FmEmpty, typename TwoToneEmpty, typename FiveToneEmpty, typename ChannelEmpty>
void BuildSkipList(TransferPlan& plan, FmEmpty fmEmpty, TwoToneEmpty twoToneEmpty,
                   FiveToneEmpty fiveToneEmpty, ChannelEmpty channelEmpty) {
    // FM entries in groups of four: a group is skipped only when all four are empty.
    for (int group = 0; group < kFmVfoIndex / kFmGroup; ++group) {
        bool allEmpty = true;
        // Four FM entries share one 16-byte block, so a single used entry keeps the whole block in
        // the transfer. Group 2, for example, covers entries 8 to 11 and the bytes from kFmEntries
        // + 32 to + 47.
        for (int k = 0; k < kFmGroup; ++k) allEmpty = allEmpty && fmEmpty(group * kFmGroup + k);
        if (allEmpty) plan.AddSkipRange(kFmEntries + kFmGroupBytes * group, kFmGroupBytes);
    }
    for (int j = 0; j < kTwoToneEntryCount; ++j)
        if (twoToneEmpty(j))
            plan.AddSkipRange(kTwoToneEntries + kTwoToneEntryBytes * j, kTwoToneEntryBytes);
    for (int j = 0; j < kFiveToneEntryCount; ++j)
        if (fiveToneEmpty(j))
            plan.AddSkipRange(kFiveToneEntries + kFiveToneEntryBytes * j, kFiveToneEntryBytes);
    // Channels are numbered from 1 for the predicate, while their records are laid out from index
    // 0.
    for (int j = 0; j < kMemoryChannelCount; ++j)
        if (channelEmpty(j + 1))
            plan.AddSkipRange(kMemoryChannels + kChannelBytes * j, kChannelBytes);
}

}  // namespace

void TransferPlan::AddSkipRange(int32_t start, int32_t length) {
    // Ends are inclusive, so a range 0100h..010Fh is continued by one that starts at 0110h, and
    // the two become 0100h..011Fh. This test comes before the one for a full table, so the last
    // range can still grow when no slot is left.
    if (SkipRangeCount > 0 && start == SkipRanges[SkipRangeCount - 1].end + 1) {
        SkipRanges[SkipRangeCount - 1].end = start + length - 1;
        return;
    }
    if (SkipRangeCount >= kMaxSkipRanges) return;
    SkipRanges[SkipRangeCount] = {start, start + length - 1};
    ++SkipRangeCount;
}

// One match is enough: ranges added in ascending order are merged when they touch, so the address
// after a range's end is not the start of another.
int32_t TransferPlan::SkipEmptyBlocks(int32_t address) const {
    for (int i = 0; i < SkipRangeCount; ++i) {
        const SkipRange& r = SkipRanges[i];
        if (r.start <= address && address <= r.end) return r.end + 1;
    }
    return address;
}

void TransferPlan::BuildSkipListFromImage() {
    const ByteView image = RadioImageView();
    // A set bit in these bitmaps marks an empty record, so the bit is passed on without being
    // inverted.
    BuildSkipList(
        *this, [&](int i) { return image.Bit(kFmBitmap, i); },
        [&](int j) { return image.Bit(kTwoToneBitmap, j); },
        [&](int j) { return image.Bit(kFiveToneBitmap, j); },
        [&](int n) { return image.Bit(kChannelBitmap, n - 1); });
}

void TransferPlan::BuildSkipListFromData() {
    const int count = std::clamp<int>(ChannelCount, 0, kMaxChannels);
    std::array<bool, kMaxChannels + 1> inUse{};
    for (int k = 0; k < count; ++k) {
        const int n = Channels[k].Number;
        // Numbers outside 1..kMaxChannels are ignored, which keeps the index inside the array;
        // element 0 stays unused.
        if (n >= 1 && n <= kMaxChannels) inUse[n] = true;
    }
    const SettingsBlock& s = CurData.SettingsData;
    BuildSkipList(
        *this, [&](int i) { return CurData.FmRadioChannels[i].Used == 0; },
        [&](int j) { return s.TwoTone.Entries[j].Empty != 0; },
        [&](int j) { return s.FiveTone.Entries[j].Empty != 0; }, [&](int n) { return !inUse[n]; });
}

int32_t TransferPlan::CountTransferBlocks(int32_t start, int32_t end) const {
    // Every range is subtracted whole, so all of them must lie between start and end. For a write
    // from 0100h to 3D00h this gives 961 blocks, and each isolated empty channel of 32 bytes takes
    // off two.
    int32_t count = (end - start) / WriteBlockSize + 1;
    for (int i = 0; i < SkipRangeCount; ++i)
        count -= (SkipRanges[i].end - SkipRanges[i].start + 1) / WriteBlockSize;
    return count;
}

void TransferPlan::InitReadPlan(int16_t phase) {
    // The count is cleared before ranges are built because AddSkipRange appends to, and merges
    // with, whatever the table already holds.
    SkipRangeCount = 0;
    if (phase == 0) {
        BlocksDone = 0;
        BlocksTotal =
            static_cast<int16_t>((kReadBitmapsLastBlock - kReadFirstBlock) / ReadBlockSize + 1);
        return;
    }
    // The bitmaps must already be in RadioImage here, which is why the read has a first phase that
    // skips nothing.
    BuildSkipListFromImage();
    BlocksDone = 0;
    BlocksTotal = static_cast<int16_t>(CountTransferBlocks(kReadDataFirstBlock, kLastBlock));
}

void TransferPlan::InitWritePlan() {
    BlocksDone = 0;
    SkipRangeCount = 0;
    BuildSkipListFromData();
    BlocksTotal = static_cast<int16_t>(CountTransferBlocks(kWriteFirstBlock, kLastBlock));
}

std::vector<int32_t> TransferPlan::PlannedBlocks(int32_t first, int32_t last) const {
    std::vector<int32_t> blocks;
    for (int32_t a = SkipEmptyBlocks(first); a <= last; a = SkipEmptyBlocks(a + kBlockSize))
        blocks.push_back(a);
    return blocks;
}

int ProgressPercent(int done, int total) {
    const long long den = static_cast<long long>(total) + 1;
    if (den <= 0 || done <= 0) return 0;
    const long long num = static_cast<long long>(done) * 100;
    long long q = num / den;
    const long long twiceRest = 2 * (num % den);
    // An exact half goes to the even neighbour. With a total of 7, one block gives 100 / 8 = 12
    // rest 4 and stays at 12, while three give 300 / 8 = 37 rest 4 and become 38.
    if (twiceRest > den || (twiceRest == den && q % 2 == 1)) ++q;
    return static_cast<int>(std::clamp<long long>(q, 0, 100));
}

std::optional<int> TransferPlan::CountProgressBlock() {
    // The counter stops at INT16_MAX rather than overflow.
    if (BlocksDone < INT16_MAX) ++BlocksDone;
    const int percent = ProgressPercent(BlocksDone, BlocksTotal);
    if (percent == LastProgressPercent) return std::nullopt;
    LastProgressPercent = static_cast<int16_t>(percent);
    return percent;
}

}  // namespace meridant
