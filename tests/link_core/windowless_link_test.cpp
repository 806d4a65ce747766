// The link in a program without a window: the program's own exchange against the radio
// simulator, built on the link's core alone and run with a QCoreApplication, in simulated time.
// Every question, message and percentage reaches the questions the exchange was given; no
// message box is shown.
#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "link/exchange/exchange_prepare.h"
#include "link/exchange/radio_exchange.h"
#include "link/exchange/radio_link.h"
#include "link/image/radio_image.h"
#include "model/new_document.h"
#include "model/program_settings.h"
#include "model/records.h"
#include "platform/message_box.h"
#include "support/exchange_document.h"
#include "support/fake_link_clock.h"
#include "support/radio_simulator.h"
#include "support/recorded_questions.h"
#include "support/temp_program_folder.h"

namespace meridant::test {
namespace {

using Told = RecordedQuestions::Told;

constexpr int64_t kHourNs = int64_t{3600} * 1000 * 1000 * 1000;

class WindowlessLinkTest : public ::testing::Test {
protected:
    void SetUp() override {
        PrepareExchangeDocument();
        ProgrammingPassword.clear();
        NewData();
        port = new SimulatedSerialPort(&radio);
        port->UseClock(&clock);
        port->SetWireBaud(9600);
        link = std::make_unique<RadioLink>(port, nullptr, &clock);
        link->Serve(TheExchange());
        // A box would be the link passing its questions by.
        SetMsgBoxHook([this](const QString& text, MsgButtons buttons, MsgIcon) {
            boxes << text;
            return MsgBoxCloseResult(buttons);
        });
    }

    void TearDown() override {
        SetMsgBoxHook({});
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join(" | ").toStdString();
        if (CommBusy()) {
            ADD_FAILURE() << "the exchange was still running";
            AbandonComm();
        }
        EXPECT_TRUE(radio.Violations().isEmpty()) << radio.Violations().join('\n').toStdString();
        link.reset();
    }

    // The radio holds the document packed, with a serial number in its information area.
    void LoadRadioWithDocument() {
        InitCommData();
        PackOk = true;
        SetCommData();
        ASSERT_TRUE(PackOk);
        for (int a = 0; a < kSimMemorySize; ++a) radio.memory[a] = RadioImage[a];
        const QByteArray serial = "12345678";
        for (int i = 0; i < serial.size(); ++i) radio.memory[0x0020 + i] = serial.at(i);
    }

    // Starts `op` as a program does, with `questions`; false when it did not start.
    bool Start(int32_t op) {
        if (!BeginCommOperation(op, questions)) return false;
        if (!InitComm()) {
            AbandonComm();
            return false;
        }
        if (!PrepareExchange()) return false;
        TheExchange().Start();
        return true;
    }
    // Starts `op` and runs the exchange to its end; false when it did not start or not end.
    bool Run(int32_t op) {
        return Start(op) && clock.RunUntil([] { return !CommBusy(); }, kHourNs);
    }

    static QString NameOfChannel(int number) {
        for (int k = 0; k < ChannelCount; ++k)
            if (Channels[k].Number == number) return Channels[k].Name.Trimmed();
        return QStringLiteral("(none)");
    }

    void ExpectAtRest() const {
        EXPECT_EQ(CommOperation(), kCommNone);
        EXPECT_EQ(TheExchange().Step(), CommStep::Idle);
        EXPECT_FALSE(port->PortOpen());
    }

    static void ExpectPercentages(const std::vector<int>& progress) {
        ASSERT_FALSE(progress.empty());
        EXPECT_EQ(progress.front(), 0);
        for (const int percent : progress) {
            EXPECT_GE(percent, 0);
            EXPECT_LE(percent, 100);
        }
    }

