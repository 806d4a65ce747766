// Transfers in the factory test-data mode against the radio simulator, which knows the factory
// handshake and keeps its 16 test bytes at 0000h: a read takes them all, a write keeps the
// radio's own bytes 0, 1 and 15 and writes the others, and the ways a test-data frame can fail.
#include "exchange_fixture.h"
#include "link/exchange/factory_test_data.h"
#include "model/data_files.h"

namespace meridant::test {
namespace {

using Kind = RadioSimulator::FrameKind;
using Fault = RadioSimulator::Fault;

class FactoryTestDataExchangeTest : public ExchangeTest {
protected:
    void SetUp() override {
        ExchangeTest::SetUp();
        TestModeOn = true;
        radio.factoryHandshake = FactoryHandshakeFrame();
        for (int i = 0; i < kTestDataSize; ++i) radio.memory[i] = kRadioBytes[i];
        TestData = kDocumentBytes;
        FileTestData = kDocumentBytes;
        TestDataOwned = true;
    }
    void TearDown() override {
        ExchangeTest::TearDown();
        TestModeOn = false;
        TestData.fill(0);
        FileTestData.fill(0);
        TestDataOwned = false;
    }

    TestBytes RadioTestBytes() const {
        TestBytes bytes{};
        for (int i = 0; i < kTestDataSize; ++i) bytes[static_cast<size_t>(i)] = radio.memory[i];
        return bytes;
    }

    // The document's bytes with the radio's own bytes 0, 1 and 15.
    static TestBytes MergedBytes() {
        TestBytes merged = kDocumentBytes;
        for (const size_t i : {0, 1, 15}) merged[i] = kRadioBytes[i];
        return merged;
    }

