// An acknowledge counts only for the frame it answers: a doubled acknowledge, acknowledges
// that come later than the time-out and a radio that drops what arrives while it still
// answers never make a write run ahead of the radio. Each write either fails or leaves in the
// radio exactly what was packed, and a read gives the radio's image exactly.
#include <chrono>

#include "exchange_fixture.h"

namespace meridant::test {
namespace {

using Kind = RadioSimulator::FrameKind;
using Fault = RadioSimulator::Fault;

QString T(int number) { return LangText(number); }

int64_t SteadyNs() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// The radio's memory against the packed image: the addresses of the blocks of `plan` that
// differ.
QStringList DifferingBlocks(const RadioSimulator& radio, const std::vector<int32_t>& plan,
                            const std::array<uint8_t, kRadioImageSize>& packed) {
    QStringList differing;
    for (const int32_t block : plan)
        for (int i = 0; i < 16; ++i)
            if (radio.memory[block + i] != packed[block + i]) {
                differing << Hex4(block);
                break;
            }
    return differing;
}

// The radio on a 9600-baud line: every frame and every reply takes its time on the wire, so
// that an answer can never come before its frame has passed.
class WireExchangeTest : public ExchangeTest {
protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        port->SetWireBaud(9600);
        radio.FillPattern(0x5C);  // what the write must replace
    }

    // Starts a write; the packed image and the plan are kept for the checks.
    bool StartPlannedWrite() {
        if (!StartWrite()) return false;
        packed = RadioImage;
        plan = PlannedBlocks(kWriteFirstBlock, kLastBlock);
        return true;
    }

