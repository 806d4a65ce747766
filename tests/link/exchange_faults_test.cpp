// Damaged and unexpected replies, resend requests, bytes arriving while a prompt is open, and
// serial port failures: the exchange must recover where the protocol allows it and otherwise
// end cleanly.
#include "exchange_fixture.h"
#include "model/records.h"

namespace meridant::test {
namespace {

using Kind = RadioSimulator::FrameKind;
using Fault = RadioSimulator::Fault;

QString T(int number) { return LangText(number); }

// A damaged reply is ignored and the frame sent again after the time-out; a reply in two
// parts is taken whole when the second part arrives; a whole reply with a stray byte after it
// is taken, and the stray judged on its own.
struct DamagedReplyCase {
    const char* name;
    Kind kind;
    int address;
    Fault fault;
    QString frame;
    int sends;
};

class DamagedReplyTest : public ExchangeTest,
                         public ::testing::WithParamInterface<DamagedReplyCase> {};

TEST_P(DamagedReplyTest, ReadRecovers) {
    const DamagedReplyCase& c = GetParam();
    radio.AddFault({c.kind, c.address, c.fault, 1});
    AnswerBoxes({{T(2004)}});
    ASSERT_TRUE(StartRead());
    ASSERT_TRUE(RunToEnd());
    ExpectAllBoxesShown();
    EXPECT_EQ(Count(c.frame), c.sends) << radio.Transcript().join(' ').toStdString();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(RadioImage[0x0200 + i], radio.memory[0x0200 + i]);
    ExpectAtRest();
}

INSTANTIATE_TEST_SUITE_P(
    Replies, DamagedReplyTest,
    ::testing::Values(
        // The handshake reply must be "TO", 06h.
        DamagedReplyCase{"HandshakeShort", Kind::Handshake, -1, Fault::Short, "PROGRAM", 2},
        DamagedReplyCase{"HandshakeLong", Kind::Handshake, -1, Fault::Long, "PROGRAM", 1},
        DamagedReplyCase{"HandshakeGarbage", Kind::Handshake, -1, Fault::Garbage, "PROGRAM", 2},
        // An identification reply of 15 bytes is ignored.
        DamagedReplyCase{"IdentShort", Kind::Ident, -1, Fault::Short, "ID", 2},
        DamagedReplyCase{"IdentLong", Kind::Ident, -1, Fault::Long, "ID", 1},
        DamagedReplyCase{"BlockShort", Kind::Read, 0x0200, Fault::Short, "R 0200", 2},
        DamagedReplyCase{"BlockLong", Kind::Read, 0x0200, Fault::Long, "R 0200", 1},
        DamagedReplyCase{"BlockGarbage", Kind::Read, 0x0200, Fault::Garbage, "R 0200", 2},
        DamagedReplyCase{"BlockChecksum", Kind::Read, 0x0200, Fault::BadChecksum, "R 0200", 2},
        // A correct reply for another block is not the block asked for.
        DamagedReplyCase{"OtherBlock", Kind::Read, 0x0200, Fault::OtherBlock, "R 0200", 2},
        DamagedReplyCase{"PasswordChecksum", Kind::Read, 0x0040, Fault::BadChecksum, "R 0040", 3},
        DamagedReplyCase{"Split", Kind::Read, 0x0200, Fault::Split, "R 0200", 1},
        DamagedReplyCase{"SplitIdent", Kind::Ident, -1, Fault::Split, "ID", 1}),
    [](const ::testing::TestParamInfo<DamagedReplyCase>& info) {
        return std::string(info.param.name);
    });

TEST_F(ExchangeTest, LateReplyForAnEarlierBlockIsIgnored) {
    // The reply to the first request for 0200h comes after the time-out, while later blocks
    // are already running; it must not be taken for any of them.
    radio.AddFault({Kind::Read, 0x0200, Fault::Delay, 1, kTimeoutMs * 3 / 2});
    AnswerBoxes({{T(2004)}});
    ASSERT_TRUE(StartRead());
    ASSERT_TRUE(RunToEnd());
    ExpectAllBoxesShown();
    for (int a = 0x0010; a < 0x03A0; ++a) ASSERT_EQ(RadioImage[a], radio.memory[a]) << a;
    ExpectAtRest();
}

TEST_F(ExchangeTest, ResendRequestSendsTheSameWriteFrameAgainWithoutUsingARetry) {
    radio.FillPattern(9);
    radio.AddFault({Kind::Write, 0x0120, Fault::ResendRequest, 5});
    AnswerBoxes({{T(2005)}});
    ASSERT_TRUE(StartWrite());
    const auto packed = RadioImage;
    ASSERT_TRUE(RunToEnd());
    ExpectAllBoxesShown();
    EXPECT_EQ(Count("W 0120"), 6);
    const std::vector<QByteArray>& written = port->Written();
    QByteArray first;
    int same = 0;
    for (const QByteArray& frame : written) {
        if (frame.size() == 22 && static_cast<uint8_t>(frame[1]) == 0x01 &&
            static_cast<uint8_t>(frame[2]) == 0x20) {
            if (first.isEmpty()) first = frame;
            same += frame == first ? 1 : 0;
        }
    }
    EXPECT_EQ(same, 6);
    EXPECT_EQ(TheExchange().BlocksRewritten(), 0);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(radio.memory[0x0120 + i], packed[0x0120 + i]);
    ExpectAtRest();
}

TEST_F(ExchangeTest, EndlessResendRequestsAreCappedAndTheFrameCountsAsUnanswered) {
    radio.AddFault({Kind::Write, 0x0100, Fault::ResendRequest, -1});
    AnswerBoxes({{T(2003), MsgResult::Cancel}, {T(2007)}});
    ASSERT_TRUE(StartWrite());
    ASSERT_TRUE(RunToEnd());
    ExpectAllBoxesShown();
    // At most 16 resend requests honoured for the frame in all, besides its three sends for
    // want of an answer.
    EXPECT_EQ(Count("W 0100"), kFrameSends + kMaxResendRequests);
    ExpectAtRest();
}

TEST_F(ExchangeTest, ResendRequestIsIgnoredUnlessAWriteFrameWasSent) {
    // A radio that answers a read request with 0Ah must not make the program write anything.
    radio.AddFault({Kind::Read, 0x0200, Fault::ResendRequest, 1});
    radio.AddFault({Kind::End, -1, Fault::ResendRequest, 1});
    AnswerBoxes({{T(2004)}});
    ASSERT_TRUE(StartRead());
    ASSERT_TRUE(RunToEnd());
    ExpectAllBoxesShown();
    EXPECT_EQ(radio.CountOf(Kind::Write), 0);
    EXPECT_EQ(Count("R 0200"), 2);
    EXPECT_TRUE(radio.Violations().isEmpty());
    ExpectAtRest();
}

TEST_F(ExchangeTest, ResendRequestAfterARestartEndWritesNothing) {
    // After a block time-out and Retry the program sends END (a write frame was sent before);
    // a 0Ah to that END must not write the last block again, nor the information area: the
    // handshake follows, and the walk goes on with the block that timed out.
    radio.AddFault({Kind::Write, 0x0130, Fault::Silence, 3});
    radio.AddFault({Kind::End, -1, Fault::ResendRequest, 1});
    AnswerBoxes({{T(2003), MsgResult::Retry}, {T(2005)}});
    ASSERT_TRUE(StartWrite());
    ASSERT_TRUE(RunToEnd());
    ExpectAllBoxesShown();
    const QStringList t = radio.Transcript();
    const qsizetype end = t.indexOf("END");
    EXPECT_EQ(t.mid(end, 5), (QStringList{"END", "PROGRAM", "ID", "R 0040", "W 0130"}));
    EXPECT_EQ(Count("W 0130"), 4);
    EXPECT_TRUE(radio.Violations().isEmpty());
    ExpectAtRest();
}

TEST_F(ExchangeTest, BytesArrivingWhileTheQuestionIsOpenAreDiscarded) {
    radio.AddFault({Kind::Read, 0x0200, Fault::Silence, 3});
    int framesWhileAsked = -1;
    AnswerBoxes({{T(2003), MsgResult::Retry,
                  [&] {
                      const size_t before = radio.Frames().size();
                      // The missing reply and a stray acknowledge arrive now.
                      port->Inject(radio.ReadReply(0x0200));
                      port->Inject(QByteArray(1, 0x06));
                      RunEventsFor(3 * kTimeoutMs);
                      framesWhileAsked = static_cast<int>(radio.Frames().size() - before);
                  }},
                 {T(2004)}});
    ASSERT_TRUE(StartRead());
    ASSERT_TRUE(RunToEnd());
    ExpectAllBoxesShown();
    EXPECT_EQ(framesWhileAsked, 0);
    const QStringList t = radio.Transcript();
    const qsizetype first = t.indexOf("R 0200");
    EXPECT_EQ(t.mid(first + 3, 5), (QStringList{"END", "PROGRAM", "ID", "R 0040", "R 0200"}));
    ExpectAtRest();
}

TEST_F(ExchangeTest, BytesArrivingWhileThePasswordDialogIsOpenAreDiscarded) {
    radio.SetPassword("7777");
    passwordToType = QStringLiteral("7777");
    int framesWhilePrompted = -1;
    duringPrompt = [&] {
        const size_t before = radio.Frames().size();
        port->Inject(radio.ReadReply(0x0040));
        port->Inject(QByteArray(1, 0x06));
        RunEventsFor(2 * kTimeoutMs);
        framesWhilePrompted = static_cast<int>(radio.Frames().size() - before);
    };
    AnswerBoxes({{T(2004)}});
    ASSERT_TRUE(StartRead());
    ASSERT_TRUE(RunToEnd());
    ExpectAllBoxesShown();
    EXPECT_EQ(framesWhilePrompted, 0);
    EXPECT_EQ(passwordPrompts, 1);
    ExpectAtRest();
}

TEST_F(ExchangeTest, PortThatCannotBeOpenedIsNamedInTheMessage) {
    port->SetOpenFailure(QStringLiteral("Permission denied"), PortOpenCause::Permission);
    AnswerBoxes({{T(2002)}});
    EXPECT_FALSE(StartRead());
    ExpectAllBoxesShown();
    ASSERT_EQ(shownBoxes.size(), 1);
    EXPECT_TRUE(shownBoxes[0].contains("COM1"));
    EXPECT_TRUE(shownBoxes[0].contains("dialout"));
    EXPECT_TRUE(shownBoxes[0].contains(kAddToDialoutCommand));
    // The one cause, not a list of everything to check.
    EXPECT_FALSE(shownBoxes[0].contains("cable"));
    EXPECT_EQ(progressWindowsShown, 0);
    ExpectAtRest();
}

// Sections that cannot be packed stop the write before its window and its first frame: each
// names itself in a message with an OK button and no icon, and the port is closed again.
TEST_F(ExchangeTest, WriteWhoseSectionsCannotBePackedNamesThemAndSendsNothing) {
    CurData.SettingsData.FiveTone.OwnIdLen = 9;
    CurData.Msk.Params.OwnId = "XXXX";
    boxes.Expect("SetCommDataBy5ToneError", MsgResult::OK, MsgButtons::OK, MsgIcon::None);
    boxes.Expect("SetCommDataByMSKError", MsgResult::OK, MsgButtons::OK, MsgIcon::None);
    EXPECT_FALSE(StartWrite());
    EXPECT_TRUE(boxes.Done());
    EXPECT_EQ(progressWindowsShown, 0);
    RunEventsFor(2 * kTimeoutMs);
    EXPECT_TRUE(radio.Frames().empty());
    ExpectAtRest();
}

TEST_F(ExchangeTest, FailedFirstSendEndsTheExchangeAndNeverShowsTheProgressWindow) {
    // The port opened for the question, then could not be opened again for the first frame.
    AnswerBoxes({{T(2002)}, {T(2006)}});
    ASSERT_TRUE(BeginCommOperation(kCommRead, DialogQuestions()));
    ASSERT_TRUE(InitComm());
    port->SetPortOpen(false);
    port->SetOpenFailure(QStringLiteral("No such file or directory"));
    ASSERT_TRUE(PrepareExchange());
    RunExchange();
    ExpectAllBoxesShown();
    EXPECT_EQ(progressWindowsShown, 0);
    ExpectAtRest();
    RunEventsFor(1);
    EXPECT_TRUE(radio.Frames().empty());
}

TEST_F(ExchangeTest, AdapterRemovedDuringAReadEndsTheExchangeCleanly) {
    port->onWrite = [this](const QByteArray& frame) {
        if (frame == QByteArray::fromHex("52008010")) port->Unplug();
    };
    AnswerBoxes({{"adapter was removed"}, {T(2006)}});
    ASSERT_TRUE(StartRead());
    ASSERT_TRUE(RunToEnd());
    ExpectAllBoxesShown();
    ExpectAtRest();
    // The request being written as the adapter went never reached the radio.
    EXPECT_EQ(radio.Transcript().last(), "R 0070");
}

TEST_F(ExchangeTest, AdapterRemovedWhileAQuestionIsOpenEndsTheExchangeAfterIt) {
    radio.AddFault({Kind::Write, 0x0100, Fault::Silence, -1});
    AnswerBoxes({{T(2003), MsgResult::Retry,
                  [&] {
                      port->Unplug();
                      RunEventsFor(5);
                  }},
                 {"adapter was removed"},
                 {T(2007)}});
    ASSERT_TRUE(StartWrite());
    ASSERT_TRUE(RunToEnd());
    ExpectAllBoxesShown();
    EXPECT_EQ(Count("W 0100"), 3);
    ExpectAtRest();
}

}  // namespace
}  // namespace meridant::test
