// Whole exchanges through the real serial port class, with the radio simulator on the far side
// of a pseudo-terminal that the port list names through MERIDANT_SERIAL_PORTS.
#include <random>
#include <set>

#include "exchange_fixture.h"
#include "link/transport/port_list.h"

namespace meridant::test {
namespace {

class PtyExchangeTest : public ExchangeTest {
protected:
    static constexpr int kPtyPort = 9;

    void SetUp() override {
        ExchangeTest::SetUp();
        pty = std::make_unique<PtyRadio>(&radio);
        ASSERT_TRUE(pty->IsOk()) << pty->ErrorText().toStdString();
        ports = std::make_unique<SerialPortsOverride>(kPtyPort, pty->SlavePath());
        // The real serial port in place of the simulated one.
        UseRealTime();
        link->SetWaitInterval(250);
        ComPort = kPtyPort;
    }

    void TearDown() override {
        ExchangeTest::TearDown();
        ports.reset();
        pty.reset();
    }

    // A write that must end "complete" within 110 s, leaving what was packed in every block of
    // its plan in the radio.
    void WriteCompletesWithThePackedImageInTheRadio() {
        AnswerBoxes({{LangText(2005)}});
        ASSERT_TRUE(StartWrite());
        const auto packed = RadioImage;
        const std::vector<int32_t> plan =
            TheExchange().Plan().PlannedBlocks(kWriteFirstBlock, kLastBlock);
        ASSERT_TRUE(RunToEnd(110000));
        ExpectAllBoxesShown();
        for (const int32_t block : plan)
            for (int i = 0; i < 16; ++i)
                ASSERT_EQ(radio.memory[block + i], packed[block + i])
                    << Hex4(block + i).toStdString();
    }

