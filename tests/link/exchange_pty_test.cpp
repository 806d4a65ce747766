// Whole exchanges through the real serial port class, with the radio simulator on the far side
// of a pseudo-terminal that the port list names through MERIDANT_SERIAL_PORTS.
#include "exchange_fixture.h"
#include "link/port_list.h"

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
        link.reset();
        port = nullptr;
        link = std::make_unique<RadioLink>();
        EXPECT_EQ(link->WaitTimer()->interval(), 300);
        EXPECT_TRUE(link->WaitTimer()->isSingleShot());
        link->SetWaitInterval(250);
        ComPort = kPtyPort;
    }

    void TearDown() override {
        ExchangeTest::TearDown();
        ports.reset();
        pty.reset();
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
    const std::vector<int32_t> plan = PlannedBlocks(0x0100, 0x3D00);
    ASSERT_TRUE(RunToEnd(60000));
    ExpectAllBoxesShown();
    const std::vector<int> written = radio.WriteAddresses();
    EXPECT_EQ(written, std::vector<int>(plan.begin(), plan.end()));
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