    TempProgramFolder folder{true};
    FakeLinkClock clock;
    RadioSimulator radio;
    SimulatedSerialPort* port = nullptr;  // owned by the link
    std::unique_ptr<RadioLink> link;
    RecordedQuestions questions;
    QStringList boxes;
};

TEST_F(WindowlessLinkTest, ReadTakesTheRadiosConfigurationAndTellsItsResult) {
    ASSERT_EQ(Channels[0].Number, 1);
    Channels[0].Name = QStringLiteral("RADIO");
    LoadRadioWithDocument();
    NewData();
    ASSERT_EQ(NameOfChannel(1), QString());

    ASSERT_TRUE(Run(kCommRead));
    EXPECT_EQ(questions.told, (std::vector<Told>{{"Reading from the radio is complete."}}));
    EXPECT_EQ(NameOfChannel(1), QStringLiteral("RADIO"));
    EXPECT_TRUE(IsUntitled);
    EXPECT_EQ(DataFileName, QStringLiteral("new.dat"));
    ExpectPercentages(questions.progress);
    EXPECT_GE(questions.progressClosed, 1);
    EXPECT_EQ(questions.retriesAsked, 0);
    EXPECT_EQ(questions.passwordsAsked, 0);
    EXPECT_EQ(radio.Transcript().mid(0, 4), (QStringList{"PROGRAM", "ID", "R 0040", "R 0010"}));
    EXPECT_EQ(radio.Transcript().back(), QStringLiteral("END"));
    ExpectAtRest();
}

TEST_F(WindowlessLinkTest, WriteSendsTheConfigurationAndTellsItsResult) {
    LoadRadioWithDocument();
    radio.FillPattern(0x5C);  // what the write must replace
    Channels[0].Name = QStringLiteral("SENT");

    ASSERT_TRUE(Run(kCommWrite));
    EXPECT_EQ(questions.told, (std::vector<Told>{{"Writing to the radio is complete."}}));
    ExpectPercentages(questions.progress);
    EXPECT_EQ(questions.progress.back(), 100);
    EXPECT_GE(questions.progressClosed, 1);
    EXPECT_EQ(questions.retriesAsked, 0);
    ExpectAtRest();

    // What the radio holds now reads back as the document written.
    NewData();
    questions = RecordedQuestions{};
    ASSERT_TRUE(Run(kCommRead));
    EXPECT_EQ(questions.told, (std::vector<Told>{{"Reading from the radio is complete."}}));
    EXPECT_EQ(NameOfChannel(1), QStringLiteral("SENT"));
}

// An exchange that cannot start or does not succeed says why through its questions as well: the
// port that cannot be opened, the section that cannot be packed, the question when the radio
// does not answer, the refusal of the radio and the failure.
struct FailureCase {
    const char* what;
    int32_t op;
    std::function<void(RadioSimulator& radio, SimulatedSerialPort& port)> arrange;
    bool starts;
    std::vector<Told> told;  // each text up to its first line break
    int retriesAsked;
};

class WindowlessFailureTest : public WindowlessLinkTest,
                              public ::testing::WithParamInterface<FailureCase> {};

TEST_P(WindowlessFailureTest, IsToldThroughTheQuestions) {
    const FailureCase& c = GetParam();
    LoadRadioWithDocument();
    c.arrange(radio, *port);
    ASSERT_EQ(Start(c.op), c.starts);
    ASSERT_TRUE(clock.RunUntil([] { return !CommBusy(); }, kHourNs));
    std::vector<Told> told;
    for (const Told& t : questions.told) told.push_back({t.text.section("\r\n", 0, 0), t.icon});
    EXPECT_EQ(told, c.told);
    EXPECT_EQ(questions.retriesAsked, c.retriesAsked);
    if (!c.starts) {
        EXPECT_TRUE(radio.Frames().empty());
    }
    ExpectAtRest();
}

INSTANTIATE_TEST_SUITE_P(
    Exchanges, WindowlessFailureTest,
    ::testing::Values(
        FailureCase{"PortCannotBeOpened",
                    kCommRead,
                    [](RadioSimulator&, SimulatedSerialPort& port) {
                        port.SetOpenFailure(QStringLiteral("No such file or directory"),
                                            PortOpenCause::Missing);
                    },
                    false,
                    {{"The serial port cannot be opened."}},
                    0},
        FailureCase{"SectionCannotBePacked",
                    kCommWrite,
                    [](RadioSimulator&, SimulatedSerialPort&) { Channels[0].Number = 0; },
                    false,
                    {{"SetCommDataByFrequencyError"}},
                    0},
        FailureCase{"RadioDoesNotAnswer",
                    kCommRead,
                    [](RadioSimulator& radio, SimulatedSerialPort&) {
                        radio.AddFault({RadioSimulator::FrameKind::Any, -1,
                                        RadioSimulator::Fault::Silence, -1});
                    },
                    true,
                    {{"Reading from the radio failed."}},
                    1},
        FailureCase{
            "RadioOfAnotherBand",
            kCommWrite,
            [](RadioSimulator& radio, SimulatedSerialPort&) { radio.band = 3; },
            true,
            {{"Frequencys is wrong!", MsgIcon::Exclamation}, {"Writing to the radio failed."}},
            0}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.what; });

// Without a window a message box shows nothing and answers as closing it does.
TEST_F(WindowlessLinkTest, MessageBoxesAnswerAsClosingThem) {
    SetMsgBoxHook({});
    const struct {
        MsgButtons buttons;
        MsgResult answer;
    } cases[] = {{MsgButtons::OK, MsgResult::OK},
                 {MsgButtons::OKCancel, MsgResult::Cancel},
                 {MsgButtons::YesNoCancel, MsgResult::Cancel},
                 {MsgButtons::YesNo, MsgResult::No},
                 {MsgButtons::RetryCancel, MsgResult::Cancel}};
    for (const auto& c : cases)
        EXPECT_EQ(MsgBox(QStringLiteral("text"), c.buttons, MsgIcon::Question), c.answer);
}

}  // namespace
}  // namespace meridant::test