    std::unique_ptr<PtyRadio> pty;
    std::unique_ptr<SerialPortsOverride> ports;
};

TEST_F(PtyExchangeTest, PortListNamesThePseudoTerminal) {
    EXPECT_TRUE(ComPortExists(kPtyPort));
    EXPECT_EQ(PortDevicePath(kPtyPort), pty->SlavePath());
}

TEST_F(PtyExchangeTest, ReadThroughTheRealSerialPort) {
    radio.FillPattern(0x21);
    LoadRadioWithConfiguration();
    AnswerBoxes({{LangText(2004)}});
    ASSERT_TRUE(StartRead());
    // The terminal runs at the settings of the serial control, without handshaking.
    EXPECT_EQ(pty->SlaveLineSettings(), "9600,N,8,1");
    ASSERT_TRUE(RunToEnd(60000));
    ExpectAllBoxesShown();
    EXPECT_EQ(radio.Transcript().mid(0, 4), (QStringList{"PROGRAM", "ID", "R 0040", "R 0010"}));
    EXPECT_EQ(radio.Transcript().last(), "END");
    EXPECT_EQ(radio.CountOf(RadioSimulator::FrameKind::Garbage), 0);
    for (int a : radio.ReadAddresses())
        for (int i = 0; i < 16; ++i) ASSERT_EQ(RadioImage[a + i], radio.memory[a + i]) << a + i;
    ExpectAtRest();
}

TEST_F(PtyExchangeTest, WriteThroughTheRealSerialPortLeavesThePackedImageInTheRadio) {
    radio.FillPattern(0x42);
    const auto before = radio.memory;
    AnswerBoxes({{LangText(2005)}});
    ASSERT_TRUE(StartWrite());
    const auto packed = RadioImage;
    const std::vector<int32_t> plan = TheExchange().Plan().PlannedBlocks(0x0100, 0x3D00);
    ASSERT_TRUE(RunToEnd(60000));
    ExpectAllBoxesShown();
    // Every block of the plan and nothing else was written; a busy machine may make the link
    // read back and write again what a stall left in doubt.
    const std::vector<int> written = radio.WriteAddresses();
    EXPECT_EQ(std::set<int>(written.begin(), written.end()),
              std::set<int>(plan.begin(), plan.end()));
    // The radio holds what SetCommData packed in every block sent, and nothing else changed.
    std::vector<bool> sent(kSimMemorySize, false);
    for (int32_t block : plan)
        for (int i = 0; i < 16; ++i) {
            ASSERT_EQ(radio.memory[block + i], packed[block + i]) << Hex4(block + i).toStdString();
            sent[block + i] = true;
        }
    for (int a = 0; a < kSimMemorySize; ++a) {
        if (!sent[a]) {
            ASSERT_EQ(radio.memory[a], before[a]) << Hex4(a).toStdString();
        }
    }
    EXPECT_TRUE(radio.Violations().isEmpty()) << radio.Violations().join('\n').toStdString();
    ExpectAtRest();
}

TEST_F(PtyExchangeTest, RetryClosesAndReopensTheRealPort) {
    // The END after the question is the first frame answered: on a line that takes no time its
    // answer would come sooner than a real line allows.
    pty->SetWireBaud(9600);
    radio.AddFault({RadioSimulator::FrameKind::Handshake, -1, RadioSimulator::Fault::Silence, 3});
    bool openWhileAsked = true;
    AnswerBoxes(
        {{LangText(2003), MsgResult::Retry, [&] { openWhileAsked = link->MSComm1()->PortOpen(); }},
         {LangText(2004)}});
    ASSERT_TRUE(StartRead());
    ASSERT_TRUE(RunToEnd(60000));
    ExpectAllBoxesShown();
    EXPECT_FALSE(openWhileAsked);
    EXPECT_EQ(radio.Transcript().mid(0, 7),
              (QStringList{"PROGRAM", "PROGRAM", "PROGRAM", "END", "PROGRAM", "ID", "R 0040"}));
    ExpectAtRest();
}

TEST_F(PtyExchangeTest, LineGoneDuringAReadEndsTheExchangeCleanly) {
    radio.AddFault({RadioSimulator::FrameKind::Read, 0x0100, RadioSimulator::Fault::Silence, -1});
    AnswerBoxes({{"failed during the transfer"}, {LangText(2006)}});
    ASSERT_TRUE(StartRead());
    ASSERT_TRUE(RunEventsUntil([this] { return radio.Transcript().contains("R 0100"); }));
    pty->HangUp();
    ASSERT_TRUE(RunToEnd(60000));
    ExpectAllBoxesShown();
    ExpectAtRest();
}

// Seeded runs with faults drawn at random through the real serial port, the radio on a 9600-baud
// line on the far side of the pseudo-terminal: doubled acknowledges, acknowledges and replies
// later than the time-out, silence, garbage, resend requests, with a radio that drops what
// arrives while it answers or not. Each run either reports failure, or leaves the radio
// holding what was packed in every block of the plan (a write) or the image holding the
// radio's (a read). The question after a frame that stays unanswered is answered Retry twice,
// then Cancel.
struct FaultRunCase {
    const char* name;
    uint32_t seed;
    int32_t op;
    bool busy;
};

class PtyFaultRunTest : public PtyExchangeTest, public ::testing::WithParamInterface<FaultRunCase> {
protected:
    void SetUp() override {
        PtyExchangeTest::SetUp();
        pty->SetWireBaud(9600);
        link->SetWaitInterval(kWaitTimerInterval);
    }
};

TEST_P(PtyFaultRunTest, EndsInFailureOrWithTheDataWhole) {
    const FaultRunCase& c = GetParam();
    const int timeoutMs = kWaitTimerInterval;
    RandomFaultMix mix;
    mix.doubledAck = 0.02;
    mix.late = 0.01;
    mix.silence = 0.01;
    mix.garbage = 0.01;
    mix.resendRequest = 0.005;
    mix.lateMinMs = timeoutMs + 20;
    mix.lateMaxMs = timeoutMs + 150;
    radio.dropWhileAnswering = c.busy;
    if (c.op == kCommWrite) radio.FillPattern(static_cast<uint8_t>(c.seed));

    QString result;
    int questions = 0;
    SetMsgBoxHook([&](const QString& text, MsgButtons, MsgIcon) {
        if (text == LangText(2003)) return ++questions <= 2 ? MsgResult::Retry : MsgResult::Cancel;
        if (result.isEmpty()) result = text;
        return MsgResult::OK;
    });
    ASSERT_TRUE(c.op == kCommWrite ? StartWrite() : StartRead());
    const auto packed = RadioImage;
    const std::vector<int32_t> plan =
        TheExchange().Plan().PlannedBlocks(kWriteFirstBlock, kLastBlock);
    radio.chooseFault = FaultsStandAlone(RandomFaults(c.seed, mix));
    ASSERT_TRUE(RunToEnd(110000));
    RecordProperty("faults", static_cast<int>(radio.AppliedFaults().size()));
    RecordProperty("result", result.toStdString());
    EXPECT_GT(radio.AppliedFaults().size(), 0u);
    if (c.op == kCommWrite) {
        ASSERT_TRUE(result == LangText(2005) || result == LangText(2007)) << result.toStdString();
        if (result == LangText(2005)) {
            for (const int32_t block : plan)
                for (int i = 0; i < 16; ++i)
                    ASSERT_EQ(radio.memory[block + i], packed[block + i])
                        << Hex4(block + i).toStdString();
        }
    } else {
        ASSERT_TRUE(result == LangText(2004) || result == LangText(2006)) << result.toStdString();
        if (result == LangText(2004)) {
            for (int a : radio.ReadAddresses())
                for (int i = 0; i < 16; ++i)
                    ASSERT_EQ(RadioImage[a + i], radio.memory[a + i]) << Hex4(a + i).toStdString();
        }
    }
    ExpectAtRest();
}

INSTANTIATE_TEST_SUITE_P(Seeds, PtyFaultRunTest,
                         ::testing::Values(FaultRunCase{"Write1", 1, kCommWrite, false},
                                           FaultRunCase{"Write2Busy", 2, kCommWrite, true},
                                           FaultRunCase{"Write3Busy", 3, kCommWrite, true},
                                           FaultRunCase{"Read4Busy", 4, kCommRead, true}),
                         [](const ::testing::TestParamInfo<FaultRunCase>& info) {
                             return std::string(info.param.name);
                         });

// A radio that takes every frame and answers in order, acknowledging some of the first 60
// write frames after the time-out (a fifth 300-350 ms late, or three tenths 250-600 ms): the
// write through the real serial port completes without a question.
class PtyLateAckTest : public PtyExchangeTest,
                       public ::testing::WithParamInterface<std::tuple<double, int, int>> {
protected:
    void SetUp() override {
        PtyExchangeTest::SetUp();
        link->SetWaitInterval(kWaitTimerInterval);
    }
};

TEST_P(PtyLateAckTest, WriteCompletesWithoutAQuestion) {
    const auto [share, minMs, maxMs] = GetParam();
    radio.FillPattern(0x35);
    radio.dropWhileAnswering = false;
    auto rng = std::make_shared<std::mt19937>(static_cast<uint32_t>(minMs));
    auto writes = std::make_shared<int>(0);
    radio.chooseFault =
        [=](const RadioSimulator::Frame& frame) -> std::optional<RadioSimulator::FaultRule> {
        if (frame.kind != RadioSimulator::FrameKind::Write || ++*writes > 60) return std::nullopt;
        if (std::uniform_real_distribution<double>(0, 1)(*rng) >= share) return std::nullopt;
        RadioSimulator::FaultRule rule{RadioSimulator::FrameKind::Write, -1,
                                       RadioSimulator::Fault::Delay};
        rule.delayMs = std::uniform_int_distribution<int>(minMs, maxMs)(*rng);
        return rule;
    };
    ASSERT_NO_FATAL_FAILURE(WriteCompletesWithThePackedImageInTheRadio());
    EXPECT_FALSE(radio.AppliedFaults().empty());
    ExpectAtRest();
}

INSTANTIATE_TEST_SUITE_P(Rates, PtyLateAckTest,
                         ::testing::Values(std::make_tuple(0.2, 300, 350),
                                           std::make_tuple(0.3, 250, 600)),
                         [](const ::testing::TestParamInfo<std::tuple<double, int, int>>& info) {
                             return std::get<0>(info.param) < 0.25
                                        ? std::string("Fifth300To350ms")
                                        : std::string("ThreeTenths250To600ms");
                         });

// The read request of 0100h is answered 320 ms late, after the time-out, so it goes out again;
// the reply to its repeat names 0110h (with 0100h's data and a right checksum) and comes while
// the request of 0110h waits to go out. It answers no request the program sent: 0110h is read
// with its own request. (Handled later than that request went out, on a busy machine, such a
// reply would be taken: the radio labelled it wrongly.)
TEST_F(PtyExchangeTest, ReadTakesNoReplyForARequestThatNeverWentOut) {
    pty->SetWireBaud(9600);
    link->SetWaitInterval(kWaitTimerInterval);
    for (int i = 0; i < 16; ++i) radio.memory[0x0110 + i] = radio.memory[0x0100 + i] ^ 0x5A;
    radio.AddFault({RadioSimulator::FrameKind::Read, 0x0100, RadioSimulator::Fault::Delay, 1, 320});
    RadioSimulator::FaultRule mislabel{RadioSimulator::FrameKind::Read, 0x0100,
                                       RadioSimulator::Fault::Mislabel};
    mislabel.replyAddress = 0x0110;
    radio.AddFault(mislabel);
    AnswerBoxes({{LangText(2004)}});
    ASSERT_TRUE(StartRead());
    ASSERT_TRUE(RunToEnd(110000));
    ExpectAllBoxesShown();
    ASSERT_FALSE(radio.AppliedFaults().empty());
    const QStringList t = radio.Transcript();
    const qsizetype repeat = t.lastIndexOf("R 0100");
    EXPECT_TRUE(t.mid(repeat).contains("R 0110")) << t.mid(repeat - 2, 8).join(' ').toStdString();
    for (const int a : radio.ReadAddresses()) {
        if (a == 0x0110) continue;
        for (int i = 0; i < 16; ++i)
            ASSERT_EQ(RadioImage[a + i], radio.memory[a + i]) << Hex4(a + i).toStdString();
    }
    ExpectAtRest();
}

// The radio answers the walk's first reads in two pieces 100 ms apart, the first 4 ms before the
// read's time-out: the program has it when the time-out comes, sends the request again, and the
// second piece completes the reply. The write completes without a question.
TEST_F(PtyExchangeTest, ReplyInTwoPiecesAcrossTheTimeOutIsTakenWhole) {
    link->SetWaitInterval(kWaitTimerInterval);
    radio.FillPattern(0x35);
    radio.dropWhileAnswering = true;
    constexpr int kSlowReads = 4;
    auto split = std::make_shared<int>(0);
    radio.chooseFault =
        [split](const RadioSimulator::Frame& frame) -> std::optional<RadioSimulator::FaultRule> {
        if (frame.kind != RadioSimulator::FrameKind::Read || frame.address < kWriteFirstBlock ||
            *split >= kSlowReads)
            return std::nullopt;
        ++*split;
        RadioSimulator::FaultRule rule{RadioSimulator::FrameKind::Read, frame.address,
                                       RadioSimulator::Fault::Split};
        rule.pieces = 2;
        rule.gapMs = 100;
        rule.splitAfterMs = kWaitTimerInterval - 4;
        return rule;
    };
    ASSERT_NO_FATAL_FAILURE(WriteCompletesWithThePackedImageInTheRadio());
    EXPECT_EQ(radio.AppliedFaults().size(), static_cast<size_t>(kSlowReads));
    ExpectAtRest();
}

TEST_F(PtyExchangeTest, MissingDeviceCannotBeOpened) {
    SerialPortsOverride missing(kPtyPort, QStringLiteral("/dev/meridant-no-such-port"));
    AnswerBoxes({{LangText(2002)}});
    EXPECT_FALSE(StartRead());
    ExpectAllBoxesShown();
    ASSERT_EQ(shownBoxes.size(), 1);
    EXPECT_TRUE(shownBoxes[0].contains("COM9"));
    ExpectAtRest();
}

}  // namespace
}  // namespace meridant::test
