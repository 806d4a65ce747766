// The print selection dialog and the report driver: selection, printer dialogs, the order of
// the sections in one job, and abandoned runs.
#include <QCheckBox>
#include <QPushButton>

#include "report/print_list_dialog.h"
#include "report_fixture.h"

namespace meridant::test {
namespace {

// Drives the print selection dialog by clicking its buttons, with hooks standing in for the
// printer dialog and the printer. Clicking Command1, the OK button, asks for the printer through
// the first hook, opens a recording printer through the second and prints the ticked sections into
// the log. The tests then read the log, the forms asked for, and the globals PrintSelect and
// PrintDone, which hold the saved selection and whether the run finished. SetUp must install the
// hooks and reset these globals before a test makes its dialog.
class PrintListTest : public ReportTest {
protected:
    void SetUp() override {
        ReportTest::SetUp();
        // Notes which form was asked for and answers for the user. dialogAnswer is read at the
        // time of the call, so a test can cancel one click and accept the next.
        SetPrinterDialogHook([this](QPrinter&, PrinterDialogForm form) {
            forms.push_back(form);
            return dialogAnswer;
        });
        // Each job gets a printer of its own, but they share one log, so the lines and job counts
        // of several runs in a test add up.
        SetReportPrinterHook([this](QPrinter&) -> std::unique_ptr<ReportPrinterApi> {
            return std::make_unique<RecordingPrinter>(log);
        });
        // Both are globals that outlive a test, so an earlier test's selection or success must not
        // be left in them.
        PrintSelect.fill(0);
        PrintDone = false;
    }

    // Only adds ticks by index; boxes already ticked stay so.
    static void Tick(FrmPrintList& dialog, std::initializer_list<int> items) {
        for (int i : items) dialog.Check1[static_cast<size_t>(i)]->setChecked(true);
    }

    // The section headings in the order of the pages, each once.
    QStringList Headings() const {
        QStringList headings;
        for (int page = 1; page <= log.LastPage(); ++page) {
            const QString heading = HeadingOf(log, page);
            // A section running over several pages repeats its heading, as "Channels" does on
            // pages 1 and 2, and is listed once. Only neighbours are compared, so a section
            // printed again later would be listed again. The empty test must come before back(),
            // which needs an element.
            if (!heading.isEmpty() && (headings.isEmpty() || headings.back() != heading))
                headings << heading;
        }
        return headings;
    }