    static constexpr TestBytes kRadioBytes = {0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5, 0xA6, 0xA7,
                                              0xA8, 0xA9, 0xAA, 0xAB, 0xAC, 0xAD, 0xAE, 0xAF};
    static constexpr TestBytes kDocumentBytes = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17,
                                                 0x18, 0x19, 0x1A, 0x1B, 0x1C, 0x1D, 0x1E, 0x1F};
};

TEST_F(FactoryTestDataExchangeTest, ReadReplacesAllSixteenTestBytes) {
    boxes.Expect(LangText(2004), MsgResult::OK, MsgButtons::OK, MsgIcon::None);
    ASSERT_TRUE(StartRead());
    ASSERT_TRUE(RunToEnd());

    EXPECT_EQ(radio.Transcript().mid(0, 5),
              (QStringList{"PROGRAM", "ID", "R 0040", "R 0000", "R 0010"}));
    EXPECT_EQ(Count("R 0000"), 1);
    EXPECT_EQ(TestData, kRadioBytes);
    // The bytes just read are the document's snapshot.
    EXPECT_EQ(FileTestData, kRadioBytes);
    EXPECT_FALSE(IsDataModified());
    ExpectAtRest();
}

TEST_F(FactoryTestDataExchangeTest, WriteKeepsTheRadiosBytesZeroOneAndFifteen) {
    boxes.Expect(LangText(2005), MsgResult::OK, MsgButtons::OK, MsgIcon::None);
    ASSERT_TRUE(StartWrite());
    ASSERT_TRUE(RunToEnd());

    const QStringList t = radio.Transcript();
    // The test data are read back once written, before the link starts again.
    EXPECT_EQ(t.mid(0, 10), (QStringList{"FACTORY", "ID", "R 0040", "R 0000", "W 0000", "R 0000",
                                         "PROGRAM", "ID", "R 0040", "W 0100"}));
    EXPECT_EQ(t.last(), "END");
    EXPECT_EQ(radio.CountOf(Kind::Factory), 1);
    EXPECT_EQ(Count("W 0000"), 1);
    EXPECT_EQ(RadioTestBytes(), MergedBytes());
    EXPECT_EQ(TestData, MergedBytes());
    // The radio's own bytes differ from the file image: the document counts as changed.
    EXPECT_TRUE(IsDataModified());
    EXPECT_EQ(boxes.CountOf(LangText(2009)), 0);
    ExpectAtRest();
}

TEST_F(FactoryTestDataExchangeTest, DocumentWithoutTestBytesOfItsOwnGivesTheRadioItsOwnBack) {
    // After New the test bytes are zeros that came from no radio: they must not overwrite the
    // radio's calibration.
    ClearTestDataForNewDocument();
    boxes.Expect(LangText(2005), MsgResult::OK, MsgButtons::OK, MsgIcon::None);
    ASSERT_TRUE(StartWrite());
    ASSERT_TRUE(RunToEnd());

    EXPECT_EQ(Count("W 0000"), 1);
    EXPECT_EQ(RadioTestBytes(), kRadioBytes);
    EXPECT_EQ(TestData, kRadioBytes);
    EXPECT_TRUE(TestDataOwned);
    ExpectAtRest();
}

TEST_F(FactoryTestDataExchangeTest, UnansweredFactoryHandshakeWritesWithoutTestBytesAndSaysSo) {
    // A radio without the factory firmware ignores the factory handshake; the repeat is the
    // ordinary handshake.
    radio.factoryHandshake.clear();
    boxes.Expect(LangText(2009), MsgResult::OK, MsgButtons::OK, MsgIcon::Exclamation);
    ASSERT_TRUE(StartWrite());
    ASSERT_TRUE(RunToEnd());

    ASSERT_EQ(boxes.ShownCount(), 1);
    EXPECT_TRUE(boxes.Shown()[0].text.contains(LangText(2005)));
    EXPECT_EQ(port->Written().front(), QByteArray(kFactoryHandshake));
    EXPECT_EQ(Count("PROGRAM"), 1);
    EXPECT_EQ(Count("R 0000") + Count("W 0000"), 0);
    EXPECT_EQ(RadioTestBytes(), kRadioBytes);
    EXPECT_EQ(TestData, kDocumentBytes);
    EXPECT_GT(radio.WriteAddresses().size(), 0U);
    ExpectAtRest();
}

TEST_F(FactoryTestDataExchangeTest, NoTestDataReplyInAWriteAsksAndRetryWritesWithoutTestBytes) {
    struct Case {
        const char* name;
        MsgResult answer;
        int result;  // text number of the result
    };
    for (const Case& c :
         {Case{"retry", MsgResult::Retry, 2009}, Case{"cancel", MsgResult::Cancel, 2007}}) {
        SCOPED_TRACE(c.name);
        radio.ClearLog();
        radio.ClearFaults();
        radio.AddFault({Kind::Read, 0x0000, Fault::Silence, 1});
        bool portClosedWhileAsked = false;
        AnswerBoxes(
            {Box(LangText(2003), c.answer, [&] { portClosedWhileAsked = !port->PortOpen(); }),
             Box(LangText(c.result))});
        ASSERT_TRUE(StartWrite());
        ASSERT_TRUE(RunToEnd());
        ExpectAllBoxesShown();

        EXPECT_TRUE(portClosedWhileAsked);
        // The test-data read is not repeated; Retry restarts with the ordinary handshake.
        EXPECT_EQ(Count("R 0000"), 1);
        EXPECT_EQ(Count("W 0000"), 0);
        EXPECT_EQ(RadioTestBytes(), kRadioBytes);
        const QStringList t = radio.Transcript();
        if (c.answer == MsgResult::Retry) {
            EXPECT_EQ(t.mid(3, 6),
                      (QStringList{"R 0000", "END", "PROGRAM", "ID", "R 0040", "W 0100"}));
        } else {
            // Nothing goes out after the question.
            EXPECT_EQ(t.last(), "R 0000");
            EXPECT_TRUE(radio.WriteAddresses().empty());
        }
        ExpectAtRest();
    }
}

TEST_F(FactoryTestDataExchangeTest, UnansweredTestDataFrameEndsTheTransferAsFailed) {
    struct Case {
        const char* name;
        int32_t op;
        Kind kind;  // the test-data frame the radio leaves unanswered
        int result;
    };
    for (const Case& c : {Case{"read request of a read", kCommRead, Kind::Read, 2006},
                          Case{"write", kCommWrite, Kind::Write, 2007}}) {
        SCOPED_TRACE(c.name);
        radio.ClearLog();
        radio.ClearFaults();
        radio.AddFault({c.kind, 0x0000, Fault::Silence, -1});
        boxes.Expect(LangText(c.result));
        ASSERT_TRUE(c.op == kCommRead ? StartRead() : StartWrite());
        ASSERT_TRUE(RunToEnd());
        boxes.VerifyDone();
        // At once, without repeats and without a question: a test-data frame is sent while the
        // address still lies before the first block, and has no retry counter. Nothing goes
        // out after it.
        const QString frame = c.kind == Kind::Read ? "R 0000" : "W 0000";
        EXPECT_EQ(Count(frame), 1);
        EXPECT_EQ(radio.Transcript().last(), frame);
        EXPECT_EQ(RadioTestBytes(), kRadioBytes);
        EXPECT_TRUE(radio.WriteAddresses().size() <= 1U);
        ExpectAtRest();
    }
}

TEST_F(FactoryTestDataExchangeTest, ResendRequestForTheTestDataWriteSendsItAgain) {
    radio.AddFault({Kind::Write, 0x0000, Fault::ResendRequest, 2});
    boxes.Expect(LangText(2005), MsgResult::OK, MsgButtons::OK, MsgIcon::None);
    ASSERT_TRUE(StartWrite());
    ASSERT_TRUE(RunToEnd());

    EXPECT_EQ(Count("W 0000"), 3);
    // Each time the same frame.
    std::vector<QByteArray> frames;
    for (const RadioSimulator::Frame& f : radio.Frames())
        if (f.kind == Kind::Write && f.address == 0) frames.push_back(f.bytes);
    ASSERT_EQ(frames.size(), 3U);
    EXPECT_EQ(frames[0], frames[2]);
    EXPECT_EQ(RadioTestBytes(), MergedBytes());
    ExpectAtRest();
}

TEST_F(FactoryTestDataExchangeTest, ReplyForTheTestBytesIsTakenOnlyWhileItsRequestIsOutstanding) {
    // The radio answers the password request of a write with its test bytes: that reply is
    // neither the password block nor awaited test data, so the request is repeated.
    radio.AddFault({Kind::Read, 0x0040, Fault::ReplyFor, 1, 0, 0x0000});
    boxes.Expect(LangText(2005));
    ASSERT_TRUE(StartWrite());
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(radio.Transcript().mid(0, 6),
              (QStringList{"FACTORY", "ID", "R 0040", "R 0040", "R 0000", "W 0000"}));
    EXPECT_EQ(RadioTestBytes(), MergedBytes());
    boxes.VerifyDone();

    // In a read the test bytes arriving for the first data block are not taken either, neither
    // as test data nor as the block.
    radio.ClearLog();
    radio.ClearFaults();
    radio.AddFault({Kind::Read, 0x0010, Fault::ReplyFor, 1, 0, 0x0000});
    for (int i = 0; i < kTestDataSize; ++i) radio.memory[i] = kRadioBytes[i];
    boxes.Expect(LangText(2004));
    ASSERT_TRUE(StartRead());
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(radio.Transcript().mid(3, 3), (QStringList{"R 0000", "R 0010", "R 0010"}));
    EXPECT_EQ(TestData, kRadioBytes);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(RadioImage[0x0010 + i], radio.memory[0x0010 + i]);
    ExpectAtRest();
}

TEST_F(FactoryTestDataExchangeTest, OutsideTheModeTransfersNeverTouchTheTestBytes) {
    TestModeOn = false;
    // A stray reply for 0000h in place of the first block changes nothing.
    radio.AddFault({Kind::Read, 0x0010, Fault::ReplyFor, 1, 0, 0x0000});
    boxes.Expect(LangText(2004));
    ASSERT_TRUE(StartRead());
    ASSERT_TRUE(RunToEnd());
    boxes.Expect(LangText(2005), MsgResult::OK, MsgButtons::OK, MsgIcon::None);
    ASSERT_TRUE(StartWrite());
    ASSERT_TRUE(RunToEnd());

    EXPECT_EQ(radio.CountOf(Kind::Factory), 0);
    EXPECT_EQ(Count("R 0000") + Count("W 0000"), 0);
    EXPECT_EQ(TestData, kDocumentBytes);
    EXPECT_EQ(RadioTestBytes(), kRadioBytes);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(RadioImage[0x0010 + i], radio.memory[0x0010 + i]);
    ExpectAtRest();
}

}  // namespace
}  // namespace meridant::test
