// Whole exchanges against the radio simulator: a read, a write and a radio-information read
// from the first frame to the result, with what each leaves behind.
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>

#include "exchange_fixture.h"
#include "model/data_files.h"
#include "model/records.h"

namespace meridant::test {
namespace {

using Kind = RadioSimulator::FrameKind;

std::vector<int> ToInts(const std::vector<int32_t>& v) { return {v.begin(), v.end()}; }

TEST_F(ExchangeTest, ReadTakesTheRadioThroughEveryStepAndAdoptsItsConfiguration) {
    // The radio holds the packed default configuration; the program starts from another one.
    const RadioData radioData = CurData;
    const int radioChannels = ChannelCount;
    CurData.ChannelCount = 0;
    CurData.PriorityChannel = 7;
    boxes.Expect(LangText(2004), MsgResult::OK, MsgButtons::OK, MsgIcon::None);

    ASSERT_TRUE(StartRead());
    EXPECT_EQ(progressWindowsShown, 1);
    ASSERT_TRUE(RunToEnd());

    const QStringList t = radio.Transcript();
    ASSERT_GE(t.size(), 6);
    EXPECT_EQ(t.mid(0, 4), (QStringList{"PROGRAM", "ID", "R 0040", "R 0010"}));
    EXPECT_EQ(t.last(), "END");
    // 0010h..0390h in order (0040h again among them), then what the radio's bitmaps leave.
    std::vector<int> expected;
    expected.push_back(0x0040);
    for (int a = 0x0010; a <= 0x0390; a += 16) expected.push_back(a);
    TransferPlan fromImage;
    fromImage.InitReadPlan(1);  // the plan the read built from the image it read
    for (int a : ToInts(fromImage.PlannedBlocks(0x03A0, 0x3D00))) expected.push_back(a);
    EXPECT_EQ(radio.ReadAddresses(), expected);
    EXPECT_EQ(radio.CountOf(Kind::Write), 0);

    ExpectAtRest();
    EXPECT_EQ(CurData.PriorityChannel, radioData.PriorityChannel);
    EXPECT_EQ(ChannelCount, radioChannels);
    EXPECT_TRUE(IsUntitled);
    EXPECT_EQ(DataFileName, "new.dat");
    EXPECT_FALSE(IsDataModified());
    EXPECT_EQ(mainWindow.CallTexts(), (QStringList{"LoadShowByModel", "ReShowListByData",
                                                   "ReShowRadioListByData", "ReShowAMListByData"}));
    // The image holds what the radio sent for every block read.
    for (int a : radio.ReadAddresses())
        for (int i = 0; i < 16; ++i) ASSERT_EQ(RadioImage[a + i], radio.memory[a + i]) << a + i;
}

TEST_F(ExchangeTest, WriteSendsThePlannedBlocksAndTheRadioHoldsThePackedImage) {
    // The radio starts with other content, so that every byte written can be seen.
    radio.FillPattern(0x5A);
    const auto before = radio.memory;
    boxes.Expect(LangText(2005), MsgResult::OK, MsgButtons::OK, MsgIcon::None);

    ASSERT_TRUE(StartWrite());
    const auto packed = RadioImage;
    const std::vector<int32_t> plan = TheExchange().Plan().PlannedBlocks(0x0100, 0x3D00);
    ASSERT_TRUE(RunToEnd());

    EXPECT_EQ(radio.Transcript().mid(0, 4), (QStringList{"PROGRAM", "ID", "R 0040", "W 0100"}));
    EXPECT_EQ(radio.Transcript().last(), "END");
    EXPECT_EQ(radio.WriteAddresses(), ToInts(plan));
    EXPECT_TRUE(radio.Violations().isEmpty()) << radio.Violations().join('\n').toStdString();
    for (int32_t block : plan)
        for (int i = 0; i < 16; ++i)
            ASSERT_EQ(radio.memory[block + i], packed[block + i]) << Hex4(block + i).toStdString();
    // Nothing outside the written blocks changed.
    std::vector<bool> written(kSimMemorySize, false);
    for (int32_t block : plan)
        for (int i = 0; i < 16; ++i) written[block + i] = true;
    for (int a = 0; a < kSimMemorySize; ++a) {
        if (!written[a]) {
            ASSERT_EQ(radio.memory[a], before[a]) << Hex4(a).toStdString();
        }
    }
    EXPECT_EQ(TheExchange().Plan().LastProgressPercent, 100);
    ExpectAtRest();
    EXPECT_TRUE(mainWindow.Calls().empty());
}

TEST_F(ExchangeTest, InformationReadFetchesTheInformationAreaAndShowsThePage) {
    ASSERT_TRUE(StartInfoRead());
    EXPECT_EQ(progressWindowsShown, 0);
    ASSERT_TRUE(RunToEnd());

    QStringList expected{"PROGRAM", "ID", "R 0040"};
    for (int a = 0x0010; a <= 0x00F0; a += 16) expected << "R " + Hex4(a);
    expected << "END";
    EXPECT_EQ(radio.Transcript(), expected);
    EXPECT_EQ(infoPagesShown, 1);
    // The page is shown before the exchange returns to rest.
    EXPECT_EQ(operationWhileInfoPageShown, kCommInfo);
    EXPECT_EQ(RadioInfo.Serial.Trimmed(), "12345678");
    EXPECT_EQ(boxes.ShownCount(), 0);
    ExpectAtRest();
}

TEST_F(ExchangeTest, RadioCommandsAreRefusedWhileAnExchangeRuns) {
    ASSERT_TRUE(StartInfoRead());
    EXPECT_TRUE(CommBusy());
    EXPECT_FALSE(BeginCommOperation(kCommRead, DialogQuestions()));
    EXPECT_FALSE(BeginCommOperation(kCommWrite, DialogQuestions()));
    EXPECT_FALSE(BeginCommOperation(kCommInfo, DialogQuestions()));
    EXPECT_EQ(CommOperation(), kCommInfo);
    ASSERT_TRUE(RunToEnd());
    EXPECT_EQ(infoPagesShown, 1);
    EXPECT_TRUE(BeginCommOperation(kCommRead, DialogQuestions()));
    AbandonComm();
}

TEST_F(ExchangeTest, ProgressWindowCannotBeClosedWhileTheExchangeRuns) {
    boxes.Expect(LangText(2004));
    ASSERT_TRUE(StartRead());
    FrmProgress* window = LoadedProgressWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_FALSE(window->close());
    window->reject();
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(window, &escape);
    EXPECT_EQ(LoadedProgressWindow(), window);
    ASSERT_TRUE(RunToEnd());
    ExpectAtRest();
}

// The window only shows the transfer: with the port open and the window loaded, nothing goes
// out until the exchange is started.
TEST_F(ExchangeTest, ProgressWindowSendsNothingItself) {
    AnswerBoxes({});
    ASSERT_TRUE(BeginCommOperation(kCommRead, DialogQuestions()));
    ASSERT_TRUE(InitComm());
    ASSERT_NE(LoadProgressWindow(), nullptr);
    RunEventsFor(2 * kTimeoutMs);
    EXPECT_TRUE(radio.Frames().empty());
    UnloadProgressWindow();
    AbandonComm();
    ExpectAtRest();
}

// The bar runs up to 100 over the blocks written, then once more over the blocks read back
// equal: from the share the walk read back (all but the last block on a clean line) to 100.
TEST_F(ExchangeTest, ProgressOfAWriteRunsUpToOneHundredTwice) {
    boxes.Expect(LangText(2005));
    ASSERT_TRUE(StartWrite());
    FrmProgress* window = LoadedProgressWindow();
    ASSERT_NE(window, nullptr);
    std::vector<int> seen;
    QObject::connect(window->ProgressBar1, &QProgressBar::valueChanged,
                     [&seen](int v) { seen.push_back(v); });
    ASSERT_TRUE(RunToEnd());
    const auto hundred = std::find(seen.begin(), seen.end(), 100);
    ASSERT_NE(hundred, seen.end());
    EXPECT_TRUE(std::is_sorted(seen.begin(), hundred));
    ASSERT_NE(hundred + 1, seen.end());
    EXPECT_LT(hundred[1], 100);
    EXPECT_TRUE(std::is_sorted(hundred + 1, seen.end()));
    EXPECT_EQ(seen.back(), 100);
}

TEST_F(ExchangeTest, ProgressOfAReadRunsTwice) {
    // 0 to 98 over the 57 blocks up to 0390h, then from the start again over the data area.
    boxes.Expect(LangText(2004));
    ASSERT_TRUE(StartRead());
    FrmProgress* window = LoadedProgressWindow();
    ASSERT_NE(window, nullptr);
    std::vector<int> seen;
    QObject::connect(window->ProgressBar1, &QProgressBar::valueChanged,
                     [&seen](int v) { seen.push_back(v); });
    ASSERT_TRUE(RunToEnd());
    const auto drop = std::is_sorted_until(seen.begin(), seen.end());
    ASSERT_NE(drop, seen.end());
    EXPECT_EQ(*(drop - 1), 98);
    EXPECT_LE(*drop, 1);
    EXPECT_TRUE(std::is_sorted(drop, seen.end()));
    EXPECT_EQ(seen.back(),
              ProgressPercent(TheExchange().Plan().BlocksTotal, TheExchange().Plan().BlocksTotal));
}

TEST_F(ExchangeTest, ProgressWindowCaptionsAndPercentText) {
    struct Case {
        int lang;
        bool write;
        QString title;
        QString label;
    };
    for (const Case& c : {Case{1, false, "Read data from radio", "Completion percentage:"},
                          Case{2, true, "向对讲机写入数据", "完成进度:"}}) {
        SetLanguage(c.lang);
        ASSERT_TRUE(c.write ? StartWrite() : StartRead());
        FrmProgress* window = LoadedProgressWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(window->windowTitle(), c.title);
        EXPECT_EQ(window->Label1->text(), c.label);
        EXPECT_EQ(window->Label2->text(), "0%");
        // The label ends 10 twips (one pixel at most) left of the percentage.
        EXPECT_NEAR(window->Label1->geometry().right() + 1, window->Label2->x() - 10 / 15, 1);
        // The percentage reaches the window through the exchange's questions.
        DialogQuestions().ShowProgress(57);
        EXPECT_EQ(window->ProgressBar1->value(), 57);
        EXPECT_EQ(window->Label2->text(), "57%");
        // A value outside the bar is told and changes nothing; the exchange goes on.
        boxes.Expect("SetProgressValueError").Buttons(MsgButtons::OK).Icon(MsgIcon::None);
        DialogQuestions().ShowProgress(101);
        EXPECT_EQ(window->ProgressBar1->value(), 57);
        EXPECT_EQ(window->Label2->text(), "57%");
        boxes.Expect(LangText(c.write ? 2005 : 2004));
        ASSERT_TRUE(RunToEnd());
        ExpectAtRest();
    }
    SetLanguage(1);
}

}  // namespace
}  // namespace meridant::test

namespace meridant::test {
namespace {

// The commands start an exchange around the user's answer: declined, the port is closed again
// and nothing is sent; agreed, the transfer runs.
TEST_F(ExchangeTest, StartAsksBeforeTheFirstFrame) {
    int asked = 0;
    bool portOpenWhileAsked = false;
    AnswerBoxes({});
    EXPECT_FALSE(StartExchange(kCommWrite, [&] {
        ++asked;
        portOpenWhileAsked = port->PortOpen();
        return false;
    }));
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(portOpenWhileAsked);
    RunEventsFor(2 * kTimeoutMs);
    EXPECT_TRUE(radio.Frames().empty());
    ExpectAtRest();

    AnswerBoxes({{LangText(2004)}});
    EXPECT_TRUE(StartExchange(kCommRead, [&] { return ++asked > 0; }));
    ASSERT_TRUE(RunToEnd());
    ExpectAllBoxesShown();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(radio.Transcript().last(), "END");
    ExpectAtRest();
}

}  // namespace
}  // namespace meridant::test
