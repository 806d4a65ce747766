// The user-defined standard dialog: its boxes show the table, take decimal digits only, are
// corrected into 288.5..3106.0 Hz when left, and OK stores them rounded to 0.1 Hz.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

#include "fivetone/fivetone_page.h"
#include "fivetone/fivetone_standards.h"
#include "fivetone/user_standard_dialog.h"
#include "fivetone_fixture.h"
#include "platform/controls.h"

namespace meridant::test {
namespace {

// The dialog works on SettingsWork and not on CurData, so these tests look at the table there.
class FiveToneUserStandard : public FiveToneTest {
protected:
    void SetUp() override {
        FiveToneTest::SetUp();
        // Copied after the base class has set up, so that the working copy starts from the values
        // prepared there.
        SettingsWork = CurData.SettingsData;
    }
    static UserToneWords& Table() { return SettingsWork.FiveTone.UserToneTable; }
};

TEST_F(FiveToneUserStandard, OpensOnTheTableWithItsCaptions) {
    // Both words lie below the lower limit of 2885 (288.5 Hz).
    Table()[3] = 0;
    Table()[4] = 50;  // outside the range: shown, and kept unless its box is left
    Frm5ToneDefTS dialog;
    EXPECT_EQ(dialog.windowTitle(), "E3103");
    EXPECT_EQ(dialog.CommandOK->text(), "E101");
    EXPECT_EQ(dialog.CommandCancel->text(), "E102");
    EXPECT_EQ(dialog.Label1[0]->text(), "0");
    EXPECT_EQ(dialog.Label1[15]->text(), "F");
    EXPECT_EQ(dialog.Text1[0]->text(), "2400.0");
    EXPECT_EQ(dialog.Text1[3]->text(), ".0");
    EXPECT_EQ(dialog.Text1[4]->text(), "5.0");
    // Boxes 0 to 7 stand in the left column and 8 to F in the right one, so 7 and F share the
    // bottom row.
    EXPECT_LT(dialog.Text1[7]->x(), dialog.Text1[8]->x());  // two columns of eight
    EXPECT_EQ(dialog.Text1[7]->y(), dialog.Text1[15]->y());
    const UserToneWords before = Table();
    // No box has been entered or left, so nothing is corrected: .0 goes back as 0 and 5.0 as 50,
    // and the table must come out unchanged.
    dialog.CommandOK_Click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(Table(), before);
}

TEST_F(FiveToneUserStandard, LeavingABoxCorrectsItIntoTheRange) {
    Frm5ToneDefTS dialog;
    // Focus moves only in a shown, active window, and the correction hangs on a box losing the
    // focus.
    ShowActive(&dialog);
    EXPECT_TRUE(dialog.CommandOK->hasFocus());
    struct Case {
        const char* typed;
        const char* shown;
    };
    // Both limits belong to the range. A value inside it keeps its text as typed, so 3106 gets no
    // decimal and 0300.5 keeps its leading zero. Text that is no number, such as an empty box, a
    // lone point or 1.2.3, becomes the lower limit.
    for (const Case& c : {Case{"", "288.5"}, Case{"3107", "3106.0"}, Case{"288.4", "288.5"},
                          Case{"288.5", "288.5"}, Case{"3106", "3106"}, Case{"1.2.3", "288.5"},
                          Case{"0300.5", "0300.5"}, Case{".", "288.5"}}) {
        dialog.Text1[2]->setFocus();
        // Entering a box selects its whole text, so that typing replaces the old value.
        EXPECT_EQ(dialog.Text1[2]->selectedText(), dialog.Text1[2]->text());
        TypeOver(dialog.Text1[2], QString::fromLatin1(c.typed));
        // Moving on to the next box is what triggers the correction.
        dialog.Text1[3]->setFocus();
        EXPECT_EQ(dialog.Text1[2]->text(), c.shown) << c.typed;
    }
}

TEST_F(FiveToneUserStandard, BoxesTakeDigitsAndAPointOnly) {
    Frm5ToneDefTS dialog;
    // Letters, comma and minus are dropped one by one while the rest gets in: 1, 2, the point, 5
    // and 9 remain.
    TypeOver(dialog.Text1[5], QStringLiteral("1a,-2.5e9x"));
    EXPECT_EQ(dialog.Text1[5]->text(), "12.59");
    // Backspace arrives with a control character as its text, which the digit filter has to let
    // through.
    KeyClick(dialog.Text1[5], Qt::Key_Backspace, {}, QStringLiteral("\b"));
    EXPECT_EQ(dialog.Text1[5]->text(), "12.5");
    TypeText(dialog.Text1[5], QStringLiteral("6789"));
    EXPECT_EQ(dialog.Text1[5]->text(), "12.567");  // six characters at most
    dialog.Text1[5]->selectAll();
    // An insertion with a wrong character is refused as a whole: the selected text stays, and not
    // even the digits 300 get in.
    dialog.Text1[5]->insert(QStringLiteral("-300"));  // a pasted sign does not get in
    EXPECT_EQ(dialog.Text1[5]->text(), "12.567");
}

TEST_F(FiveToneUserStandard, OkStoresTenthsOfHertzRoundedHalfToEven) {
    Frm5ToneDefTS dialog;
    ShowActive(&dialog);
    struct Case {
        int box;
        const char* typed;
        int16_t word;
    };
    // The first two are ties in tenths: 3002.5 goes down to the even 3002 and 3003.5 up to the
    // even 3004. The empty box and 5000 are corrected to the limits before they are stored; the
    // upper one, 31060, still fits the 16-bit word.
    const std::vector<Case> cases = {{0, "300.25", 3002}, {1, "300.35", 3004}, {2, "", 2885},
                                     {3, "1000", 10000},  {4, "3106", 31060},  {5, "5000", 31060}};
    for (const Case& c : cases) {
        // Entering a box leaves the one before it, so boxes 0 to 4 are corrected on the way.
        dialog.Text1[c.box]->setFocus();
        TypeOver(dialog.Text1[c.box], QString::fromLatin1(c.typed));
    }
    // The last box still has the focus when OK is pressed from the keyboard: it is
    // corrected first.
    ASSERT_TRUE(dialog.Text1[5]->hasFocus());
    dialog.CommandOK_Click();
    for (const Case& c : cases) EXPECT_EQ(Table()[static_cast<size_t>(c.box)], c.word) << c.typed;
    // A box that was not touched stores the value it showed, 930.0.
    EXPECT_EQ(Table()[15], 9300);
}

TEST_F(FiveToneUserStandard, EnterMovesOnAndTheLastBoxLeadsBackToOk) {
    Frm5ToneDefTS dialog;
    ShowActive(&dialog);
    dialog.Text1[7]->setFocus();
    PressEnter(dialog.Text1[7]);
    EXPECT_TRUE(dialog.Text1[8]->hasFocus());
    dialog.Text1[15]->setFocus();
    PressEnter(dialog.Text1[15]);
    EXPECT_TRUE(dialog.CommandOK->hasFocus());
    // Enter only moves the focus. It must not press OK on the way, or the dialog would close after
    // the first value.
    EXPECT_FALSE(dialog.isHidden());
}

TEST_F(FiveToneUserStandard, CancelStoresNothing) {
    const UserToneWords before = Table();
    {
        Frm5ToneDefTS dialog;
        TypeOver(dialog.Text1[0], QStringLiteral("999"));
        dialog.CommandCancel_Click();
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
    }
    EXPECT_EQ(Table(), before);
    // A new dialog fills its boxes from the table again, so nothing typed before the cancel comes
    // back.
    Frm5ToneDefTS again;
    EXPECT_EQ(again.Text1[0]->text(), "2400.0");
}

TEST_F(FiveToneUserStandard, ThePageRebuildsItsPanelAfterTheDialog) {
    Five().Standard = 11;  // NATEL
    Frm5Tone page;
    // OK comes first, so the value it stored must also outlast the cancelled second round.
    for (const bool ok : {true, false}) {
        // The hook stands in for the user while the dialog is modal: it fills in the box, presses
        // a button and hands the result back to the page.
        SetModalHook([ok](QDialog* dialog) {
            auto* user = qobject_cast<Frm5ToneDefTS*>(dialog);
            EXPECT_NE(user, nullptr);
            // The cast to int gives both return statements the same type, which the lambda needs
            // to deduce its own.
            if (!user) return int(QDialog::Rejected);
            TypeOver(user->Text1[0], QStringLiteral("1000"));
            if (ok) {
                user->CommandOK_Click();
            } else {
                user->CommandCancel_Click();
            }
            return user->result();
        });
        // The click returns only after the hook has finished, so the panel can be checked right
        // away.
        page.Command4->click();
        EXPECT_TRUE(page.StandardPanelText().startsWith("NATEL\r\n")) << ok;
    }
    EXPECT_EQ(Work().UserToneTable[0], 10000);
    // There are two steps: the dialog's OK writes to the working copy, the page's OK to the
    // configuration.
    EXPECT_EQ(Five().UserToneTable[0], 24000);  // only the page's OK takes it over
    page.CommandOK_Click();
    EXPECT_EQ(Five().UserToneTable[0], 10000);
}

}  // namespace
}  // namespace meridant::test