    std::array<uint8_t, kRadioImageSize> packed{};
    std::vector<int32_t> plan;
};

// A doubled acknowledge (06h 06h, one byte-time apart) for a block the radio did not take:
// the first byte is not taken as its acknowledge once the second follows, and the block goes
// out again, whether the radio drops what arrives while it answers or not; for a block in the
// middle and for the last block, whose acknowledge sends END.
struct DoubledAckCase {
    const char* name;
    bool busy;
    bool lastBlock;
};

class DoubledAckTest : public WireExchangeTest,
                       public ::testing::WithParamInterface<DoubledAckCase> {};

TEST_P(DoubledAckTest, BlockIsWrittenAgainAndTheWriteCompletes) {
    const DoubledAckCase& c = GetParam();
    radio.dropWhileAnswering = c.busy;
    AnswerBoxes({{T(2005)}});
    ASSERT_TRUE(StartPlannedWrite());
    const int32_t block = c.lastBlock ? plan.back() : 0x0200;
    radio.AddFault({Kind::Write, block, Fault::DoubledAck, 1});
    ASSERT_TRUE(RunToEnd(60000));
    ExpectAllBoxesShown();
    EXPECT_EQ(radio.AppliedFaults().size(), 1u);
    EXPECT_EQ(DifferingBlocks(radio, plan, packed), QStringList{});
    EXPECT_EQ(Count("W " + Hex4(block)), 2);
    EXPECT_EQ(radio.Transcript().last(), "END");
    EXPECT_TRUE(LinkLostStep());
    ExpectAtRest();
}

INSTANTIATE_TEST_SUITE_P(Radio, DoubledAckTest,
                         ::testing::Values(DoubledAckCase{"Listening", false, false},
                                           DoubledAckCase{"Busy", true, false},
                                           DoubledAckCase{"LastBlock", false, true},
                                           DoubledAckCase{"LastBlockBusy", true, true}),
                         [](const ::testing::TestParamInfo<DoubledAckCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(WireExchangeTest, BlockAnsweredOnlyWithDoubledAcknowledgesEndsInTheQuestion) {
    radio.dropWhileAnswering = true;
    AnswerBoxes({{T(2003), MsgResult::Cancel}, {T(2007)}});
    ASSERT_TRUE(StartPlannedWrite());
    radio.AddFault({Kind::Write, 0x0200, Fault::DoubledAck, -1});
    ASSERT_TRUE(RunToEnd(60000));
    ExpectAllBoxesShown();
    EXPECT_EQ(Count("W 0200"), kFrameSends);
    for (int i = 0; i < 16; ++i) EXPECT_NE(radio.memory[0x0200 + i], packed[0x0200 + i]);
    ExpectAtRest();
}

// Acknowledges later than the time-out: the first send of 0120h is answered after one and a
// half time-outs, so its repeat is answered first (or, by a busy radio, dropped). Neither
// acknowledge may count for 0130h, whose first send the radio does not take.
class LateAckTest : public ExchangeTest, public ::testing::WithParamInterface<bool> {};

TEST_P(LateAckTest, NeitherAcknowledgeCountsForTheNextBlock) {
    radio.dropWhileAnswering = GetParam();
    radio.FillPattern(0x3E);
    AnswerBoxes({{T(2005)}});
    ASSERT_TRUE(StartWrite());
    const auto packedImage = RadioImage;
    const std::vector<int32_t> planned = PlannedBlocks(kWriteFirstBlock, kLastBlock);
    radio.AddFault({Kind::Write, 0x0120, Fault::Delay, 1, kTimeoutMs * 3 / 2});
    radio.AddFault({Kind::Write, 0x0130, Fault::Silence, 1});
    ASSERT_TRUE(RunToEnd());
    ExpectAllBoxesShown();
    EXPECT_EQ(DifferingBlocks(radio, planned, packedImage), QStringList{});
    EXPECT_EQ(Count("W 0130"), 2);
    ExpectAtRest();
}

INSTANTIATE_TEST_SUITE_P(Radio, LateAckTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Busy" : "Listening");
                         });

TEST_F(ExchangeTest, NextBlockWaitsUntilTheLateAcknowledgeOfARepeatedBlockIsIn) {
    // The first send of 0150h is answered after two time-outs, its repeat at once: 0160h
    // goes out only after the late acknowledge, not on the first one.
    radio.AddFault({Kind::Write, 0x0150, Fault::Delay, 1, kTimeoutMs * 2});
    int64_t sent0150 = 0;
    int64_t sent0160 = 0;
    port->onWrite = [&](const QByteArray& frame) {
        if (frame.size() != 22 || frame[1] != 0x01) return;
        if (frame[2] == 0x50 && sent0150 == 0) sent0150 = SteadyNs();
        if (frame[2] == 0x60 && sent0160 == 0) sent0160 = SteadyNs();
    };
    AnswerBoxes({{T(2005)}});
    ASSERT_TRUE(StartWrite());
    ASSERT_TRUE(RunToEnd());
    ExpectAllBoxesShown();
    EXPECT_EQ(Count("W 0150"), 2);
    ASSERT_GT(sent0160, 0);
    EXPECT_GE(sent0160 - sent0150, int64_t{2} * kTimeoutMs * 1000000);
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
    const std::vector<int32_t> planned = PlannedBlocks(kWriteFirstBlock, kLastBlock);
    ASSERT_TRUE(RunToEnd());
    ExpectAllBoxesShown();
    EXPECT_EQ(Count("W 0110"), 5);
    EXPECT_EQ(DifferingBlocks(radio, planned, packedImage), QStringList{});
    ExpectAtRest();
}

// An END that goes unanswered completes a write only on a link that kept step throughout.
TEST_F(ExchangeTest, UnansweredEndAfterTheLinkLostStepFailsTheWrite) {
    radio.AddFault({Kind::Write, 0x0110, Fault::Silence, 1});
    radio.AddFault({Kind::End, -1, Fault::Silence, -1});
    AnswerBoxes({{T(2007)}});
    ASSERT_TRUE(StartWrite());
    ASSERT_TRUE(RunToEnd());
    ExpectAllBoxesShown();
    EXPECT_EQ(Count("W 0110"), 2);
    EXPECT_EQ(Count("END"), kFrameSends);
    ExpectAtRest();
}

TEST_F(ExchangeTest, EndAnsweredOnItsRepeatCompletesAWriteThatLostStep) {
    radio.AddFault({Kind::Write, 0x0110, Fault::Garbage, 1});
    radio.AddFault({Kind::End, -1, Fault::Silence, 1});
    AnswerBoxes({{T(2005)}});
    ASSERT_TRUE(StartWrite());
    ASSERT_TRUE(RunToEnd());
    ExpectAllBoxesShown();
    EXPECT_EQ(Count("END"), 2);
    ExpectAtRest();
}

// Repeats of an unanswered frame, measured where the radio meets them: never sooner than the
// response time-out after the frame before (a coarse timer may run out early).
TEST_F(ExchangeTest, RepeatsOfAnUnansweredFrameNeverComeSoonerThanTheTimeOut) {
    link->SetWaitInterval(kWaitTimerInterval);
    radio.AddFault({Kind::Handshake, -1, Fault::Silence, -1});
    std::vector<int64_t> handshakes;
    port->onWrite = [&](const QByteArray& frame) {
        if (frame == "PROGRAM") handshakes.push_back(SteadyNs());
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
        EXPECT_GE(handshakes[i] - handshakes[i - 1], int64_t{kWaitTimerInterval} * 1000000)
            << "repeat " << i;
    }
    ExpectAtRest();
}

// A read under the same faults gives the radio's image exactly: a reply followed by a stray
// byte, replies later than the time-out from a busy radio, garbage.
TEST_F(WireExchangeTest, ReadUnderFaultsGivesTheRadiosImage) {
    LoadRadioWithConfiguration();
    radio.dropWhileAnswering = true;
    radio.AddFault({Kind::Read, 0x0200, Fault::DoubledAck, 1});
    radio.AddFault({Kind::Read, 0x0210, Fault::Delay, 1, kTimeoutMs * 3 / 2});
    radio.AddFault({Kind::Read, 0x0300, Fault::Garbage, 1});
    radio.AddFault({Kind::Read, 0x0390, Fault::DoubledAck, 1});
    AnswerBoxes({{T(2004)}});
    ASSERT_TRUE(StartRead());
    ASSERT_TRUE(RunToEnd(60000));
    ExpectAllBoxesShown();
    EXPECT_EQ(radio.AppliedFaults().size(), 4u);
    for (int a : radio.ReadAddresses())
        for (int i = 0; i < 16; ++i) ASSERT_EQ(RadioImage[a + i], radio.memory[a + i]) << a + i;
    ExpectAtRest();
}

}  // namespace
}  // namespace meridant::test
