// A write says "complete" only when the radio holds every block. The radio here answers on a
// 9600-baud line in simulated time, and meets the faults that make an acknowledge lie: a stray
// 06h, a refusal that comes after a stray, a "not understood" (06h 06h) in two parts, late
// acknowledges, a line that hands bytes over every 16 ms, a slow radio, dropped frames, and a
// program that stalls between the arrival of bytes and their handling. Each write either fails
// or leaves in the radio exactly what was packed; where the fault can be ridden out it completes.
#include <random>

#include "exchange_fixture.h"

namespace meridant::test {
namespace {

using Kind = RadioSimulator::FrameKind;
using Fault = RadioSimulator::Fault;
using Rule = RadioSimulator::FaultRule;

QString T(int number) { return LangText(number); }

class WireExchangeTest : public PlannedWriteTest {
protected:
    // Runs the write to its end; the result message, "" when the write did not end.
    QString RunWrite(int questionsToRetry = 0) {
        QString result;
        int questions = 0;
        SetMsgBoxHook([&](const QString& text, MsgButtons, MsgIcon) {
            if (text == T(2003))
                return ++questions <= questionsToRetry ? MsgResult::Retry : MsgResult::Cancel;
            if (result.isEmpty()) result = text;
            return MsgResult::OK;
        });
        if (!RunToEnd()) return {};
        return result;
    }
};

// Each row: a fault that makes an acknowledge lie, as seen on the line. The write must end
// "complete" with every block in the radio: what was in doubt was read back and written again.
class LyingAckTest;
struct LyingAckCase {
    const char* name;
    std::function<void(LyingAckTest&)> arrange;
};

class LyingAckTest : public WireExchangeTest, public ::testing::WithParamInterface<LyingAckCase> {
public:
    RadioSimulator& Radio() { return radio; }
    SimulatedSerialPort& Port() { return *port; }
    FakeLinkClock& Clock() { return clock; }
    int32_t Block(int n) const { return PlannedWriteTest::Block(n); }
};

TEST_P(LyingAckTest, WriteCompletesWithEveryBlockInTheRadio) {
    ASSERT_TRUE(StartPlannedWrite());
    GetParam().arrange(*this);
    EXPECT_EQ(RunWrite(), T(2005));
    EXPECT_EQ(DifferingBlocks(), QStringList{});
    EXPECT_GT(radio.AppliedFaults().size(), 0u);
    EXPECT_EQ(TheExchange().BlocksReadBack(), static_cast<int>(plan.size()))
        << "every block is read back equal before END";
    EXPECT_EQ(radio.Transcript().last(), "END");
    ExpectAtRest();
}

// The program stalls for `ms` once it has written the frame that starts with `prefix`: what
// arrives meanwhile is handled late.
void StallAfterWriting(LyingAckTest& t, const QByteArray& prefix, int ms) {
    auto done = std::make_shared<bool>(false);
    t.Port().onWrite = [&t, prefix, ms, done](const QByteArray& frame) {
        if (*done || !frame.startsWith(prefix)) return;
        *done = true;
        t.Clock().StallUntil(t.Clock().NowNs() + int64_t{ms} * 1000000);
    };
}

QByteArray WriteOf(int32_t block) { return WriteFrameOf(block).left(3); }

const LyingAckCase kLyingAcks[] = {
    // The last block refused (0Ah) 5 ms after a stray 06h, when END, sent on the stray, could
    // already have been answered.
    {"StrayThenRefusalOnTheLastBlock",
     [](LyingAckTest& t) {
         Rule rule{Kind::Write, t.Block(-1), Fault::StrayAck};
         rule.refuse = true;
         rule.delayMs = 5;
         t.Radio().AddFault(rule);
     }},
    {"StrayThenRefusalInTheMiddle",
     [](LyingAckTest& t) {
         Rule rule{Kind::Write, t.Block(5), Fault::StrayAck};
         rule.refuse = true;
         rule.delayMs = 4;
         t.Radio().AddFault(rule);
     }},
    // "Not understood" (06h 06h) delivered in two parts 76 ms apart.
    {"RejectSplitInTwo",
     [](LyingAckTest& t) {
         Rule rule{Kind::Write, t.Block(4), Fault::DoubledAck};
         rule.gapMs = 76;
         t.Radio().AddFault(rule);
     }},
    // The same from a slow radio, whose every answer takes 150 ms.
    {"RejectSplitInTwoBySlowRadio",
     [](LyingAckTest& t) {
         Rule rule{Kind::Write, t.Block(4), Fault::DoubledAck};
         rule.gapMs = 76;
         t.Radio().AddFault(rule);
         t.Radio().AddFault({Kind::Any, -1, Fault::Delay, -1, 150});
     }},
    // On a line that hands bytes over every 16 ms: the first send of a block answered after
    // the time-out with a stray 06h 10 ms before, its repeat answered 30 ms after that, and a
    // later block refused once.
    {"LateAckStrayAndSlowRepeatOnAUsbAdapter",
     [](LyingAckTest& t) {
         t.Port().SetHandOverEveryNs(16000000);
         Rule rule{Kind::Write, t.Block(3), Fault::StrayAck};
         rule.delayMs = kWaitTimerInterval + 20;
         rule.strayMs = kWaitTimerInterval + 10;
         t.Radio().AddFault(rule);
         t.Radio().AddFault({Kind::Write, t.Block(3), Fault::Delay, 1, 30});
         t.Radio().AddFault({Kind::Write, t.Block(9), Fault::ResendRequest, 1});
     }},
    // Acknowledges that take 100..290 ms, one in ten with a stray 06h 30..90 ms before it, and
    // two later blocks refused once.
    {"SlowAcksWithStraysBeforeThem",
     [](LyingAckTest& t) {
         t.Radio().AddFault({Kind::Write, t.Block(12), Fault::ResendRequest, 1});
         t.Radio().AddFault({Kind::Write, t.Block(20), Fault::ResendRequest, 1});
         auto rng = std::make_shared<std::mt19937>(11);
         t.Radio().chooseFault = [rng](const RadioSimulator::Frame& f) -> std::optional<Rule> {
             Rule slow{f.kind, -1, Fault::Delay};
             slow.delayMs = std::uniform_int_distribution<int>(100, 290)(*rng);
             if (f.kind == Kind::Write && std::uniform_int_distribution<int>(0, 9)(*rng) == 0) {
                 slow.fault = Fault::StrayAck;
                 slow.strayMs = slow.delayMs - std::uniform_int_distribution<int>(30, 90)(*rng);
             }
             return slow;
         };
     }},
    // A doubled acknowledge whose second byte the program handles only after a stall longer
    // than a frame's time on the line: it must not count for the next block.
    {"DoubledAckHandledAfterAStall",
     [](LyingAckTest& t) {
         t.Radio().AddFault({Kind::Write, t.Block(7), Fault::DoubledAck});
         StallAfterWriting(t, WriteOf(t.Block(8)), 30);
     }},
    {"DoubledAckOnTheLastBlockHandledAfterAStall",
     [](LyingAckTest& t) {
         t.Radio().AddFault({Kind::Write, t.Block(-1), Fault::DoubledAck});
         StallAfterWriting(t, WriteOf(t.Block(-1)), 30);
     }},
    // A doubled acknowledge from a busy radio, which drops the frame that arrives while it
    // still answers.
    {"DoubledAckFromABusyRadio",
     [](LyingAckTest& t) {
         t.Radio().dropWhileAnswering = true;
         t.Radio().AddFault({Kind::Write, t.Block(2), Fault::DoubledAck});
     }},
    {"DoubledAckOnTheLastBlockFromABusyRadio",
     [](LyingAckTest& t) {
         t.Radio().AddFault({Kind::Write, t.Block(-1), Fault::DoubledAck});
         t.Radio().dropWhileAnswering = true;
     }},
};

INSTANTIATE_TEST_SUITE_P(Faults, LyingAckTest, ::testing::ValuesIn(kLyingAcks),
                         [](const ::testing::TestParamInfo<LyingAckCase>& info) {
                             return std::string(info.param.name);
                         });

// Drops, resend requests and a slow radio: every 4th frame dropped, every 5th write frame
// answered 0Ah, every other answer 350 ms late (later than the time-out), by a radio that
// drops what arrives while it answers or not.
class SlowLossyRadioTest : public WireExchangeTest, public ::testing::WithParamInterface<bool> {};

TEST_P(SlowLossyRadioTest, NeverLeavesABlockBehind) {
    radio.dropWhileAnswering = GetParam();
    ASSERT_TRUE(StartPlannedWrite());
    radio.chooseFault = FaultsByTurn({4, 5, 350});
    const QString result = RunWrite(10);
    ASSERT_FALSE(result.isEmpty()) << "the write did not end";
    ASSERT_TRUE(result == T(2005) || result == T(2007)) << result.toStdString();
    if (result == T(2005)) {
        EXPECT_EQ(DifferingBlocks(), QStringList{});
    }
    ExpectAtRest();
}

INSTANTIATE_TEST_SUITE_P(Radio, SlowLossyRadioTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Busy" : "Listening");
                         });

// A block answered only with "not understood" by a busy radio is written again within its
// sends, then the user is asked.
TEST_F(WireExchangeTest, BlockNeverTakenEndsInTheQuestion) {
    radio.dropWhileAnswering = true;
    ASSERT_TRUE(StartPlannedWrite());
    radio.AddFault({Kind::Write, 0x0200, Fault::DoubledAck, -1});
    EXPECT_EQ(RunWrite(), T(2007));
    EXPECT_LE(Count("W 0200"), 2 * kFrameSends);
    for (int i = 0; i < 16; ++i) EXPECT_NE(radio.memory[0x0200 + i], packed[0x0200 + i]);
    ExpectAtRest();
}

// A clean line costs one read of each block written: each write frame of the plan is followed
// by the read request of the block before it (the first by its own, to be in step with the
// radio from the first block; that block is read again after the second), the last block is
// read after the walk, then END; nothing is written twice.
TEST_F(WireExchangeTest, CleanWriteReadsBackEveryBlockOnce) {
    ASSERT_TRUE(StartPlannedWrite());
    EXPECT_EQ(RunWrite(), T(2005));
    QStringList expected{"PROGRAM", "ID", "R 0040"};
    for (size_t i = 0; i < plan.size(); ++i)
        expected << "W " + Hex4(plan[i]) << "R " + Hex4(plan[i > 0 ? i - 1 : 0]);
    expected << "R " + Hex4(plan.back()) << "END";
    EXPECT_EQ(radio.Transcript(), expected);
    EXPECT_EQ(DifferingBlocks(), QStringList{});
    ExpectAtRest();
}

// A time-out of a write frame: its repeat is answered and the walk goes on at once (the block
// before it read back, the next block); the read-back finds it in the radio and writes nothing
// again.
TEST_F(WireExchangeTest, BlockAnsweredOnItsRepeatGoesOnAtOnce) {
    ASSERT_TRUE(StartPlannedWrite());
    const int32_t block = Block(3);
    radio.AddFault({Kind::Write, block, Fault::Silence, 1});
    EXPECT_EQ(RunWrite(), T(2005));
    const QStringList t = radio.Transcript();
    const qsizetype at = t.indexOf("W " + Hex4(block));
    EXPECT_EQ(t.mid(at, 4), (QStringList{"W " + Hex4(block), "W " + Hex4(block),
                                         "R " + Hex4(Block(2)), "W " + Hex4(Block(4))}));
    EXPECT_EQ(TheExchange().BlocksRewritten(), 0);
    EXPECT_EQ(DifferingBlocks(), QStringList{});
    ExpectAtRest();
}

// Two sends of one block both answered, together: that block is acknowledged and nothing is
// read back.
TEST_F(WireExchangeTest, TwoAcknowledgesForTwoSendsOfOneBlockAcknowledgeIt) {
    port->SetHandOverEveryNs(40000000);
    ASSERT_TRUE(StartPlannedWrite());
    const int32_t block = Block(2);
    radio.AddFault({Kind::Write, block, Fault::Delay, 1, kWaitTimerInterval - 10});
    EXPECT_EQ(RunWrite(), T(2005));
    EXPECT_EQ(Count("W " + Hex4(block)), 2);
    EXPECT_EQ(DifferingBlocks(), QStringList{});
    ExpectAtRest();
}

// Replies that arrive back to back are each taken: a late read reply and the reply to its
// repeat, in one burst.
TEST_F(WireExchangeTest, ReadTakesRepliesThatArriveTogether) {
    LoadRadioWithConfiguration();
    radio.AddFault({Kind::Read, 0x0200, Fault::Silence, 2});
    int sends = 0;
    port->onWrite = [&](const QByteArray& frame) {
        if (frame != ReadRequestFrame(0x0200, 16) || ++sends != 2) return;
        clock.At(clock.NowNs() + 30 * kMs,
                 [&] { port->Inject(radio.ReadReply(0x0200) + radio.ReadReply(0x0200)); });
    };
    AnswerBoxes({{T(2004)}});
    ASSERT_TRUE(StartRead());
    ASSERT_TRUE(RunToEnd());
    ExpectAllBoxesShown();
    EXPECT_EQ(Count("R 0200"), 2);
    for (int a : radio.ReadAddresses())
        for (int i = 0; i < 16; ++i) ASSERT_EQ(RadioImage[a + i], radio.memory[a + i]) << a + i;
    ExpectAtRest();
}

// A read under faults gives the radio's image exactly: a reply followed by a stray byte,
// replies later than the time-out from a busy radio, garbage.
TEST_F(WireExchangeTest, ReadUnderFaultsGivesTheRadiosImage) {
    LoadRadioWithConfiguration();
    radio.dropWhileAnswering = true;
    radio.AddFault({Kind::Read, 0x0200, Fault::DoubledAck, 1});
    radio.AddFault({Kind::Read, 0x0210, Fault::Delay, 1, kTimeoutMs * 3 / 2});
    radio.AddFault({Kind::Read, 0x0300, Fault::Garbage, 1});
    radio.AddFault({Kind::Read, 0x0390, Fault::DoubledAck, 1});
    AnswerBoxes({{T(2004)}});
    ASSERT_TRUE(StartRead());
    ASSERT_TRUE(RunToEnd());
    ExpectAllBoxesShown();
    EXPECT_EQ(radio.AppliedFaults().size(), 4u);
    for (int a : radio.ReadAddresses())
        for (int i = 0; i < 16; ++i) ASSERT_EQ(RadioImage[a + i], radio.memory[a + i]) << a + i;
    ExpectAtRest();
}

TEST_F(ExchangeTest, LateHandshakeReplyIsNoAcknowledgeOfAWriteBlock) {
    // 0110h goes unanswered three times; after Retry the first handshake is answered late, its
    // repeat at once, and the late reply arrives while 0110h waits for its acknowledge again.
    radio.FillPattern(0x71);
    radio.AddFault({Kind::Write, 0x0110, Fault::Silence, 4});
    AnswerBoxes({{T(2003), MsgResult::Retry,
                  [&] {
                      radio.AddFault({Kind::Handshake, -1, Fault::Delay, 1, kTimeoutMs * 3 / 2});
                  }},
                 {T(2005)}});
    ASSERT_TRUE(StartWrite());
    const auto packedImage = RadioImage;
    const std::vector<int32_t> planned =
        TheExchange().Plan().PlannedBlocks(kWriteFirstBlock, kLastBlock);
    ASSERT_TRUE(RunToEnd());
    ExpectAllBoxesShown();
    for (const int32_t block : planned)
        for (int i = 0; i < 16; ++i)
            ASSERT_EQ(radio.memory[block + i], packedImage[block + i])
                << Hex4(block + i).toStdString();
    ExpectAtRest();
}

// Repeats of an unanswered frame come exactly the time-out after the frame before.
TEST_F(ExchangeTest, RepeatsOfAnUnansweredFrameComeAfterTheTimeOut) {
    radio.AddFault({Kind::Handshake, -1, Fault::Silence, -1});
    std::vector<int64_t> handshakes;
    port->onWrite = [&](const QByteArray& frame) {
        if (frame == "PROGRAM") handshakes.push_back(clock.NowNs());
    };
    AnswerBoxes({{T(2003), MsgResult::Retry},
                 {T(2003), MsgResult::Retry},
                 {T(2003), MsgResult::Cancel},
                 {T(2006)}});
    ASSERT_TRUE(StartRead());
    ASSERT_TRUE(RunToEnd());
    ExpectAllBoxesShown();
    ASSERT_EQ(handshakes.size(), 3u * kFrameSends);
    for (size_t i = 0; i < handshakes.size(); ++i) {
        if (i % kFrameSends == 0) continue;  // the first of each round follows Retry
        EXPECT_EQ(handshakes[i] - handshakes[i - 1], int64_t{kWaitTimerInterval} * kMs)
            << "repeat " << i;
    }
    ExpectAtRest();
}

}  // namespace
}  // namespace meridant::test