    std::vector<PrinterDialogForm> forms;
    // True stands for a printer dialog confirmed with OK, false for one cancelled.
    bool dialogAnswer = true;
};

TEST_F(PrintListTest, OnlyTheAlarmPrintsOnePageNumberedOne) {
    FrmPrintList dialog;
    Tick(dialog, {9});
    dialog.Command1->click();

    EXPECT_TRUE(PrintDone);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(forms, std::vector<PrinterDialogForm>{PrinterDialogForm::Print});
    EXPECT_EQ(Headings(), QStringList{QStringLiteral("Emergency Alarm")});
    EXPECT_EQ(log.newPages, 1);  // the section ends with a new page
    // The new page that closes the section stays blank: no title or footer is printed on it.
    EXPECT_TRUE(log.OnPage(2).empty());
    EXPECT_EQ(log.Count(QStringLiteral("- 1 -")), 1);
    EXPECT_EQ(log.endDocs, 1);
    EXPECT_EQ(log.aborts, 0);
    EXPECT_EQ(log.lines.front().size, 25);  // the driver's 10 points, then the title's 25
    EXPECT_EQ(PrintSelect, (std::array<int16_t, kPrintItemCount>{0, 0, 0, 0, 0, 0, 0, 0, 0, 1}));
}

TEST_F(PrintListTest, SelectAllPrintsEverySectionInItsOrderAsOneJob) {
    FrmPrintList dialog;
    dialog.CommandSelAll->click();
    dialog.Command1->click();

    ASSERT_TRUE(PrintDone);
    // Select All also ticks the hidden boxes 1 and 2, so all ten items are saved as 1 although
    // only eight sections are printed.
    EXPECT_EQ(PrintSelect, (std::array<int16_t, kPrintItemCount>{1, 1, 1, 1, 1, 1, 1, 1, 1, 1}));
    const QStringList expected = {QStringLiteral("Channels"),
                                  QStringLiteral("Function Settings"),
                                  QStringLiteral("DTMF"),
                                  OptionText(60051),
                                  OptionText(60052),
                                  QStringLiteral("Communication Book"),
                                  QStringLiteral("Embedded Message"),
                                  QStringLiteral("Emergency Alarm")};
    EXPECT_EQ(Headings(), expected);
    // Eight default channels take two pages; every other section one.
    EXPECT_EQ(HeadingOf(log, 2), QStringLiteral("Channels"));
    // Two channel pages and seven single pages make nine; the tenth is the blank one begun by the
    // last section's closing new page.
    EXPECT_EQ(log.LastPage(), 10);
    EXPECT_TRUE(log.OnPage(10).empty());
    // Page numbers run on through the whole job instead of restarting with each section.
    for (int page = 1; page <= 9; ++page) {
        const QString footer = QStringLiteral("- %1 -").arg(page);
        EXPECT_EQ(log.Count(footer), 1) << page;
        EXPECT_EQ(log.Find(footer).page, page);
    }
    EXPECT_EQ(log.endDocs, 1);
    // No page loaded for a section outlives it.
    EXPECT_EQ(LivePages(), QStringList{QStringLiteral("FrmPrintList")});
}

TEST_F(PrintListTest, NothingPrintableTickedWarnsAndKeepsTheDialogOpen) {
    const struct {
        const char* name;
        std::function<void(FrmPrintList&)> choose;
    } cases[] = {
        {"nothing ticked", [](FrmPrintList&) {}},
        {"select all, then clear all",
         [](FrmPrintList& d) {
             d.CommandSelAll->click();
             d.CommandClrAll->click();
         }},
        // Only the two hidden boxes left ticked: they select no section.
        {"select all, then every shown box unticked",
         [](FrmPrintList& d) {
             d.CommandSelAll->click();
             for (int i : {0, 3, 4, 5, 6, 7, 8, 9})
                 d.Check1[static_cast<size_t>(i)]->setChecked(false);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Seven is neither of the values 0 and 1 that a saved selection holds here, so an
        // overwritten entry would show.
        PrintSelect.fill(7);
        FrmPrintList dialog;
        c.choose(dialog);
        // The answer must be queued before the click, because the message box is shown while the
        // click is being handled.
        boxes->Expect(QStringLiteral("Please select printing items."), MsgResult::OK,
                      MsgButtons::OK, MsgIcon::Exclamation);
        dialog.Command1->click();
        boxes->VerifyDone();
        // The selection is checked before a printer is asked for, so no printer dialog appears.
        EXPECT_TRUE(forms.empty());
        EXPECT_TRUE(log.lines.empty());
        EXPECT_NE(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(PrintSelect[0], 7);  // not saved
    }
    SetLanguage(2);
    FrmPrintList chinese;
    boxes->Expect(QStringLiteral("请选择打印项目。"), MsgResult::OK, MsgButtons::OK,
                  MsgIcon::Exclamation);
    chinese.Command1->click();
    boxes->VerifyDone();
}

TEST_F(PrintListTest, SetMakesTheLaterPrinterDialogTheSetUpForm) {
    {
        // Without a click on Set, OK asks for the ordinary print form. This run also leaves lines
        // in the log that the second half has to allow for.
        FrmPrintList dialog;
        Tick(dialog, {7});
        dialog.Command1->click();
        EXPECT_EQ(forms, std::vector<PrinterDialogForm>{PrinterDialogForm::Print});
    }
    forms.clear();
    FrmPrintList dialog;
    dialogAnswer = false;  // the set-up dialog is cancelled: nothing happens
    dialog.CommandSet->click();
    EXPECT_EQ(forms, std::vector<PrinterDialogForm>{PrinterDialogForm::Setup});
    EXPECT_TRUE(log.lines.size() > 0);  // from the first dialog's run only
    const size_t printedBefore = log.lines.size();
    dialogAnswer = true;
    Tick(dialog, {7});
    dialog.Command1->click();
    // The first entry is from the Set button, the second from OK. Cancelling the set-up dialog did
    // not bring the print form back.
    EXPECT_EQ(forms,
              (std::vector<PrinterDialogForm>{PrinterDialogForm::Setup, PrinterDialogForm::Setup}));
    EXPECT_TRUE(PrintDone);
    // The test does not reset PrintDone after the first run, so the growth of the log is what
    // shows that this dialog printed as well.
    EXPECT_GT(log.lines.size(), printedBefore);
}

TEST_F(PrintListTest, CancelledPrinterDialogPrintsNothingAndKeepsTheTicks) {
    FrmPrintList dialog;
    Tick(dialog, {0, 9});
    dialogAnswer = false;
    dialog.Command1->click();

    EXPECT_FALSE(PrintDone);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(log.endDocs, 0);
    EXPECT_TRUE(dialog.Check1[0]->isChecked());
    EXPECT_TRUE(dialog.Check1[9]->isChecked());
    // Box 3 was not ticked at the start, so the ticks are kept as they were and not merely all
    // set.
    EXPECT_FALSE(dialog.Check1[3]->isChecked());

    dialogAnswer = true;
    // The same dialog can be used again after a cancelled printer dialog: the second OK asks once
    // more and prints with the kept ticks.
    dialog.Command1->click();
    EXPECT_EQ(forms.size(), 2u);
    EXPECT_TRUE(PrintDone);
    EXPECT_EQ(log.endDocs, 1);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST_F(PrintListTest, PrinterFailureInASectionAbandonsTheRunSilently) {
    FrmPrintList dialog;
    // Function settings, DTMF and alarm: the failure hits the middle one, so one section is
    // complete and one has not begun.
    Tick(dialog, {3, 4, 9});
    // Runs before a line is recorded, so the failing heading does not reach the log. The text
    // includes the heading's line ends and therefore matches that line alone.
    log.beforePrint = [](const PrintedLine& line) {
        if (line.text == QStringLiteral("DTMF\r\n\r\n")) throw ReportPrintError("paper jam");
    };
    dialog.Command1->click();

    EXPECT_FALSE(PrintDone);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(log.endDocs, 0);
    EXPECT_EQ(log.aborts, 1);  // the job begun is discarded
    EXPECT_EQ(Headings(), QStringList{QStringLiteral("Function Settings")});
    EXPECT_EQ(log.Count(QStringLiteral("Emergency Alarm\r\n\r\n")), 0);
    EXPECT_EQ(boxes->ShownCount(), 0);
    // The global must not go on pointing at the printer of the abandoned run.
    EXPECT_EQ(ReportPrinter, nullptr);
    // The DTMF page loaded for the failed section did not survive it.
    EXPECT_EQ(LivePages(), QStringList{QStringLiteral("FrmPrintList")});
    // The ticks survive the failure, so the user can try again without choosing anew.
    EXPECT_TRUE(dialog.Check1[4]->isChecked());
}

TEST_F(PrintListTest, PrinterThatCannotBeOpenedAbandonsTheRun) {
    // Replaces the hook from SetUp and fails before there is a printer at all, unlike the failure
    // in the middle of a job above.
    SetReportPrinterHook([](QPrinter&) -> std::unique_ptr<ReportPrinterApi> {
        throw ReportPrintError("no printer");
    });
    FrmPrintList dialog;
    Tick(dialog, {9});
    dialog.Command1->click();
    EXPECT_FALSE(PrintDone);
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(boxes->ShownCount(), 0);
}

TEST_F(PrintListTest, CaptionsFollowTheLanguageButTheTitleNever) {
    {
        FrmPrintList dialog;
        // The title is the same Chinese text in both languages; the second dialog below checks it
        // again.
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("打印列表"));
        EXPECT_EQ(dialog.Check1[0]->text(), QStringLiteral("Channel Infomation"));
        EXPECT_EQ(dialog.Check1[8]->text(), QStringLiteral("Embedded Message"));
        EXPECT_EQ(dialog.Check1[9]->text(), QStringLiteral("Emergency Alarm"));
        EXPECT_EQ(dialog.CommandSelAll->text(), QStringLiteral("Select &All"));
        EXPECT_EQ(dialog.CommandClrAll->text(), QStringLiteral("&Clear All"));
        EXPECT_EQ(dialog.CommandSet->text(), QStringLiteral("&Set"));
        EXPECT_EQ(dialog.Command1->text(), QStringLiteral("&OK"));
        EXPECT_EQ(dialog.Command2->text(), QStringLiteral("&Cancel"));
        for (QCheckBox* box : dialog.Check1) EXPECT_FALSE(box->isChecked());
        EXPECT_TRUE(dialog.Check1[1]->isHidden());
        EXPECT_TRUE(dialog.Check1[2]->isHidden());
        // The hidden boxes lie below the client area; the shown ones in order from the top.
        EXPECT_GE(dialog.Check1[1]->y(), dialog.height());
        // Starts below zero so that a first box at the very top, at y 0, would still pass.
        int previous = -1;
        for (int i : {0, 3, 4, 5, 6, 7, 8, 9}) {
            const QCheckBox* box = dialog.Check1[static_cast<size_t>(i)];
            EXPECT_GT(box->y(), previous) << i;
            EXPECT_LE(box->geometry().bottom(), dialog.height()) << i;
            previous = box->y();
        }
    }
    SetLanguage(2);
    // The first dialog is already gone; this one is built after the language change and must take
    // its captions from it.
    FrmPrintList dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("打印列表"));
    EXPECT_EQ(dialog.Check1[7]->text(), QStringLiteral("通信簿"));
    EXPECT_EQ(dialog.Check1[9]->text(), QStringLiteral("紧急报警"));
    EXPECT_EQ(dialog.Command1->text(), QStringLiteral("确定(&O)"));
    EXPECT_EQ(dialog.Command2->text(), QStringLiteral("取消(&C)"));
}

TEST_F(PrintListTest, CancelClosesAndKeepsTheLastSelection) {
    PrintSelect = {1, 0, 0, 1, 0, 0, 0, 0, 0, 0};
    FrmPrintList dialog;
    // Item 5 is not in the selection set above, so saving on Cancel would change the array
    // compared below.
    Tick(dialog, {5});
    dialog.Command2->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(PrintSelect, (std::array<int16_t, kPrintItemCount>{1, 0, 0, 1, 0, 0, 0, 0, 0, 0}));
    EXPECT_TRUE(forms.empty());
}

}  // namespace
}  // namespace meridant::test
