// The file and radio commands of the main window as one table: the document's state, the
// answers to the questions and the file dialogs' results go in; the questions asked, the
// dialogs shown and the calls made into the configuration and the radio link come out.
#include <QAction>
#include <QApplication>

#include "main_window_fixture.h"
#include "model/data_files.h"
#include "support/message_box_script.h"
#include "support/raw_names.h"

namespace meridant::test {
namespace {

// Runs menu, toolbar and tree commands of the main window against scripted answers and compares
// what was recorded with what was expected. Small builder functions make the expected message
// boxes, and a table of FlowCase rows combines them with document state, file dialog answers and
// forced failures. One parameterised test copies a row into the fixture, triggers the menu item by
// its object name and compares the recorded lists of dialogs and calls. The single tests after the
// table cover what a row cannot express: language, caption, closing the window and a real save to
// disk. Script and answers have to be in place before a command runs, since they are used up while
// it runs.
struct Box {
    QString text;
    MsgResult answer;
    MsgButtons buttons;
    MsgIcon icon;
};

// New, Initialise and Read ask this when the document is modified. The wording comes from the
// language file: with a file that lacks the key the box is empty, and in language 2 the text is
// C-SAVE-OFFER.
Box Offer(MsgResult a) {
    return {"E-SAVE-OFFER", a, MsgButtons::YesNoCancel, MsgIcon::Exclamation};
}
// Open asks in its own words, though with the same buttons and icon, so a row for mnuFileOpen
// cannot use Offer.
Box OpenOffer(MsgResult a) {
    return {"File has been modify,save it now?", a, MsgButtons::YesNoCancel, MsgIcon::Exclamation};
}
// New asks this after the save offer, or alone when nothing was modified. Initialise clears
// without it, which is the difference between the two groups of rows.
Box Clearing(MsgResult a) {
    return {"All data will be cleared.", a, MsgButtons::OKCancel, MsgIcon::Exclamation};
}
// The question shows the file name without its folder, so "/radio/a.dat" appears as "a.dat". This
// text has to change together with kTitled.
Box Overwrite(MsgResult a) {
    return {"\"a.dat\"file will be Overwrite,Continue?", a, MsgButtons::OKCancel,
            MsgIcon::Question};
}
// Asked only once the port is open: Begin(1) and InitComm are already recorded by then, and a
// Cancel has to lead to Abandon.
Box ReadQuestion(MsgResult a) {
    return {"Read data from radio.\r\nDo you wish continue?", a, MsgButtons::OKCancel,
            MsgIcon::Question};
}
Box WriteQuestion(MsgResult a) {
    return {"Write data to radio.\r\nDo you wish continue?", a, MsgButtons::OKCancel,
            MsgIcon::Question};
}

constexpr auto Yes = MsgResult::Yes;
constexpr auto No = MsgResult::No;
constexpr auto OK = MsgResult::OK;
constexpr auto Cancel = MsgResult::Cancel;

const char* const kTitled = "/radio/a.dat";

// The defaults describe an unmodified, untitled document for which everything succeeds, so a row
// names only what differs. Designated initialisers have to follow the order of declaration, so
// moving a field here breaks rows that set it together with its neighbours.
struct FlowCase {
    const char* name;
    const char* command;  // the menu item triggered
    bool modified = false;
    bool untitled = true;
    // In the order in which they are expected to appear. An empty list means that the command must
    // run without asking anything.
    std::vector<Box> boxes = {};
    std::vector<QString> dialogAnswers = {};  // "" cancels a dialog
    // A failing save is still recorded in calls; what must be missing is whatever would have
    // followed it, such as "New".
    bool saveSucceeds = true;
    // When false, the exchange ends with "InitComm", "Abandon" and the read or write question is
    // not asked.
    bool portOpens = true;
    // When false, "Prepare" is the last call: neither "Run" nor "Abandon" follows.
    bool packs = true;
    // When true, "Begin" is recorded but nothing after it, so the port is not touched.
    bool linkBusy = false;
    // Open proposes no name, which gives "open:" with nothing after the colon. Save As proposes
    // the current DataFileName with its full path.
    QStringList dialogs = {};  // "open:<proposed name>" or "save:<proposed name>"
    // The number in "Begin(n)" tells the exchanges apart: 1 for reading, 2 for writing, 3 for the
    // radio information.
    QStringList calls = {};
};

class CommandFlows : public MainWindowTest, public ::testing::WithParamInterface<FlowCase> {};

TEST_P(CommandFlows, AskAndCallAsSpecified) {
    const FlowCase& c = GetParam();
    frmMain& window = Window();
    // Each input is assigned for each row, defaults included, so a row does not depend on the
    // state the fixture starts with.
    modified_ = c.modified;
    IsUntitled = c.untitled;
    DataFileName = c.untitled ? QStringLiteral("new.dat") : QString::fromLatin1(kTitled);
    saveSucceeds_ = c.saveSucceeds;
    portOpens_ = c.portOpens;
    packs_ = c.packs;
    linkBusy_ = c.linkBusy;
    // Answers are taken from the front, one for each dialog. With {"", "/x/c.dat"} the save dialog
    // is cancelled and the open dialog that follows gets the path.
    dialogAnswers_.assign(c.dialogAnswers.begin(), c.dialogAnswers.end());

    {
        // The script is filled before the trigger because the boxes come up while trigger() runs.
        // The block ends its life before the results are compared.
        MsgBoxScript script;
        for (const Box& box : c.boxes) script.Expect(box.text, box.answer, box.buttons, box.icon);
        auto* action = window.findChild<QAction*>(QString::fromLatin1(c.command));
        // A fatal check, as the next line would otherwise call through a null pointer when the
        // object name in the row is misspelt.
        ASSERT_NE(action, nullptr) << c.command;
        action->trigger();
    }
    // Both lists are compared with order and length, so an extra dialog or call fails as well.
    // Dialogs and calls are recorded apart, so their order relative to each other is not checked.
    EXPECT_EQ(dialogs_, c.dialogs);
    EXPECT_EQ(calls_, c.calls);
    EXPECT_TRUE(dialogAnswers_.empty()) << "a scripted file dialog was not shown";
    // Open and save dialogs share one filter. The loop has nothing to check in rows that show no
    // dialog.
    for (const QString& filter : filters_)
        EXPECT_EQ(filter, QStringLiteral("Data File (*.dat)|*.dat"));
    // The flag has to be down after each command, including those that end early or fail.
    EXPECT_FALSE(InitOnNew);
}

// An untitled document proposes the name "new.dat" that the test body puts into DataFileName; the
// two have to stay the same.
const QString kNew = QStringLiteral("save:new.dat");

// The rows differ mainly in what a save that did not happen leads to. New, Initialise and Read
// stop: with Offer(Yes), Overwrite(OK) and a failing save, the calls end at "Save(/radio/a.dat)"
// and Clearing is not asked. Open goes on to its own dialog even when the save dialog was
// cancelled. Write makes no offer, even for a modified document. A save adds ".dat" unless the
// name already ends so in either case: "/x/b.DAT" stays, "/x/b.fre" becomes "/x/b.fre.dat". The
// name field becomes part of the test name, so it must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandFlows,
    ::testing::Values(
        // New
        FlowCase{.name = "New_unmodified_asks_only_clearing",
                 .command = "mnuFileNew",
                 .boxes = {Clearing(OK)},
                 .calls = {"New"}},
        FlowCase{
            .name = "New_clearing_cancelled", .command = "mnuFileNew", .boxes = {Clearing(Cancel)}},
        FlowCase{.name = "New_offer_no",
                 .command = "mnuFileNew",
                 .modified = true,
                 .boxes = {Offer(No), Clearing(OK)},
                 .calls = {"New"}},
        FlowCase{.name = "New_offer_cancel_ends",
                 .command = "mnuFileNew",
                 .modified = true,
                 .boxes = {Offer(Cancel)}},
        FlowCase{.name = "New_offer_yes_saves_then_clears",
                 .command = "mnuFileNew",
                 .modified = true,
                 .untitled = false,
                 .boxes = {Offer(Yes), Overwrite(OK), Clearing(OK)},
                 .calls = {"Save(/radio/a.dat)", "New"}},
        FlowCase{.name = "New_offer_yes_save_dialog_cancelled_stops",
                 .command = "mnuFileNew",
                 .modified = true,
                 .boxes = {Offer(Yes)},
                 .dialogAnswers = {""},
                 .dialogs = {kNew}},
        FlowCase{.name = "New_offer_yes_save_failed_stops",
                 .command = "mnuFileNew",
                 .modified = true,
                 .untitled = false,
                 .boxes = {Offer(Yes), Overwrite(OK)},
                 .saveSucceeds = false,
                 .calls = {"Save(/radio/a.dat)"}},
        // Initialise
        FlowCase{.name = "Init_unmodified_no_question", .command = "MnuSetInit", .calls = {"New"}},
        FlowCase{.name = "Init_offer_no_clears_at_once",
                 .command = "MnuSetInit",
                 .modified = true,
                 .boxes = {Offer(No)},
                 .calls = {"New"}},
        FlowCase{.name = "Init_offer_cancel_ends",
                 .command = "MnuSetInit",
                 .modified = true,
                 .boxes = {Offer(Cancel)}},
        FlowCase{.name = "Init_offer_yes_overwrite_declined_stops",
                 .command = "MnuSetInit",
                 .modified = true,
                 .untitled = false,
                 .boxes = {Offer(Yes), Overwrite(Cancel)}},
        FlowCase{.name = "Init_offer_yes_saved_then_clears",
                 .command = "MnuSetInit",
                 .modified = true,
                 .boxes = {Offer(Yes)},
                 .dialogAnswers = {"/x/b.dat"},
                 .dialogs = {kNew},
                 .calls = {"Save(/x/b.dat)", "New"}},
        // Open
        FlowCase{.name = "Open_dialog_cancelled",
                 .command = "mnuFileOpen",
                 .dialogAnswers = {""},
                 .dialogs = {"open:"}},
        FlowCase{.name = "Open_unmodified",
                 .command = "mnuFileOpen",
                 .dialogAnswers = {"/x/c.dat"},
                 .dialogs = {"open:"},
                 .calls = {"Open(/x/c.dat)"}},
        FlowCase{.name = "Open_offer_cancel_ends",
                 .command = "mnuFileOpen",
                 .modified = true,
                 .boxes = {OpenOffer(Cancel)}},
        FlowCase{.name = "Open_offer_no",
                 .command = "mnuFileOpen",
                 .modified = true,
                 .boxes = {OpenOffer(No)},
                 .dialogAnswers = {"/x/c.dat"},
                 .dialogs = {"open:"},
                 .calls = {"Open(/x/c.dat)"}},
        FlowCase{.name = "Open_offer_yes_save_cancelled_still_opens",
                 .command = "mnuFileOpen",
                 .modified = true,
                 .boxes = {OpenOffer(Yes)},
                 .dialogAnswers = {"", "/x/c.dat"},
                 .dialogs = {kNew, "open:"},
                 .calls = {"Open(/x/c.dat)"}},
        FlowCase{.name = "Open_offer_yes_saves_first",
                 .command = "mnuFileOpen",
                 .modified = true,
                 .untitled = false,
                 .boxes = {OpenOffer(Yes), Overwrite(OK)},
                 .dialogAnswers = {"/x/c.dat"},
                 .dialogs = {"open:"},
                 .calls = {"Save(/radio/a.dat)", "Open(/x/c.dat)"}},
        // Save and Save As
        FlowCase{.name = "Save_untitled_goes_to_dialog_without_question",
                 .command = "mnuFileSave",
                 .dialogAnswers = {"/x/radio"},
                 .dialogs = {kNew},
                 .calls = {"Save(/x/radio.dat)"}},
        FlowCase{.name = "Save_titled_asks_overwrite",
                 .command = "mnuFileSave",
                 .untitled = false,
                 .boxes = {Overwrite(OK)},
                 .calls = {"Save(/radio/a.dat)"}},
        FlowCase{.name = "Save_overwrite_declined",
                 .command = "mnuFileSave",
                 .untitled = false,
                 .boxes = {Overwrite(Cancel)}},
        FlowCase{.name = "SaveAs_cancelled",
                 .command = "mnuFileSaveAs",
                 .untitled = false,
                 .dialogAnswers = {""},
                 .dialogs = {"save:/radio/a.dat"}},
        FlowCase{.name = "SaveAs_keeps_given_extension",
                 .command = "mnuFileSaveAs",
                 .untitled = false,
                 .dialogAnswers = {"/x/b.DAT"},
                 .dialogs = {"save:/radio/a.dat"},
                 .calls = {"Save(/x/b.DAT)"}},
        FlowCase{.name = "SaveAs_other_extension_gets_dat",
                 .command = "mnuFileSaveAs",
                 .dialogAnswers = {"/x/b.fre"},
                 .dialogs = {kNew},
                 .calls = {"Save(/x/b.fre.dat)"}},
        // Read
        FlowCase{.name = "Read_confirmed",
                 .command = "mnuProRead",
                 .boxes = {ReadQuestion(OK)},
                 .calls = {"Begin(1)", "InitComm", "Prepare", "Run"}},
        FlowCase{.name = "Read_question_cancelled_closes_port",
                 .command = "mnuProRead",
                 .boxes = {ReadQuestion(Cancel)},
                 .calls = {"Begin(1)", "InitComm", "Abandon"}},
        FlowCase{.name = "Read_port_fails",
                 .command = "mnuProRead",
                 .portOpens = false,
                 .calls = {"Begin(1)", "InitComm", "Abandon"}},
        FlowCase{.name = "Read_offer_no_goes_on",
                 .command = "mnuProRead",
                 .modified = true,
                 .boxes = {Offer(No), ReadQuestion(OK)},
                 .calls = {"Begin(1)", "InitComm", "Prepare", "Run"}},
        FlowCase{.name = "Read_offer_cancel_ends",
                 .command = "mnuProRead",
                 .modified = true,
                 .boxes = {Offer(Cancel)}},
        FlowCase{.name = "Read_offer_yes_save_cancelled_stops",
                 .command = "mnuProRead",
                 .modified = true,
                 .boxes = {Offer(Yes)},
                 .dialogAnswers = {""},
                 .dialogs = {kNew}},
        FlowCase{.name = "Read_while_link_busy_does_nothing_more",
                 .command = "mnuProRead",
                 .linkBusy = true,
                 .calls = {"Begin(1)"}},
        // Write: never a save offer
        FlowCase{.name = "Write_confirmed",
                 .command = "MnuProWrite",
                 .modified = true,
                 .boxes = {WriteQuestion(OK)},
                 .calls = {"Begin(2)", "InitComm", "Prepare", "Run"}},
        FlowCase{.name = "Write_pack_fails_closes_port",
                 .command = "MnuProWrite",
                 .boxes = {WriteQuestion(OK)},
                 .packs = false,
                 .calls = {"Begin(2)", "InitComm", "Prepare"}},
        FlowCase{.name = "Write_cancelled_closes_port",
                 .command = "MnuProWrite",
                 .boxes = {WriteQuestion(Cancel)},
                 .calls = {"Begin(2)", "InitComm", "Abandon"}},
        FlowCase{.name = "Write_port_fails",
                 .command = "MnuProWrite",
                 .portOpens = false,
                 .calls = {"Begin(2)", "InitComm", "Abandon"}},
        // Radio information: no question, no progress window
        FlowCase{.name = "Info_starts_at_once",
                 .command = "MnuEMg",
                 .modified = true,
                 .calls = {"Begin(3)", "InitComm", "Prepare", "Run"}},
        FlowCase{.name = "Info_port_fails",
                 .command = "MnuEMg",
                 .portOpens = false,
                 .calls = {"Begin(3)", "InitComm", "Abandon"}}),
    [](const ::testing::TestParamInfo<FlowCase>& info) { return std::string(info.param.name); });

TEST_F(MainWindowTest, ToolbarAndTreeRunTheMenuCommands) {
    frmMain& window = Window();
    {
        MsgBoxScript script;
        // Only the text and the answer are given here; buttons and icon are covered by the table.
        script.Expect(QStringLiteral("All data will be cleared."), MsgResult::OK);
        window.ToolButton(QStringLiteral("TNewFile"))->trigger();
    }
    // A null string cancels the dialog just as "" does, so "open:" is recorded but no "Open" call.
    dialogAnswers_ = {QString()};
    window.ToolButton(QStringLiteral("TOpenFile"))->trigger();
    {
        MsgBoxScript script;
        // This is only the first line of the question that WriteQuestion gives in full, so Expect
        // has to accept a part of the text shown.
        script.Expect(QStringLiteral("Write data to radio."), MsgResult::Cancel);
        window.ToolButton(QStringLiteral("TCommWrite"))->trigger();
    }
    // No script is active for these two steps, as neither should ask anything. Together they
    // account for the Begin(3) exchange and the page "FrmComSet".
    window.ToolButton(QStringLiteral("TCommPort"))->trigger();
    window.tvTreeView_NodeClick(QStringLiteral("N9"));
    EXPECT_EQ(calls_, (QStringList{"New", "Begin(2)", "InitComm", "Abandon", "Begin(3)", "InitComm",
                                   "Prepare", "Run"}));
    EXPECT_EQ(dialogs_, QStringList{"open:"});
    EXPECT_EQ(pages_, QStringList{"FrmComSet"});
}

TEST_F(MainWindowTest, SaveOfferWithoutKeyShowsAnEmptyText) {
    // Replaces the English texts with a file that has no entry for the save offer. It is written
    // before Window() is called, so the window is created with this file in place.
    ASSERT_TRUE(folder_->WriteText(QStringLiteral("language/english.ini"),
                                   QStringLiteral("[OTHER]\n1001=New\n")));
    frmMain& window = Window();
    modified_ = true;
    MsgBoxScript script;
    script.Expect(QString(), MsgResult::Cancel);
    window.mnuFileNew_Click();
    // Fatal, because the next line reads the first box shown.
    ASSERT_EQ(script.ShownCount(), 1);
    // The expected text above is empty and could match any box, so the text actually shown is
    // compared here.
    EXPECT_EQ(script.Shown()[0].text, QString());
    EXPECT_TRUE(calls_.isEmpty());
}

TEST_F(MainWindowTest, SaveOfferTextLosesItsLeadingBlanks) {
    frmMain& window = Window();
    modified_ = true;
    MsgBoxScript script;
    script.Expect(QStringLiteral("E-SAVE-OFFER"), MsgResult::Cancel);
    window.mnuProRead_Click();
    ASSERT_EQ(script.ShownCount(), 1);
    // An exact comparison: a match on part of the text would also accept a box that still has
    // blanks in front.
    EXPECT_EQ(script.Shown()[0].text, QStringLiteral("E-SAVE-OFFER"));
}

TEST_F(MainWindowTest, ChineseQuestionsFollowTheLanguage) {
    frmMain& window = Window();
    // The language changes after the window exists, so the questions must be looked up when they
    // are asked and not kept from the start.
    SetLanguage(2);
    IsUntitled = false;
    DataFileName = QStringLiteral("/radio/a.dat");
    MsgBoxScript script;
    script.Expect(QStringLiteral("\"a.dat\"文件将被覆盖，是否继续？"), MsgResult::Cancel);
    script.Expect(QStringLiteral("C-SAVE-OFFER"), MsgResult::Cancel);
    // The document is titled, so Save asks about overwriting although nothing is modified. Cancel
    // leaves the file alone, and the offer for New is then the second box in the script.
    window.mnuFileSave_Click();
    modified_ = true;
    window.mnuFileNew_Click();
}

TEST_F(MainWindowTest, HelpOpensTheFileOfTheLanguage) {
    frmMain& window = Window();
    window.MnuHelpContent_Click();
    // The same command runs once in the starting language and once in language 2; the two recorded
    // paths must differ in the file name while the folder stays the same.
    SetLanguage(2);
    window.MnuHelpContent_Click();
    EXPECT_EQ(calls_, (QStringList{QStringLiteral("Help(%1/ZODEZIZOD.odo)").arg(folder_->Path()),
                                   QStringLiteral("Help(%1/DOZAZUDEZ.ada)").arg(folder_->Path())}));
}

TEST_F(MainWindowTest, ExitClosesWithoutSaveOfferAndEndsTheExchange) {
    frmMain& window = Window();
    modified_ = true;
    // Without this the window would be hidden from the start and the check of isVisible() below
    // would prove nothing.
    window.show();
    MsgBoxScript script;  // no box at all
    window.mnuFileExit->trigger();
    EXPECT_FALSE(window.isVisible());
    // "Abort" is expected although no exchange was started here, so closing must call it in any
    // case.
    EXPECT_EQ(calls_, QStringList{"Abort"});
}

TEST_F(MainWindowTest, CaptionNamesTheFileSavedOrOpened) {
    frmMain& window = Window();
    // Only the end of the title is compared, which leaves the text before the bracket free to
    // change.
    auto captionEnds = [&window](const char* file) {
        return window.windowTitle().endsWith(QStringLiteral("[E2012:%1]").arg(QLatin1String(file)));
    };
    EXPECT_TRUE(captionEnds("new.dat")) << window.windowTitle().toStdString();
    // One answer for each of the three dialogs below, in order: Save As gets "/x/b" and adds
    // ".dat", the first Open is cancelled, the second Open gets "/x/c.dat".
    dialogAnswers_ = {QStringLiteral("/x/b"), QString(), QStringLiteral("/x/c.dat")};
    window.mnuFileSaveAs_Click();
    EXPECT_TRUE(captionEnds("/x/b.dat")) << window.windowTitle().toStdString();
    window.mnuFileOpen_Click();  // dialog cancelled
    EXPECT_TRUE(captionEnds("/x/b.dat"));
    window.mnuFileOpen_Click();
    EXPECT_TRUE(captionEnds("/x/c.dat")) << window.windowTitle().toStdString();

    // A file that was not saved or opened leaves the caption as it is.
    saveSucceeds_ = false;
    openSucceeds_ = false;
    // Both dialogs return a path, so it is the failed open and the failed save that must leave the
    // caption alone, not a cancelled dialog.
    dialogAnswers_ = {QStringLiteral("/x/d.dat"), QStringLiteral("/x/e.dat")};
    window.mnuFileOpen_Click();
    window.mnuFileSaveAs_Click();
    EXPECT_TRUE(captionEnds("/x/c.dat")) << window.windowTitle().toStdString();
}

// Save As onto a file chosen under a name whose bytes are not UTF-8 (made on another system):
// the real save refuses it with "file error." before anything is written; the chosen pair
// stays as it was, no second pair appears, and the caption still names the document as it was.
TEST_F(MainWindowTest, SaveAsUnderANameThatIsNotExactShowsFileErrorAndWritesNothing) {
    const QString root = folder_->Path();
    // Created before the first file, so its destructor also runs when one of the ASSERT lines
    // below leaves the test early.
    const RawNamesCleanup cleanup(root);
    ASSERT_TRUE(MakeRawFile(root, kGbkName + ".dat", "old data"));
    ASSERT_TRUE(MakeRawFile(root, kGbkName + ".fre", "old channels"));
    // Taken after both files exist and before the window is used, as the state that the refused
    // save has to preserve.
    const QList<QByteArray> files = RawTree(root);
    frmMain& window = Window();
    // Puts the real save in place of the one the fixture supplies, so saveSucceeds_ has no
    // influence here and the refusal comes from SaveDataFile itself.
    window.Services().SaveDataFile = [](const QString& path) { return SaveDataFile(path); };
    const QString caption = window.windowTitle();

    MsgBoxScript script;
    script.Expect("file error.", MsgResult::OK, MsgButtons::OK, MsgIcon::None);
    dialogAnswers_ = {QtName(root, kGbkName + ".dat")};
    window.mnuFileSaveAs_Click();
    EXPECT_TRUE(script.Done());
    EXPECT_EQ(window.windowTitle(), caption);
    // The document started untitled, and a refused Save As must not give it the chosen name.
    EXPECT_TRUE(IsUntitled);
    EXPECT_EQ(RawTree(root), files);
    // The contents are read as well as the tree, so that a file overwritten under its old name is
    // noticed.
    EXPECT_EQ(ReadRawFile(root, kGbkName + ".dat"), QByteArray("old data"));
    EXPECT_EQ(ReadRawFile(root, kGbkName + ".fre"), QByteArray("old channels"));
}

}  // namespace
}  // namespace meridant::test
