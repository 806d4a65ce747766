// How far each kind of doubt reaches, and that a block read back otherwise is written again
// and read back again.
#include "link/exchange/write_doubt.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace meridant {
namespace {

// The blocks to read back, in the order they are read back.
std::vector<int32_t> ToReadBack(WriteDoubt doubt) {
    // The parameter is a copy, so draining it here leaves the caller's WriteDoubt as it was.
    std::vector<int32_t> blocks;
    // A negative answer means nothing is left to read back, while block 0 would still count as a
    // block.
    for (int32_t b = doubt.NextToReadBack(); b >= 0; b = doubt.NextToReadBack()) {
        blocks.push_back(b);
        // Reporting the block as equal settles its doubt, which lets the loop go on to the next
        // one and come to an end.
        doubt.ReadBackEqual(b);
    }
    return blocks;
}

// One sequence of events played on a fresh WriteDoubt, with the blocks it must leave to read back.
// The order of readBack counts, since the vectors are compared whole.
struct DoubtCase {
    const char* name;
    std::function<void(WriteDoubt&)> events;
    std::vector<int32_t> readBack;
};

class WriteDoubtTest : public ::testing::TestWithParam<DoubtCase> {};

TEST_P(WriteDoubtTest, ReadsBackWhatIsInDoubt) {
    WriteDoubt doubt;
    GetParam().events(doubt);
    EXPECT_EQ(ToReadBack(doubt), GetParam().readBack);
}

void WriteBlocks(WriteDoubt& d, std::initializer_list<int32_t> blocks) {
    for (const int32_t b : blocks) d.Written(b);
}

const DoubtCase kCases[] = {
    {"NothingOutOfTheOrdinary",
     [](WriteDoubt& d) {
         WriteBlocks(d, {0x100, 0x110, 0x120});
     },
     {}},
    {"OneBlock",
     [](WriteDoubt& d) {
         WriteBlocks(d, {0x100, 0x110, 0x120});
         d.DoubtBlock(0x110);
     },
     {0x110}},
    {"TheFrameOnTheLineOnceWrittenAndTheOneBefore",
     [](WriteDoubt& d) {
         WriteBlocks(d, {0x100, 0x110});
         // The doubt is raised before 0x120 is written, and true says the frame will be. Both
         // 0x110 and 0x120 are then read back, but 0x130, written later, is not.
         d.DoubtFrameOnLine(0x120, true);
         WriteBlocks(d, {0x120, 0x130});
     },
     {0x110, 0x120}},
    {"TheFrameOnTheLineNeverWrittenIsNotReadBack",
     [](WriteDoubt& d) {
         WriteBlocks(d, {0x100, 0x110});
         // With false, the block before is not read back either, so 0x110 stays out of the
         // expected list.
         d.DoubtFrameOnLine(0x120, false);
     },
     {}},
    {"TheFrameOnTheLineAlreadyWritten",
     [](WriteDoubt& d) {
         WriteBlocks(d, {0x100, 0x110, 0x120});
         d.DoubtFrameOnLine(0x120, true);
     },
     {0x110, 0x120}},
    {"EverythingSinceTheLastSync",
     [](WriteDoubt& d) {
         WriteBlocks(d, {0x100, 0x110});
         // The sync settles how far back the later doubt reaches: 0x100 and 0x110 stay out, the
         // three blocks after it come in.
         d.Synced();
         WriteBlocks(d, {0x120, 0x130, 0x140});
         d.DoubtSinceSync();
     },
     {0x120, 0x130, 0x140}},
    {"NothingWrittenSinceTheSync",
     [](WriteDoubt& d) {
         WriteBlocks(d, {0x100, 0x110});
         d.Synced();
         d.DoubtSinceSync();
     },
     {}},
};

INSTANTIATE_TEST_SUITE_P(Reach, WriteDoubtTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<DoubtCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores here, and
                             // the names must differ within the suite.
                             return std::string(info.param.name);
                         });

TEST(WriteDoubtCycleTest, BlockThatDiffersIsWrittenAgainAndReadBackAgain) {
    WriteDoubt doubt;
    WriteBlocks(doubt, {0x100, 0x110});
    doubt.DoubtBlock(0x100);
    doubt.DoubtBlock(0x110);
    EXPECT_TRUE(doubt.ReadBackDue());
    ASSERT_EQ(doubt.NextToReadBack(), 0x100);
    doubt.ReadBackDiffers(0x100);
    EXPECT_EQ(doubt.NextToRewrite(), 0x100);
    // While it waits to be written again, a new doubt does not read it back first.
    doubt.DoubtBlock(0x100);
    EXPECT_EQ(doubt.NextToReadBack(), 0x110);
    // Writing the block again takes it off the rewrite list and puts it back among the blocks to
    // read, ahead of 0x110, which still waits.
    doubt.Written(0x100);
    EXPECT_EQ(doubt.NextToRewrite(), -1);
    EXPECT_EQ(doubt.NextToReadBack(), 0x100);
    doubt.ReadBackEqual(0x100);
    doubt.ReadBackEqual(0x110);
    EXPECT_FALSE(doubt.ReadBackDue());
    // Three answers were given: 0x100 differing, then 0x100 and 0x110 equal. Only the first counts
    // in Differed().
    EXPECT_EQ(doubt.ReadBacks(), 3);
    EXPECT_EQ(doubt.Differed(), 1);
}

}  // namespace
}  // namespace meridant
