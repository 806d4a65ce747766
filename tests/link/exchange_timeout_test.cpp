// The response time-out: every step's repeats, the Retry/Cancel question and what Retry and
// Cancel do, the restart through "END", and the radio-information read that asks nothing.
#include "exchange_fixture.h"

namespace meridant::test {
namespace {

using Kind = RadioSimulator::FrameKind;
using Fault = RadioSimulator::Fault;

QString T(int number) { return LangText(number); }

TEST_F(ExchangeTest, UnansweredHandshakeIsSentThreeTimesThenAskedWithThePortClosed) {
    radio.AddFault({Kind::Handshake, -1, Fault::Silence, -1});
    const double startMs = NowMs();
    double askedAfter = 0;
    bool portOpenWhileAsked = true;
    AnswerBoxes({{T(2003), MsgResult::Cancel,
                  [&] {
                      askedAfter = NowMs() - startMs;
                      portOpenWhileAsked = port->PortOpen();
                  }},
                 {T(2006)}});
    ASSERT_TRUE(StartRead());
    ASSERT_TRUE(RunToEnd());
    ExpectAllBoxesShown();
    EXPECT_EQ(radio.Transcript(), (QStringList{"PROGRAM", "PROGRAM", "PROGRAM"}));
    EXPECT_EQ(askedAfter, 3 * kTimeoutMs);
    EXPECT_FALSE(portOpenWhileAsked);
    ExpectAtRest();
}

// Each row: the operation, the frame that goes unanswered for ever, the frames seen before
// the question, whether the port stays open while asking, and the failure text after Cancel.
struct GiveUpCase {
    const char* name;
    int32_t op;
    Kind silent;
    int address;
    QStringList transcript;
    bool portOpenWhileAsked;
    int failureText;
};

class GiveUpTest : public ExchangeTest, public ::testing::WithParamInterface<GiveUpCase> {};

TEST_P(GiveUpTest, CancelEndsWithTheFailureText) {
    const GiveUpCase& c = GetParam();
    radio.AddFault({c.silent, c.address, Fault::Silence, -1});
    bool portOpenWhileAsked = !c.portOpenWhileAsked;
    AnswerBoxes({{T(2003), MsgResult::Cancel, [&] { portOpenWhileAsked = port->PortOpen(); }},
                 {T(c.failureText)}});
    ASSERT_TRUE(c.op == kCommRead ? StartRead() : StartWrite());
    ASSERT_TRUE(RunToEnd());
    ExpectAllBoxesShown();
    const QStringList t = radio.Transcript();
    EXPECT_EQ(t.mid(t.size() - c.transcript.size()), c.transcript);
    EXPECT_EQ(portOpenWhileAsked, c.portOpenWhileAsked);
    ExpectAtRest();
}

INSTANTIATE_TEST_SUITE_P(Steps, GiveUpTest,
                         ::testing::Values(GiveUpCase{"IdentOfWrite",
                                                      kCommWrite,
                                                      Kind::Ident,
                                                      -1,
                                                      {"PROGRAM", "ID", "ID", "ID"},
                                                      false,
                                                      2007},
                                           GiveUpCase{"PasswordOfRead",
                                                      kCommRead,
                                                      Kind::Read,
                                                      0x0040,
                                                      {"ID", "R 0040", "R 0040", "R 0040"},
                                                      true,
                                                      2006},
                                           GiveUpCase{"BlockOfRead",
                                                      kCommRead,
                                                      Kind::Read,
                                                      0x0200,
                                                      {"R 01F0", "R 0200", "R 0200", "R 0200"},
                                                      true,
                                                      2006},
                                           GiveUpCase{"BlockOfWrite",
                                                      kCommWrite,
                                                      Kind::Write,
                                                      0x0100,
                                                      {"R 0040", "W 0100", "W 0100", "W 0100"},
                                                      true,
                                                      2007}),
                         [](const ::testing::TestParamInfo<GiveUpCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ExchangeTest, RetryAfterABlockTimeOutRestartsTheLinkAndResumesWithThatBlock) {
    radio.AddFault({Kind::Read, 0x0200, Fault::Silence, 3});
    AnswerBoxes({{T(2003), MsgResult::Retry}, {T(2004)}});
    ASSERT_TRUE(StartRead());
    ASSERT_TRUE(RunToEnd());
    ExpectAllBoxesShown();
    const QStringList t = radio.Transcript();
    const qsizetype first = t.indexOf("R 0200");
    ASSERT_GE(first, 0);
    EXPECT_EQ(t.mid(first, 10), (QStringList{"R 0200", "R 0200", "R 0200", "END", "PROGRAM", "ID",
                                             "R 0040", "R 0200", "R 0210", "R 0220"}));
    EXPECT_EQ(RadioImage[0x0200], radio.memory[0x0200]);
    ExpectAtRest();
}

TEST_F(ExchangeTest, RetryAfterAWriteBlockTimeOutWritesThatBlockAgain) {
    radio.FillPattern(3);
    radio.AddFault({Kind::Write, 0x0110, Fault::Silence, 3});
    AnswerBoxes({{T(2003), MsgResult::Retry}, {T(2005)}});
    ASSERT_TRUE(StartWrite());
    const auto packed = RadioImage;
    ASSERT_TRUE(RunToEnd());
    ExpectAllBoxesShown();
    const QStringList t = radio.Transcript();
    const qsizetype first = t.indexOf("W 0110");
    EXPECT_EQ(t.mid(first, 10), (QStringList{"W 0110", "W 0110", "W 0110", "END", "PROGRAM", "ID",
                                             "R 0040", "W 0110", "R 0100", "W 0120"}));
    for (int i = 0; i < 16; ++i) EXPECT_EQ(radio.memory[0x0110 + i], packed[0x0110 + i]);
    EXPECT_TRUE(radio.Violations().isEmpty());
    ExpectAtRest();
}

TEST_F(ExchangeTest, RetryAfterTheHandshakeReopensThePortAndRestarts) {
    radio.AddFault({Kind::Handshake, -1, Fault::Silence, 3});
    AnswerBoxes({{T(2003), MsgResult::Retry}, {T(2004)}});
    ASSERT_TRUE(StartRead());
    ASSERT_TRUE(RunToEnd());
    ExpectAllBoxesShown();
    EXPECT_EQ(radio.Transcript().mid(0, 7),
              (QStringList{"PROGRAM", "PROGRAM", "PROGRAM", "END", "PROGRAM", "ID", "R 0040"}));
    EXPECT_EQ(port->OpenCount(), 2);
    ExpectAtRest();
}

// The port opened again after Retry starts on a fresh line: what the link knew of the line before
// the question judges no answer after it. Here the identification replies come without their
// last byte, and bytes of the last one are still waiting to be completed when the question
// comes; the acknowledge of END after Retry must be taken as it arrives, not swallowed into them
// until END's time-out.
TEST_F(ExchangeTest, RetryReopensThePortOnAFreshLine) {
    radio.AddFault({Kind::Ident, -1, Fault::Short, 3});
    double retriedAtMs = -1;
    AnswerBoxes({{T(2003), MsgResult::Retry, [&] { retriedAtMs = NowMs(); }}, {T(2004)}});
    std::vector<double> handshakesAtMs;
    port->onWrite = [&](const QByteArray& frame) {
        if (frame == HandshakeFrame()) handshakesAtMs.push_back(NowMs());
    };
    ASSERT_TRUE(StartRead());
    ASSERT_TRUE(RunToEnd());
    ExpectAllBoxesShown();
    EXPECT_EQ(radio.Transcript().mid(0, 8),
              (QStringList{"PROGRAM", "ID", "ID", "ID", "END", "PROGRAM", "ID", "R 0040"}));
    EXPECT_EQ(port->OpenCount(), 2);
    ASSERT_EQ(handshakesAtMs.size(), 2u);
    EXPECT_LT(handshakesAtMs[1] - retriedAtMs, kTimeoutMs);
    ExpectAtRest();
}

// Retry after the identification or the password request went unanswered: the link starts
// again from "END" and the handshake; the port is reopened only where it was closed.
struct RetryCase {
    const char* name;
    Kind silent;
    int address;
    QStringList transcript;  // from the first unanswered frame on
    bool portOpenWhileAsked;
    int opens;
};

class RetryTest : public ExchangeTest, public ::testing::WithParamInterface<RetryCase> {};

TEST_P(RetryTest, RestartsTheLinkAndGoesOn) {
    const RetryCase& c = GetParam();
    radio.AddFault({c.silent, c.address, Fault::Silence, 3});
    bool portOpenWhileAsked = !c.portOpenWhileAsked;
    AnswerBoxes(
        {{T(2003), MsgResult::Retry, [&] { portOpenWhileAsked = port->PortOpen(); }}, {T(2004)}});
    ASSERT_TRUE(StartRead());
    ASSERT_TRUE(RunToEnd());
    ExpectAllBoxesShown();
    const QStringList t = radio.Transcript();
    EXPECT_EQ(t.mid(1, c.transcript.size()), c.transcript);
    EXPECT_EQ(portOpenWhileAsked, c.portOpenWhileAsked);
    EXPECT_EQ(port->OpenCount(), c.opens);
    ExpectAtRest();
}

INSTANTIATE_TEST_SUITE_P(
    Steps, RetryTest,
    ::testing::Values(RetryCase{"Ident",
                                Kind::Ident,
                                -1,
                                {"ID", "ID", "ID", "END", "PROGRAM", "ID", "R 0040", "R 0010"},
                                false,
                                2},
                      RetryCase{"Password",
                                Kind::Read,
                                0x0040,
                                {"ID", "R 0040", "R 0040", "R 0040", "END", "PROGRAM", "ID",
                                 "R 0040", "R 0010"},
                                true,
                                1}),
    [](const ::testing::TestParamInfo<RetryCase>& info) { return std::string(info.param.name); });

TEST_F(ExchangeTest, TimeOutInTheIdleStepDoesNothing) {
    AnswerBoxes({});
    ASSERT_TRUE(BeginCommOperation(kCommWrite, DialogQuestions()));
    ASSERT_TRUE(InitComm());
    ASSERT_EQ(TheExchange().Step(), CommStep::Idle);
    link->WaitTimer_Timer();
    RunEventsFor(2 * kTimeoutMs);
    EXPECT_TRUE(radio.Frames().empty());
    EXPECT_EQ(CommOperation(), kCommWrite);
    EXPECT_TRUE(port->PortOpen());
    AbandonComm();
    ExpectAtRest();
}

TEST_F(ExchangeTest, RetryWhenThePortCannotBeOpenedAgainEndsTheExchange) {
    radio.AddFault({Kind::Handshake, -1, Fault::Silence, -1});
    AnswerBoxes(
        {{T(2003), MsgResult::Retry, [&] { port->SetOpenFailure(QStringLiteral("device busy")); }},
         {T(2002)},
         {T(2006)}});
    ASSERT_TRUE(StartRead());
    ASSERT_TRUE(RunToEnd());
    ExpectAllBoxesShown();
    ASSERT_GE(shownBoxes.size(), 2);
    EXPECT_TRUE(shownBoxes[1].contains("device busy"));
    ExpectAtRest();
}

TEST_F(ExchangeTest, UnacknowledgedEndStillEndsAsSuccess) {
    radio.AddFault({Kind::End, -1, Fault::Silence, -1});
    AnswerBoxes({{T(2005)}});
    ASSERT_TRUE(StartWrite());
    ASSERT_TRUE(RunToEnd());
    ExpectAllBoxesShown();
    EXPECT_EQ(radio.Transcript().count("END"), 1);
    ExpectAtRest();
}

// END before a restart that goes unanswered asks nothing: a radio that reset has left its
// session and answers only the handshake, which follows at once.
TEST_F(ExchangeTest, UnacknowledgedEndBeforeARestartGoesOnWithTheHandshake) {
    radio.AddFault({Kind::Read, 0x0200, Fault::Silence, 3});
    radio.AddFault({Kind::End, -1, Fault::Silence, 1});
    AnswerBoxes({{T(2003), MsgResult::Retry}, {T(2004)}});
    ASSERT_TRUE(StartRead());
    ASSERT_TRUE(RunToEnd());
    ExpectAllBoxesShown();
    const QStringList t = radio.Transcript();
    const qsizetype first = t.indexOf("END");
    EXPECT_EQ(t.mid(first, 5), (QStringList{"END", "PROGRAM", "ID", "R 0040", "R 0200"}));
    ExpectAtRest();
}

// Neither END nor the handshake after it answered: the question comes again once the
// handshake was sent three times, and Cancel ends the read as failed.
TEST_F(ExchangeTest, CancelAfterAnUnansweredRestartFails) {
    radio.AddFault({Kind::Read, 0x0200, Fault::Silence, 3});
    auto silenceFromNowOn = [this] {
        radio.AddFault({Kind::End, -1, Fault::Silence, -1});
        radio.AddFault({Kind::Handshake, -1, Fault::Silence, -1});
    };
    AnswerBoxes(
        {{T(2003), MsgResult::Retry, silenceFromNowOn}, {T(2003), MsgResult::Cancel}, {T(2006)}});
    ASSERT_TRUE(StartRead());
    ASSERT_TRUE(RunToEnd());
    ExpectAllBoxesShown();
    const QStringList t = radio.Transcript();
    EXPECT_EQ(t.mid(t.indexOf("END")), (QStringList{"END", "PROGRAM", "PROGRAM", "PROGRAM"}));
    ExpectAtRest();
}

// The radio-information read asks nothing: after the third send it ends with text 2008.
struct InfoGiveUpCase {
    const char* name;
    Kind silent;
    int address;
    QString repeated;
};

class InfoGiveUpTest : public ExchangeTest, public ::testing::WithParamInterface<InfoGiveUpCase> {};

TEST_P(InfoGiveUpTest, EndsAsFailedWithoutAQuestion) {
    const InfoGiveUpCase& c = GetParam();
    radio.AddFault({c.silent, c.address, Fault::Silence, -1});
    AnswerBoxes({{T(2008)}});
    ASSERT_TRUE(StartInfoRead());
    ASSERT_TRUE(RunToEnd());
    ExpectAllBoxesShown();
    EXPECT_EQ(radio.Transcript().count(c.repeated), 3);
    EXPECT_EQ(infoPagesShown, 0);
    ExpectAtRest();
}

INSTANTIATE_TEST_SUITE_P(Steps, InfoGiveUpTest,
                         ::testing::Values(InfoGiveUpCase{"Handshake", Kind::Handshake, -1,
                                                          "PROGRAM"},
                                           InfoGiveUpCase{"Ident", Kind::Ident, -1, "ID"},
                                           InfoGiveUpCase{"Password", Kind::Read, 0x0040, "R 0040"},
                                           InfoGiveUpCase{"Block", Kind::Read, 0x0050, "R 0050"}),
                         [](const ::testing::TestParamInfo<InfoGiveUpCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ExchangeTest, InformationReadGoesOnAfterAnUnacknowledgedRestartEnd) {
    // The password dialog leads to a restart through END, which the radio leaves unanswered:
    // the handshake follows, and the read ends as usual (its last END unanswered too).
    radio.SetPassword("1234");
    passwordToType = QStringLiteral("1234");
    radio.AddFault({Kind::End, -1, Fault::Silence, -1});
    AnswerBoxes({});
    ASSERT_TRUE(StartInfoRead());
    ASSERT_TRUE(RunToEnd());
    ExpectAllBoxesShown();
    EXPECT_EQ(passwordPrompts, 1);
    EXPECT_EQ(infoPagesShown, 1);
    const QStringList t = radio.Transcript();
    EXPECT_EQ(t.mid(t.indexOf("END"), 4), (QStringList{"END", "PROGRAM", "ID", "R 0040"}));
    EXPECT_EQ(t.last(), "END");
    ExpectAtRest();
}

}  // namespace
}  // namespace meridant::test
