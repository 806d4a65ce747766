// The identification checks and the programming password within whole exchanges.
#include <QApplication>
#include <QLabel>
#include <QPushButton>

#include "exchange_fixture.h"
#include "model/model_band.h"
#include "support/widget_input.h"

namespace meridant::test {
namespace {

// Looks the text up when called, so use it only inside a test body, where the language is loaded;
// a table needs Lang instead.
QString T(int number) { return LangText(number); }
// A language text named in a table built before the language is loaded; resolved by Resolve.
QString Lang(int number) { return QStringLiteral("#%1").arg(number); }
// Lang(2006) yields "#2006"; the mark is cut off here and 2006 is looked up. Text without the mark
// passes through unchanged, so a literal box text in a table must not begin with "#".
QString Resolve(const QString& text) {
    return text.startsWith('#') ? LangText(text.mid(1).toInt()) : text;
}

struct IdentCase {
    // Becomes part of the test's name, so it must be unique in the table and hold only letters and
    // digits.
    const char* name;
    int32_t op;
    QByteArray model;
    uint8_t band;
    QByteArray version;
    bool killed;
    bool stunned;
    QStringList boxes;  // parts of the texts of the boxes shown, in order
    // Chooses the check on the frames: an END must have reached the radio, or nothing may follow
    // the identification.
    bool succeeds;
};

class IdentTest : public ExchangeTest, public ::testing::WithParamInterface<IdentCase> {};

// Sets up the simulated radio from the case, scripts the expected boxes, runs one operation to its
// end, and then judges it by the boxes, the frames the radio received and the band left in the
// program.
TEST_P(IdentTest, ChecksOfTheOperation) {
    const IdentCase& c = GetParam();
    radio.model = c.model;
    radio.band = c.band;
    radio.version = c.version;
    radio.killed = c.killed;
    radio.stunned = c.stunned;
    std::vector<Box> script;
    // The numbered texts are resolved here and not in the table, because the language is loaded by
    // the time the test body runs.
    for (const QString& text : c.boxes) script.emplace_back(Resolve(text));
    AnswerBoxes(script);
    // Taken before the start, since a read that succeeds replaces BandIndex with the radio's band.
    const int bandBefore = BandIndex;
    switch (c.op) {
        case kCommRead:
            // A failed start leaves the test at once, so RunToEnd does not wait for an exchange
            // that never began.
            ASSERT_TRUE(StartRead());
            break;
        case kCommWrite:
            ASSERT_TRUE(StartWrite());
            break;
        default:
            ASSERT_TRUE(StartInfoRead());
            break;
    }
    ASSERT_TRUE(RunToEnd());
    ExpectAllBoxesShown();
    if (c.succeeds) {
        EXPECT_GT(radio.CountOf(RadioSimulator::FrameKind::End), 0);
    } else {
        // Nothing after the identification request, which is asked twice: a reply is refused
        // only when it came twice the same.
        EXPECT_EQ(radio.Transcript(), (QStringList{"PROGRAM", "ID", "ID"}));
    }
    // Only a completed read takes over the band. With a radio on band 3 the read leaves BandIndex
    // at 3, while the information read from a radio on band 5 leaves it as it was, and so does a
    // refused read or write.
    if (c.op == kCommRead && c.succeeds) {
        EXPECT_EQ(BandIndex, c.band);
    } else {
        EXPECT_EQ(BandIndex, bandBefore);
    }
    ExpectAtRest();
}

// Only the start of the message, as the scripted boxes are matched by part of their text;
// ModelMessageNamesBothModels checks the whole.
const QString kModelWrong = QStringLiteral("Model type is wrong. Overwrite?\r\nPC is ");
// Each case adds the version it expects to see. The reply "V10" followed by FFh is expected as
// "V10".
const QString kVersionWrong =
    QStringLiteral("Version is wrong. Overwrite?\r\nPC is V100\r\nRadio is ");

// A refused read closes with text 2006, a refused write with 2007, and a completed read with 2004.
// The cases also fix the order and reach of the checks: the model question comes before the band
// message, a radio both killed and stunned is reported as killed only, and killed or band
// differences stop neither the information read nor, for killed, a read.
INSTANTIATE_TEST_SUITE_P(
    Radios, IdentTest,
    ::testing::Values(
        IdentCase{"ReadOfAnotherModel",
                  kCommRead,
                  "ZIRIRE",
                  0,
                  "V100",
                  false,
                  false,
                  {kModelWrong, Lang(2006)},
                  false},
        IdentCase{"ReadOfAnotherVersion",
                  kCommRead,
                  "RIDANT",
                  0,
                  "V101",
                  false,
                  false,
                  {kVersionWrong + "V101", Lang(2006)},
                  false},
        IdentCase{"VersionCutShort",
                  kCommRead,
                  "RIDANT",
                  0,
                  QByteArray("V10\xFF", 4),
                  false,
                  false,
                  {kVersionWrong + "V10", Lang(2006)},
                  false},
        IdentCase{
            "ReadOfAKilledRadio", kCommRead, "RIDANT", 0, "V100", true, true, {Lang(2004)}, true},
        IdentCase{"ReadTakesTheRadiosBand",
                  kCommRead,
                  "RIDANT",
                  3,
                  "V100",
                  false,
                  false,
                  {Lang(2004)},
                  true},
        IdentCase{"ReadOfAnUnknownBand",
                  kCommRead,
                  "RIDANT",
                  9,
                  "V100",
                  false,
                  false,
                  {"Frequencys is wrong!", Lang(2006)},
                  false},
        IdentCase{"WriteToAnotherBand",
                  kCommWrite,
                  "RIDANT",
                  3,
                  "V100",
                  false,
                  false,
                  {"Frequencys is wrong!", Lang(2007)},
                  false},
        IdentCase{"WriteToAnotherModelAndBand",
                  kCommWrite,
                  "ZIRIRE",
                  3,
                  "V100",
                  false,
                  false,
                  {kModelWrong, "Frequencys is wrong!", Lang(2007)},
                  false},
        IdentCase{"WriteToAKilledAndStunnedRadio",
                  kCommWrite,
                  "RIDANT",
                  0,
                  "V100",
                  true,
                  true,
                  {"Radio is killed,can't be written!", Lang(2007)},
                  false},
        IdentCase{"WriteToAStunnedRadio",
                  kCommWrite,
                  "RIDANT",
                  0,
                  "V100",
                  false,
                  true,
                  {"Radio is fainted,can't be written!", Lang(2007)},
                  false},
        IdentCase{"InfoOfAKilledRadioOfAnotherBand",
                  kCommInfo,
                  "RIDANT",
                  5,
                  "V100",
                  true,
                  false,
                  {},
                  true}),
    [](const ::testing::TestParamInfo<IdentCase>& info) { return std::string(info.param.name); });

TEST_F(ExchangeTest, ModelMessageNamesBothModels) {
    radio.model = "ZIRIRE";
    AnswerBoxes({{kModelWrong}, {T(2008)}});
    ASSERT_TRUE(StartInfoRead());
    ASSERT_TRUE(RunToEnd());
    // Must stop the test on a mismatch, because the lines below index both boxes.
    ASSERT_EQ(shownBoxes.size(), 2);
    EXPECT_EQ(shownBoxes[0], kModelWrong + ModelDisplayNameOf("RIDANT") + "\r\nRadio is " +
                                 ModelDisplayNameOf("ZIRIRE"));
    ExpectAtRest();
}

TEST_F(ExchangeTest, RadioPasswordTypedInTheDialogRestartsTheLink) {
    radio.SetPassword("1234");
    passwordToType = QStringLiteral("1234");
    AnswerBoxes({{T(2004)}});
    ASSERT_TRUE(StartRead());
    ASSERT_TRUE(RunToEnd());
    ExpectAllBoxesShown();
    EXPECT_EQ(passwordPrompts, 1);
    // The first R 0040 finds a password that does not match. After the dialog the session is
    // closed with END and opened anew, the password block is read again, and only then does the
    // first data block, 0010h, follow.
    EXPECT_EQ(radio.Transcript().mid(0, 8),
              (QStringList{"PROGRAM", "ID", "R 0040", "END", "PROGRAM", "ID", "R 0040", "R 0010"}));
    EXPECT_EQ(ProgrammingPassword, "1234");
    ExpectAtRest();
}

TEST_F(ExchangeTest, PasswordTypedBeforehandOpensTheRadioWithoutAPrompt) {
    radio.SetPassword("AB");
    ProgrammingPassword = QStringLiteral("AB");
    AnswerBoxes({{T(2005)}});
    ASSERT_TRUE(StartWrite());
    ASSERT_TRUE(RunToEnd());
    ExpectAllBoxesShown();
    EXPECT_EQ(passwordPrompts, 0);
    ExpectAtRest();
}

struct WrongPasswordCase {
    const char* name;
    std::optional<QString> typed;  // nullopt: Cancel
    // A wrong entry replaces the stored password, so "9999" stays; Cancel leaves the earlier
    // "0000".
    QString kept;                  // ProgrammingPassword afterwards
};

class WrongPasswordTest : public ExchangeTest,
                          public ::testing::WithParamInterface<WrongPasswordCase> {};

// The stored "0000" does not match "1234", which brings up the dialog once. Whether the answer is
// wrong or Cancel, the read then fails without a second prompt.
TEST_P(WrongPasswordTest, EndsAsFailedWithoutAskingAgain) {
    radio.SetPassword("1234");
    ProgrammingPassword = QStringLiteral("0000");
    passwordToType = GetParam().typed;
    AnswerBoxes({{T(2006)}});
    ASSERT_TRUE(StartRead());
    ASSERT_TRUE(RunToEnd());
    ExpectAllBoxesShown();
    EXPECT_EQ(passwordPrompts, 1);
    // The whole transcript is compared, so it also shows that no restart and no data block
    // followed.
    EXPECT_EQ(radio.Transcript(), (QStringList{"PROGRAM", "ID", "R 0040"}));
    EXPECT_EQ(ProgrammingPassword, GetParam().kept);
    ExpectAtRest();
}

INSTANTIATE_TEST_SUITE_P(
    Answers, WrongPasswordTest,
    ::testing::Values(WrongPasswordCase{"Wrong", QStringLiteral("9999"), QStringLiteral("9999")},
                      WrongPasswordCase{"Cancelled", std::nullopt, QStringLiteral("0000")}),
    [](const ::testing::TestParamInfo<WrongPasswordCase>& info) {
        return std::string(info.param.name);
    });

// A read reply for 0040h is the password block only while the exchange waits at its password
// step; its length byte is not compared with the block size.
TEST_F(ExchangeTest, PasswordReplyOnlyInThePasswordStep) {
    // Builds the reply by parsing a write frame, which lets a case choose both the address and the
    // number of data bytes.
    const auto replyFor = [](int32_t address, int length) {
        return ParseAnswer(WriteFrame(address, QByteArray(length, 0x31)));
    };
    AnswerBoxes({{T(2004)}});
    ASSERT_TRUE(StartRead());
    Exchange& exchange = TheExchange();
    // Events run only until the step is reached, so the questions below are put to a live exchange
    // in that state.
    ASSERT_TRUE(RunEventsUntil([&] { return exchange.Step() == CommStep::Password; }));
    EXPECT_TRUE(exchange.IsPasswordBlockReply(replyFor(0x0040, 16)));
    EXPECT_TRUE(exchange.IsPasswordBlockReply(replyFor(0x0040, 17)));
    EXPECT_FALSE(exchange.IsPasswordBlockReply(replyFor(0x0050, 16)));
    ASSERT_TRUE(RunEventsUntil([&] { return exchange.Step() == CommStep::Blocks; }));
    // The same reply that was accepted above is now refused; only the step has changed.
    EXPECT_FALSE(exchange.IsPasswordBlockReply(replyFor(0x0040, 16)));
    ASSERT_TRUE(RunToEnd());
    ExpectAllBoxesShown();
    ExpectAtRest();
}

TEST_F(ExchangeTest, RadioWithoutAPasswordNeverPrompts) {
    // Four FFh bytes, or a block that begins with a zero byte, count as no password. The second
    // literal is split because "\x0012" would be read as one hex escape, and its length is given
    // because the zero would otherwise end it.
    for (const QByteArray& bytes : {QByteArray("\xFF\xFF\xFF\xFF", 4), QByteArray("\x00"
                                                                                  "12",
                                                                                  3)}) {
        // Both passes share one radio; without this, the R 0010 of the first pass would satisfy
        // the check in the second.
        radio.ClearLog();
        radio.SetPassword(bytes);
        // Differs from both blocks, so a prompt would appear if either were treated as a password.
        ProgrammingPassword = QStringLiteral("5555");
        AnswerBoxes({{T(2008)}});
        radio.AddFault(
            {RadioSimulator::FrameKind::Read, 0x0020, RadioSimulator::Fault::Silence, -1});
        ASSERT_TRUE(StartInfoRead());
        ASSERT_TRUE(RunToEnd());
        EXPECT_EQ(passwordPrompts, 0);
        // Shows that the exchange got past the password step; no prompts would prove little if it
        // had stopped earlier.
        EXPECT_GT(radio.Transcript().count("R 0010"), 0);
        radio.ClearFaults();
    }
}

TEST_F(ExchangeTest, PasswordDialogShowsTheTypedPasswordHiddenAndKeepsItOnCancel) {
    ProgrammingPassword = QStringLiteral("12");
    // Set beforehand so that the false below can only come from opening the dialog.
    PasswordEntered = true;
    FrmPassWord dialog;
    EXPECT_FALSE(PasswordEntered);  // cleared by the load
    EXPECT_EQ(dialog.windowTitle(), T(3100));
    EXPECT_EQ(dialog.Label1->text(), T(3101));
    // The comparison above would also pass if both texts were empty.
    EXPECT_FALSE(dialog.Label1->text().isEmpty());
    // The label ends 50 twips (three pixels) left of the box.
    EXPECT_EQ(dialog.Label1->geometry().right() + 1, dialog.Text1->x() - 50 / 15);
    EXPECT_EQ(dialog.CommandOK->text(), T(101));
    EXPECT_EQ(dialog.CommandCancel->text(), T(102));
    EXPECT_EQ(dialog.Text1->text(), "12");
    EXPECT_EQ(dialog.Text1->echoMode(), QLineEdit::Password);
    EXPECT_EQ(dialog.Text1->displayText(), "**");  // each character shown as "*"
    EXPECT_EQ(dialog.Text1->maxLength(), 4);
    dialog.Text1->setText(QStringLiteral("99"));
    dialog.CommandCancel_Click();
    EXPECT_FALSE(PasswordEntered);
    EXPECT_EQ(ProgrammingPassword, "12");
    EXPECT_EQ(dialog.result(), QDialog::Rejected);

    FrmPassWord again;
    // The blank at the end is dropped on OK, so "9 " is stored as "9".
    again.Text1->setText(QStringLiteral("9 "));
    again.CommandOK_Click();
    EXPECT_TRUE(PasswordEntered);
    EXPECT_EQ(ProgrammingPassword, "9");
}

// After a wrong password the dialog opens showing the one typed before, at the limit of four
// characters: typing the right one must replace it, not be refused for want of room.
TEST_F(ExchangeTest, PasswordDialogOpensWithItsTextSelectedSoTypingReplacesIt) {
    for (const int language : {1, 2}) {
        SetLanguage(language);
        ProgrammingPassword = QStringLiteral("1234");
        FrmPassWord dialog;
        // The dialog has to be shown and active before the focus and the selection can be judged.
        ShowActive(&dialog);
        EXPECT_EQ(QApplication::focusWidget(), dialog.Text1) << language;
        EXPECT_EQ(dialog.Text1->selectedText(), "1234") << language;
        // Goes in as typed input, not through setText: the box is full at four characters, so
        // "5678" fits only by replacing the selected "1234".
        TypeText(dialog.Text1, QStringLiteral("5678"));
        EXPECT_EQ(dialog.Text1->text(), "5678") << language;
        dialog.CommandOK_Click();
        EXPECT_EQ(ProgrammingPassword, "5678") << language;
    }
    // The language outlives the dialogs, so the loop's last choice is undone here.
    SetLanguage(1);
}

// The radio holds "12" and "12  " is typed: the blanks are dropped before the comparison, so one
// prompt is enough and "12" is what stays stored.
TEST_F(ExchangeTest, TypedPasswordWithTrailingBlanksMatches) {
    radio.SetPassword("12");
    passwordToType = QStringLiteral("12  ");
    AnswerBoxes({{T(2004)}});
    ASSERT_TRUE(StartRead());
    ASSERT_TRUE(RunToEnd());
    ExpectAllBoxesShown();
    EXPECT_EQ(ProgrammingPassword, "12");
    EXPECT_EQ(passwordPrompts, 1);
    ExpectAtRest();
}

}  // namespace
}  // namespace meridant::test
