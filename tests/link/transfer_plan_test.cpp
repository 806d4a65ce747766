// The transfer plan: skip ranges from the radio's bitmaps and from the configuration, the
// block counts and the progress percentage.
#include "link/exchange/transfer_plan.h"

#include "codec_fixture.h"

namespace meridant::test {
namespace {

// Checks which 16-byte blocks a transfer plan keeps and how it turns the block count into
// progress. A read plan takes its empty entries from the bitmaps in RadioImage, a write plan from
// the lists in CurData. Both yield merged address ranges to skip, which the block walk and the
// totals then leave out. RadioImage and CurData are shared by the tests, so they must be filled
// before the plan is initialised, and SetUp runs again wherever a test needs a fresh start.
class TransferPlanTest : public CodecTest {
protected:
    void SetUp() override {
        CodecTest::SetUp();
        plan = TransferPlan{};
    }

    // Range ends are inclusive. Only the first SkipRangeCount slots belong to the plan.
    std::vector<std::pair<int, int>> CurrentRanges() const {
        std::vector<std::pair<int, int>> ranges;
        for (int i = 0; i < plan.SkipRangeCount; ++i)
            ranges.emplace_back(plan.SkipRanges[i].start, plan.SkipRanges[i].end);
        return ranges;
    }

    // The radio's bitmaps with every list entry in use.
    static void RadioWithEverythingInUse() {
        // A set bit marks an empty entry, so zeros mark everything as used.
        const std::pair<int, int> bitmaps[] = {
            {0x0100, 26}, {0x0260, 13}, {0x0380, 4}, {0x0390, 13}};
        for (auto [base, length] : bitmaps)
            std::fill(RadioImage.begin() + base, RadioImage.begin() + base + length, 0x00);
    }

