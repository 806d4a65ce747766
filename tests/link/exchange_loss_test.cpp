// A radio may lose the last blocks it acknowledged at any moment of a write: the write says
// "complete" only with every block in the radio as packed when it took the last read (a loss
// after that, no read could show). Each case loses blocks where the
// read-back could miss them: right after a block written again was read back equal; between the
// two sends of a read whose first reply comes late (that reply still shows what the radio held
// before the loss); while the read-back walks back over a loss it found, after it has written
// some blocks again. The radio goes on answering, and the write completes without a question; a
// loss that takes the radio out of its session costs one question, and Retry completes it.
#include "write_run_fixture.h"

namespace meridant::test {
namespace {

struct LossCase {
    const char* name;
    std::function<void(WriteRunTest&)> arrange;  // before the first frame
    bool leavesSession = false;                  // one question, answered Retry
    // At most so many frames more than a sound line (0: not judged): a reply that shows the
    // loss is heard when it comes, also while the next frame waits to go out.
    int mostExtraFrames = 0;
};

void PrintTo(const LossCase& c, std::ostream* os) { *os << c.name; }

// A loss of the last `lost` blocks acknowledged, put on the frame `rule` names: before the radio
// takes it (`afterMs` 0) or so long after.
Rule LossAt(Rule rule, int lost, int afterMs, bool leaveSession = false) {
    rule.fault = Fault::Loss;
    rule.lostBlocks = lost;
    rule.lossAfterMs = afterMs;
    rule.leaveSession = leaveSession;
    return rule;
}

// A read of `block` once the block `writtenAgain` has been written `times` times.
Rule ReadAfterWrites(int32_t block, int32_t writtenAgain, int times) {
    Rule rule{Kind::Read, block, Fault::Silence};
    rule.afterWriteOf = writtenAgain;
    rule.afterWriteTimes = times;
    return rule;
}

// The block `n` of the plan is acknowledged and not stored, so that it reads back different
// and is written again; once that second write has read back equal, the radio loses the last
// `lost` blocks it acknowledged.
LossCase LostAfterTheBlockWrittenAgainReadBackEqual(const char* name, int n, int lost,
                                                    bool leaveSession = false) {
    return {name,
            [n, lost, leaveSession](WriteRunTest& t) {
                const int32_t block = t.Block(n);
                t.Radio().AddFault({Kind::Write, block, Fault::LostWrite});
                t.Radio().AddFault(LossAt(ReadAfterWrites(block, block, 2), lost, 1, leaveSession));
            },
            leaveSession};
}

// The read of `read` (once `written` has been written `times` times) sent twice: its first reply
// comes after the time-out, and the radio loses the last `lost` blocks it acknowledged just
// before the second send reaches it.
void LossBetweenTwoSends(WriteRunTest& t, int32_t read, int32_t written, int times, int lost) {
    Rule late = ReadAfterWrites(read, written, times);
    late.fault = Fault::Delay;
    late.delayMs = kWaitTimerInterval + 60;
    t.Radio().AddFault(late);
    t.Radio().AddFault(LossAt(ReadAfterWrites(read, written, times), lost, 0));
}

// The walk's read of the block before the block `n` sent twice, the loss between the two
// sends: the reply to the repeat, which shows the loss, comes while the next frame waits to go
// out.
LossCase LostBetweenTheSendsOfAWalksRead(const char* name, int n, int lost, int most) {
    return {name,
            [n, lost](WriteRunTest& t) {
                LossBetweenTwoSends(t, t.Block(n - 1), t.Block(n), 1, lost);
            },
            false, most};
}

// The last block's read sent twice, the loss between the two sends.
LossCase LostBetweenTheSendsOfTheLastRead(const char* name, int lost, int most) {
    return {name,
            [lost](WriteRunTest& t) { LossBetweenTwoSends(t, kLastBlock, kLastBlock, 1, lost); },
            false, most};
}

// The block `n` is written again (its first write acknowledged and not stored); the read of its
// second write sent twice, the loss between the two sends.
LossCase LostBetweenTheSendsOfTheReadOfABlockWrittenAgain(const char* name, int n, int lost,
                                                          int most) {
    return {name,
            [n, lost](WriteRunTest& t) {
                const int32_t block = t.Block(n);
                t.Radio().AddFault({Kind::Write, block, Fault::LostWrite});
                LossBetweenTwoSends(t, block, block, 2, lost);
            },
            false, most};
}

// As the write frame of the block `n` reaches the radio, it loses the last `first` blocks it
// acknowledged; the read-back finds the loss and walks back over it, writing again what it
// lost. Once it has written the block `n - 2` again, the radio loses the last `second` blocks
// it acknowledged (blocks just written again) as the read of the block `n - 3` reaches it.
LossCase LostWhileTheWalkBackReads(const char* name, int n, int first, int second,
                                   bool leaveSession = false) {
    return {name,
            [n, first, second, leaveSession](WriteRunTest& t) {
                const int at = n >= 0 ? n : static_cast<int>(t.Plan().size()) + n;
                t.Radio().AddFault(LossAt({Kind::Write, t.Block(at), Fault::Loss}, first, 0));
                t.Radio().AddFault(LossAt(ReadAfterWrites(t.Block(at - 3), t.Block(at - 2), 2),
                                          second, 0, leaveSession));
            },
            leaveSession};
}

class LossTest : public WriteRunTest, public ::testing::WithParamInterface<LossCase> {};

TEST_P(LossTest, CompletesOnlyWithEveryBlockInTheRadio) {
    const LossCase& c = GetParam();
    c.arrange(*this);
    ASSERT_NO_FATAL_FAILURE(Start());
    const Outcome outcome = RunWrite(c.leavesSession ? std::vector<Press>{Press{MsgResult::Retry}}
                                                     : std::vector<Press>{});
    ASSERT_TRUE(outcome.ended) << "the write never ended; " << Cost();
    ASSERT_FALSE(radio.Losses().empty()) << "the radio never lost a block; " << Cost();
    for (const RadioSimulator::LossRecord& loss : radio.Losses())
        EXPECT_GT(loss.lost, 0) << "a loss that lost nothing";
    const QStringList expected =
        c.leavesSession ? QStringList{T(2003), T(2005)} : QStringList{T(2005)};
    EXPECT_EQ(Joined(outcome.texts), Joined(expected)) << Cost();
    EXPECT_EQ(Joined(DifferingAtTheLastRead()), "") << Cost();
    if (c.mostExtraFrames > 0) {
        EXPECT_LE(static_cast<int>(sent.size()), QuietFrames() + c.mostExtraFrames) << Cost();
    }
    ExpectAtRest();
}

const LossCase kLosses[] = {
    // A block written again and read back equal, then lost with the blocks acknowledged after
    // it: early in the plan, in its middle, its last but one block and its last block. Near the
    // end that read is the last before END, and the loss one no read shows: the radio must have
    // held every block when it took the read.
    LostAfterTheBlockWrittenAgainReadBackEqual("EarlyBlockWrittenAgainThenOneLost", 2, 1),
    LostAfterTheBlockWrittenAgainReadBackEqual("EarlyBlockWrittenAgainThenTwoLost", 2, 2),
    LostAfterTheBlockWrittenAgainReadBackEqual("MiddleBlockWrittenAgainThenOneLost", 40, 1),
    LostAfterTheBlockWrittenAgainReadBackEqual("MiddleBlockWrittenAgainThenTwoLost", 40, 2),
    LostAfterTheBlockWrittenAgainReadBackEqual("MiddleBlockWrittenAgainThenFiveLost", 40, 5),
    LostAfterTheBlockWrittenAgainReadBackEqual("LastButOneBlockWrittenAgainThenOneLost", -2, 1),
    LostAfterTheBlockWrittenAgainReadBackEqual("EarlyBlockWrittenAgainThenSixteenLost", 2, 16),
    LostAfterTheBlockWrittenAgainReadBackEqual("LastBlockWrittenAgainThenOneLost", -1, 1),
    LostAfterTheBlockWrittenAgainReadBackEqual("LastBlockWrittenAgainThenSixteenLost", -1, 16),
    LostAfterTheBlockWrittenAgainReadBackEqual("MiddleBlockWrittenAgainThenTwoLostOutOfSession", 40,
                                               2, true),
    // The read sent twice, the loss between its sends; the late reply to the first send shows
    // the block as written, the reply to the repeat the loss. The frames more than a sound line:
    // the repeat, a write again and a read of each block lost, and the reads that find where
    // the loss begins and vouch for what was written again.
    LostBetweenTheSendsOfAWalksRead("MiddleReadSentTwiceOneLostBetween", 40, 1, 4),
    LostBetweenTheSendsOfAWalksRead("MiddleReadSentTwiceThreeLostBetween", 40, 3, 9),
    LostBetweenTheSendsOfTheLastRead("LastReadSentTwiceOneLostBetween", 1, 5),
    LostBetweenTheSendsOfTheLastRead("LastReadSentTwiceTwoLostBetween", 2, 8),
    LostBetweenTheSendsOfTheLastRead("LastReadSentTwiceFourLostBetween", 4, 14),
    LostBetweenTheSendsOfTheReadOfABlockWrittenAgain("ReadOfAMiddleBlockWrittenAgainOneLostBetween",
                                                     40, 1, 7),
    LostBetweenTheSendsOfTheReadOfABlockWrittenAgain("ReadOfAMiddleBlockWrittenAgainTwoLostBetween",
                                                     40, 2, 9),
    LostBetweenTheSendsOfTheReadOfABlockWrittenAgain("ReadOfTheLastBlockWrittenAgainOneLostBetween",
                                                     -1, 1, 8),
    // A loss found and walked back over; while the walk-back reads, the blocks just written
    // again are lost.
    LostWhileTheWalkBackReads("SevenLostEarlyThenTwoWrittenAgainLost", 12, 7, 2),
    LostWhileTheWalkBackReads("SevenLostInTheMiddleThenTwoWrittenAgainLost", 40, 7, 2),
    LostWhileTheWalkBackReads("SevenLostInTheMiddleThenThreeWrittenAgainLost", 40, 7, 3),
    LostWhileTheWalkBackReads("FiveLostAtTheLastBlockThenTwoWrittenAgainLost", -1, 5, 2),
    LostWhileTheWalkBackReads("SevenLostInTheMiddleThenTwoLostOutOfSession", 40, 7, 2, true),
};

INSTANTIATE_TEST_SUITE_P(Moments, LossTest, ::testing::ValuesIn(kLosses),
                         [](const ::testing::TestParamInfo<LossCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace meridant::test
