// Answers are taken for frames that went out, and whole. A frame put on the line that waits to
// go out has no answer yet: a reply that comes meanwhile answers the frame before, even when it
// names the block the waiting request asks for. A reply the radio hands over in two pieces, the
// first just before the time-out and the second well after it, is joined and taken, so long as
// it can still be the reply of the frame on the line.
#include "write_run_fixture.h"

namespace meridant::test {
namespace {

// ---- A reply naming the block whose request waits to go out --------------------------------

// The read request of `block` is answered 320 ms late, after the time-out, so it goes out again;
// the late reply is taken, and the next request waits for the repeat's reply before it goes out.
// That reply names `next` (with the data of `block` and a right checksum): it answers a request
// that never went out.
void MislabelTheRepeat(RadioSimulator& radio, int32_t block, int32_t next) {
    radio.AddFault({Kind::Read, block, Fault::Delay, 1, 320});
    Rule mislabel{Kind::Read, block, Fault::Mislabel};
    mislabel.replyAddress = next;
    radio.AddFault(mislabel);
}

TEST_F(ExchangeTest, ReadTakesNoReplyForARequestThatNeverWentOut) {
    for (int i = 0; i < 16; ++i) radio.memory[0x0110 + i] = radio.memory[0x0100 + i] ^ 0x5A;
    MislabelTheRepeat(radio, 0x0100, 0x0110);
    AnswerBoxes({{T(2004)}});
    ASSERT_TRUE(StartRead());
    ASSERT_TRUE(RunToEnd());
    ExpectAllBoxesShown();
    ASSERT_FALSE(radio.AppliedFaults().empty());
    const QStringList t = radio.Transcript();
    const qsizetype repeat = t.lastIndexOf("R 0100");
    ASSERT_GE(repeat, 0);
    EXPECT_EQ(Joined(t.mid(repeat - 1, 3)), "R 0100 | R 0100 | R 0110")
        << t.mid(repeat - 3, 8).join(' ').toStdString();
    for (const int a : radio.ReadAddresses())
        for (int i = 0; i < 16; ++i)
            ASSERT_EQ(RadioImage[a + i], radio.memory[a + i]) << Hex4(a + i).toStdString();
    ExpectAtRest();
}

// The read-back reads every block from the first once the link was opened again (Retry after
// the last block's read went unanswered); the read of a middle block meets the same fault, its
// repeat's reply naming the next block of the plan. The next block is read back with its own
// request, and nothing is written again.
TEST_F(WriteRunTest, ReadBackTakesNoReplyForARequestThatNeverWentOut) {
    radio.AddFault({Kind::Read, kLastBlock, Fault::Silence, -1});
    ASSERT_NO_FATAL_FAILURE(Start());
    // A middle block whose packed data differ from the next one's: taken for the next block,
    // its reply would read back different.
    size_t k = Plan().size() / 2;
    const auto sameData = [this](size_t i) {
        const auto* data = packed.data();
        return std::equal(data + Block(static_cast<int>(i)), data + Block(static_cast<int>(i)) + 16,
                          data + Block(static_cast<int>(i + 1)));
    };
    while (k + 2 < Plan().size() && sameData(k)) ++k;
    ASSERT_FALSE(sameData(k)) << "no two blocks in a row with different data";
    const int32_t block = Block(static_cast<int>(k));
    const int32_t next = Block(static_cast<int>(k + 1));
    const Outcome outcome = RunWrite({{MsgResult::Retry, [&] {
                                           radio.ClearFaults();
                                           MislabelTheRepeat(radio, block, next);
                                       }}});
    ASSERT_TRUE(outcome.ended) << "the write never ended; " << Cost();
    ASSERT_EQ(Joined(outcome.texts), Joined({T(2003), T(2005)})) << Cost();
    EXPECT_EQ(Joined(DifferingBlocks()), "");
    const QStringList after = SentFrom(outcome.sentBefore.front());
    EXPECT_GE(after.count("R " + Hex4(block)), 2) << "the fault never met the read-back";
    EXPECT_TRUE(after.filter("W ").isEmpty())
        << "written again after the question: " << after.filter("W ").join(' ').toStdString();
    const qsizetype repeat = after.lastIndexOf("R " + Hex4(block));
    EXPECT_EQ(Joined(after.mid(repeat, 2)), Joined({"R " + Hex4(block), "R " + Hex4(next)}));
    ExpectAtRest();
}

// ---- A reply in two pieces across the time-out ---------------------------------------------

struct TwoPiecesCase {
    const char* name;
    int beforeTimeOutMs;  // the first piece comes so long before the time-out of its request
    bool busy;            // the radio drops a frame that comes while it is still answering
};

void PrintTo(const TwoPiecesCase& c, std::ostream* os) { *os << c.name; }

class TwoPiecesTest : public WriteRunTest, public ::testing::WithParamInterface<TwoPiecesCase> {};

// From the first write frame on, the radio answers every read of a block in two pieces 100 ms
// apart, the first just before the read's time-out: the program has the first piece when the
// time-out comes, sends the request again, and the second piece completes the reply. The write
// completes without a question, with the data whole.
TEST_P(TwoPiecesTest, WriteCompletesWithoutAQuestion) {
    const TwoPiecesCase& c = GetParam();
    radio.dropWhileAnswering = c.busy;
    // A read request passes the line in 4 characters, the first piece (11 bytes) in 11 more.
    const int lineMs = static_cast<int>((15 * RadioSimulator::kByteNs + kMs - 1) / kMs);
    const int firstPieceMs = kWaitTimerInterval - c.beforeTimeOutMs - lineMs;
    radio.chooseFault = [firstPieceMs](const RadioSimulator::Frame& frame) -> std::optional<Rule> {
        if (frame.kind != Kind::Read || frame.address < kWriteFirstBlock) return std::nullopt;
        Rule rule{Kind::Read, frame.address, Fault::Split};
        rule.pieces = 2;
        rule.gapMs = 100;
        rule.splitAfterMs = firstPieceMs;
        return rule;
    };
    ASSERT_NO_FATAL_FAILURE(Start());
    const Outcome outcome = RunWrite();
    ASSERT_TRUE(outcome.ended) << "the write never ended; " << Cost();
    EXPECT_GT(radio.AppliedFaults().size(), Plan().size());
    EXPECT_EQ(Joined(outcome.texts), Joined({T(2005)})) << Cost();
    EXPECT_EQ(Joined(DifferingBlocks()), "");
    // Each reply is waited for whole: no frame goes out twice.
    EXPECT_EQ(Joined(SentFrom(0)), Joined(QuietTranscript())) << Cost();
    ExpectAtRest();
}

const TwoPiecesCase kTwoPieces[] = {
    {"FirstPiece1msBeforeTheTimeOut", 1, false},
    {"FirstPiece4msBeforeTheTimeOut", 4, false},
    {"FirstPiece7msBeforeTheTimeOut", 7, false},
    {"FirstPiece1msBeforeTheTimeOut_BusyRadio", 1, true},
    {"FirstPiece7msBeforeTheTimeOut_BusyRadio", 7, true},
};

INSTANTIATE_TEST_SUITE_P(Replies, TwoPiecesTest, ::testing::ValuesIn(kTwoPieces),
                         [](const ::testing::TestParamInfo<TwoPiecesCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
}  // namespace meridant::test