    TransferPlan plan;
};

using RangeList = std::vector<std::pair<int, int>>;

TEST_F(TransferPlanTest, RangesFromTheRadiosBitmaps) {
    struct Case {
        const char* what;
        // Lambdas without captures convert to this plain function pointer; they edit the global
        // RadioImage.
        void (*bitmaps)();
        RangeList ranges;
    };
    // Bits count from the lowest. Four FM entries share a block, which is skipped only if all four
    // are empty: 0xF7 leaves entry 3 in use, so 0x0610 stays and only 0x0620 goes.
    const Case cases[] = {
        {"every FM entry empty, 25 groups merged",
         [] { std::fill(RadioImage.begin() + 0x0260, RadioImage.begin() + 0x026D, 0xFF); },
         {{0x0610, 0x079F}}},
        {"FM 0..2 empty and 3 used; FM 4..7 empty",
         [] { RadioImage[0x0260] = 0xF7; },
         {{0x0620, 0x062F}}},
        {"all 2-tone and 5-tone entries empty: one range",
         [] { std::fill(RadioImage.begin() + 0x0380, RadioImage.begin() + 0x039D, 0xFF); },
         {{0x0B00, 0x197F}}},
        {"2-tone entry 31 and 5-tone entry 99 empty",
         [] {
             // Byte 3, bit 7 is 2-tone entry 31, at 0x0B00 + 31 * 16 = 0x0CF0. Byte 12, bit 3
             // below is 5-tone entry 99, which takes two blocks.
             RadioImage[0x0383] = 0x80;
             RadioImage[0x039C] = 0x08;
         },
         {{0x0CF0, 0x0CFF}, {0x1960, 0x197F}}},
        {"memory channel 200 missing", [] { RadioImage[0x0118] = 0x80; }, {{0x38E0, 0x38FF}}},
        {"channels 1 and 3 missing",
         [] { RadioImage[0x0100] = 0x05; },
         {{0x2000, 0x201F}, {0x2040, 0x205F}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case alters the shared image, so it is rebuilt here or one case's empty entries
        // would leak into the next.
        SetUp();
        RadioWithEverythingInUse();
        c.bitmaps();
        plan.InitReadPlan(1);
        EXPECT_EQ(CurrentRanges(), c.ranges);
    }
}

TEST_F(TransferPlanTest, SkippingMovesPastARangeAndNowhereElse) {
    RadioWithEverythingInUse();
    RadioImage[0x0118] = 0x80;  // channel 200 missing
    plan.InitReadPlan(1);
    EXPECT_EQ(plan.SkipEmptyBlocks(0x38E0), 0x3900);
    // An address in the middle of a range also jumps to the first block after it.
    EXPECT_EQ(plan.SkipEmptyBlocks(0x38F0), 0x3900);
    EXPECT_EQ(plan.SkipEmptyBlocks(0x38D0), 0x38D0);
    // Both the first and the last address given are included.
    const std::vector<int32_t> blocks = plan.PlannedBlocks(0x38C0, 0x3910);
    EXPECT_EQ(blocks, (std::vector<int32_t>{0x38C0, 0x38D0, 0x3900, 0x3910}));
}

TEST_F(TransferPlanTest, WritePlanFollowsTheConfiguration) {
    ClearLists();
    // Channel n lies at 0x2000 + (n - 1) * 32, so the gap from 2 to 200 gives 0x2020 to 0x38FF.
    SetChannels({Channel(1), Channel(201), Channel(202), Channel(203), Channel(204), Channel(205),
                 Channel(206)});
    CurData.FmRadioChannels[3].Used = 1;
    plan.InitWritePlan();
    EXPECT_EQ(CurrentRanges(), (RangeList{{0x0620, 0x079F}, {0x0B00, 0x197F}, {0x2020, 0x38FF}}));
    // A channel counts as present by its number, whatever its stored flag says.
    SetUp();
    ClearLists();
    ChannelRec unstored = Channel(5);
    unstored.Stored = 0;
    SetChannels({unstored});
    plan.InitWritePlan();
    EXPECT_EQ(plan.SkipEmptyBlocks(0x2080), 0x2080);
}

TEST_F(TransferPlanTest, BlockCounts) {
    // Nothing skipped.
    RadioWithEverythingInUse();
    plan.InitReadPlan(0);
    EXPECT_EQ(plan.BlocksTotal, 57);
    EXPECT_EQ(plan.SkipRangeCount, 0);
    plan.InitReadPlan(1);
    EXPECT_EQ(plan.BlocksTotal, 919);

    // The write plan looks at CurData, so the lists must be full too. Note the opposite flags: FM
    // entries set Used, tone entries clear Empty.
    for (auto& fm : CurData.FmRadioChannels) fm.Used = 1;
    for (auto& e : CurData.SettingsData.TwoTone.Entries) e.Empty = 0;
    for (auto& e : CurData.SettingsData.FiveTone.Entries) e.Empty = 0;
    std::vector<ChannelRec> all;
    for (int n = 1; n <= 200; ++n) all.push_back(Channel(n));
    SetChannels(all);
    plan.InitWritePlan();
    EXPECT_EQ(plan.BlocksTotal, 961);

    // Everything empty: 657 blocks skipped.
    SetUp();
    // The 657 are 25 FM blocks, 32 for 2-tone, 200 for 5-tone and 400 for channels 1 to 200, hence
    // 919 - 657 = 262 and 961 - 657 = 304.
    ClearLists();
    InitCommData();
    plan.InitReadPlan(1);
    EXPECT_EQ(plan.BlocksTotal, 262);
    EXPECT_EQ(static_cast<int>(plan.PlannedBlocks(kReadDataFirstBlock, kLastBlock).size()), 262);
    plan.InitWritePlan();
    EXPECT_EQ(plan.BlocksTotal, 304);
    EXPECT_EQ(static_cast<int>(plan.PlannedBlocks(kWriteFirstBlock, kLastBlock).size()), 304);
}

TEST_F(TransferPlanTest, PercentageRoundsHalvesToEvenAndStaysWithinTheBar) {
    struct Case {
        int done, total, percent;
    };
    // The divisor is total + 1: 57 of 57 gives 5700 / 58 = 98.3, so 98. The halves are 99.5, which
    // goes to 100, and 0.5, which goes to 0. A total of -1 would divide by zero and gives 0.
    const Case cases[] = {
        {57, 57, 98},    {919, 919, 100}, {199, 199, 100}, {198, 198, 99},
        {1, 919, 0},     {1, 199, 0},     {1, 1, 50},      {1, 3, 25},
        {962, 961, 100}, {1, 0, 100},     {3000, 57, 100},  // counted again after a retry
        {0, 57, 0},      {5, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 of %2").arg(c.done).arg(c.total).toStdString());
        EXPECT_EQ(ProgressPercent(c.done, c.total), c.percent);
    }
}

TEST_F(TransferPlanTest, ProgressReportsOnlyChanges) {
    plan.BlocksTotal = 3;
    plan.BlocksDone = 0;
    plan.LastProgressPercent = 0;
    EXPECT_EQ(plan.CountProgressBlock(), std::optional<int>(25));
    EXPECT_EQ(plan.CountProgressBlock(), std::optional<int>(50));
    EXPECT_EQ(plan.CountProgressBlock(), std::optional<int>(75));
    EXPECT_EQ(plan.CountProgressBlock(), std::optional<int>(100));  // a write's extra count
    EXPECT_EQ(plan.CountProgressBlock(), std::nullopt);             // clamped, nothing new

    // A new plan restarts the count: the first data block of a read shows 100 / (total + 1).
    RadioWithEverythingInUse();
    plan.InitReadPlan(1);
    EXPECT_EQ(plan.BlocksDone, 0);
    // Set after the plan is made, so that the new value of 0 differs from it: a drop is reported
    // as well as a rise.
    plan.LastProgressPercent = 98;
    EXPECT_EQ(plan.CountProgressBlock(), std::optional<int>(0));
}

TEST_F(TransferPlanTest, MergingAndAFullTable) {
    // The first range ends at 0x10F and the next starts at 0x110, so they join; 0x200 leaves a gap
    // and stays apart.
    plan.AddSkipRange(0x100, 16);
    plan.AddSkipRange(0x110, 16);
    plan.AddSkipRange(0x200, 32);
    EXPECT_EQ(CurrentRanges(), (RangeList{{0x100, 0x11F}, {0x200, 0x21F}}));
    plan.SkipRangeCount = 0;
    // Starts 64 apart with a length of 16 never touch, so each needs its own slot; the ten beyond
    // the limit are dropped.
    for (int i = 0; i < kMaxSkipRanges + 10; ++i) plan.AddSkipRange(0x1000 + 64 * i, 16);
    EXPECT_EQ(plan.SkipRangeCount, kMaxSkipRanges);
}

}  // namespace
}  // namespace meridant::test
