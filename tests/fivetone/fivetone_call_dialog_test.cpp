// The special-call dialog: data messages, ANI and PTT-ID codes composed for a row of the code
// list or for the PTT-ID begin and end codes, its filters and its refusals.
#include "fivetone/fivetone_call_dialog.h"

#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "fivetone/fivetone_page.h"
#include "fivetone_fixture.h"
#include "platform/controls.h"

namespace meridant::test {
namespace {

class FiveToneSpecialCall : public FiveToneTest {
protected:
    // Opens the dialog from `button` of the page and lets `drive` work it.
    void Open(QPushButton* button, const std::function<void(FrmSpecial&)>& drive) {
        int opened = 0;
        SetModalHook([&](QDialog* dialog) {
            auto* special = qobject_cast<FrmSpecial*>(dialog);
            EXPECT_NE(special, nullptr);
            if (!special) return int(QDialog::Rejected);
            ++opened;
            drive(*special);
            return special->result();
        });
        button->click();
        SetModalHook({});
        EXPECT_EQ(opened, 1);
    }
};

TEST_F(FiveToneSpecialCall, ADataMessageForACodeListRow) {
    SetEntry(57, QStringLiteral("1234"), 3, 55, QStringLiteral("KEEP"));
    Frm5Tone page;
    page.MSHFlexGrid1->SetCurrentCell(58, 4);
    Open(page.Command1, [](FrmSpecial& d) {
        EXPECT_EQ(d.windowTitle(), "Eo60062");
        EXPECT_EQ(d.Label1[0]->text(), "Eo60063");
        EXPECT_FALSE(d.Combo1[0]->isHidden());
        EXPECT_EQ(d.Combo1[0]->count(), 100);
        EXPECT_EQ(d.Combo1[0]->currentText(), "57");
        EXPECT_EQ(d.Combo1[1]->currentText(), "Eo60073");
        EXPECT_FALSE(d.Frame2->isHidden());
        EXPECT_TRUE(d.Frame4->isHidden());
        EXPECT_TRUE(d.Frame3->isHidden());
        EXPECT_EQ(d.Text1[0]->text(), "12345");
        EXPECT_EQ(d.Text1[1]->text(), "12345");
        EXPECT_EQ(d.Text2->text(), "");
        TypeText(d.Text2, QStringLiteral("hi !é"));
        EXPECT_EQ(d.Text2->text(), "HI");
        d.CommandOK->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
    });
    const FlexGrid* grid = page.MSHFlexGrid1;
    EXPECT_EQ(grid->TextMatrix(58, 1), "Eo60073");
    EXPECT_EQ(grid->TextMatrix(58, 2), "12345 Eo60084HI");
    const FiveToneEntry& e = Work().Entries[57];
    EXPECT_EQ(e.Code.Trimmed(), "E1E2345E4849");
    EXPECT_EQ(e.CodeLen, 12);
    EXPECT_EQ(e.Empty, 0);
    EXPECT_EQ(e.Standard, 3);
    EXPECT_EQ(e.Duration, 55);
    EXPECT_EQ(e.Name.Trimmed(), "KEEP");

    page.CommandOK_Click();
    ASSERT_EQ(page.result(), QDialog::Accepted);
    EXPECT_EQ(Five().Entries[57].Code.Trimmed(), "E1E2345E4849");
    Frm5Tone again;
    EXPECT_EQ(again.MSHFlexGrid1->TextMatrix(58, 2), "12345        Eo60084HI");
}

TEST_F(FiveToneSpecialCall, AniAndPttIdCodesForARow) {
    struct Case {
        int kind;
        int separator;  // list position
        const char* id;
        int storedSeparator;
        const char* kindCell;
        const char* codeCell;
        const char* entryCode;
        int codeLen;
        const char* savedCode;  // after the page's OK
    };
    for (const Case& c : {
             Case{1, 0, "98765", 0, "ANI", "98765", "98765SelfID", 11, "9876512345"},
             Case{1, 4, "98765", 13, "ANI", "98765D", "98765DSelfID", 12, "98765D12345"},
             Case{2, 1, "1", 10, "PTTID", "", "E6SelfID", 8, "E612345"},  // no ID needed
         }) {
        SCOPED_TRACE(c.entryCode);
        NewData();
        SetOwnId(QStringLiteral("12345"));
        Frm5Tone page;
        page.MSHFlexGrid1->SetCurrentCell(3, 5);
        Open(page.Command1, [&](FrmSpecial& d) {
            Choose(d.Combo1[1], c.kind);
            EXPECT_EQ(d.Frame4->isHidden(), c.kind != 1);
            EXPECT_TRUE(d.Frame2->isHidden());
            if (c.kind == 1) {
                EXPECT_EQ(d.Frame4->title(), "ANI");
            }
            Choose(d.Combo3, c.separator);
            TypeOver(d.Text1[1], QString::fromLatin1(c.id));
            TypeOver(d.Text1[0], QString::fromLatin1(c.id));
            d.CommandOK->click();
            EXPECT_EQ(d.result(), QDialog::Accepted);
        });
        EXPECT_EQ(Work().Separator, c.storedSeparator);
        EXPECT_EQ(page.MSHFlexGrid1->TextMatrix(3, 1), c.kindCell);
        EXPECT_EQ(page.MSHFlexGrid1->TextMatrix(3, 2), c.codeCell);
        EXPECT_EQ(Work().Entries[2].Code.Trimmed(), c.entryCode);
        EXPECT_EQ(Work().Entries[2].CodeLen, c.codeLen);
        EXPECT_EQ(Work().Entries[2].Empty, 0);
        page.CommandOK_Click();
        ASSERT_EQ(page.result(), QDialog::Accepted);
        EXPECT_EQ(Five().Entries[2].Code.Trimmed(), c.savedCode);
    }
}

TEST_F(FiveToneSpecialCall, BeginAndEndCodesTakeTheOwnIdItself) {
    struct Case {
        int target;
        int kind;
        const char* message;
        const char* box;
    };
    for (const Case& c : {Case{1, 0, "AB", "E1E2345E4142"}, Case{2, 1, "", "1E2E3C12345"},
                          Case{1, 2, "", "E612345"}}) {
        SCOPED_TRACE(c.box);
        NewData();
        SetOwnId(QStringLiteral("12345"));
        const FiveToneBlock before = Five();
        Frm5Tone page;
        QPushButton* button = c.target == 1 ? page.Command2 : page.Command3;
        Open(button, [&](FrmSpecial& d) {
            EXPECT_TRUE(d.Combo1[0]->isHidden());
            EXPECT_EQ(d.Label1[0]->text(), c.target == 1 ? "Eo60302" : "Eo60303");
            Choose(d.Combo1[1], c.kind);
            TypeText(d.Text2, QString::fromLatin1(c.message));
            Choose(d.Combo3, 3);  // "C"
            TypeOver(d.Text1[1], QStringLiteral("11223"));
            d.CommandOK->click();
            EXPECT_EQ(d.result(), QDialog::Accepted);
        });
        EXPECT_EQ(page.Text4[c.target - 1]->text(), c.box);
        EXPECT_EQ(page.Text4[2 - c.target]->text(), "");
        EXPECT_EQ(Work().Separator, 12);
        EXPECT_TRUE(Work().Entries == before.Entries);
        for (int r = 1; r <= 100; ++r) EXPECT_EQ(page.MSHFlexGrid1->TextMatrix(r, 1), "");
    }
}

TEST_F(FiveToneSpecialCall, ABeginOrEndCodeKeepsWithinItsTwentyFourDigits) {
    Frm5Tone page;
    Open(page.Command2, [](FrmSpecial& d) {
        TypeText(d.Text2, QStringLiteral("ABCDEFGHIJ"));
        EXPECT_EQ(d.Text2->text(), "ABCDEFGH");
        d.CommandOK->click();
    });
    EXPECT_EQ(page.Text4[0]->text().size(), 24);
    Open(page.Command1, [](FrmSpecial& d) {
        TypeText(d.Text2, QStringLiteral("ABCDEFGHIJKLMNOPQR"));
        EXPECT_EQ(d.Text2->text(), "ABCDEFGHIJKLMNOP");  // a list entry holds 40 digits
        d.CommandCancel->click();
    });
}

TEST_F(FiveToneSpecialCall, ShortIdsAreRefusedAndTheDialogStaysOpen) {
    Five().Separator = 7;  // no separator the list offers: shown as none
    Frm5Tone page;
    Open(page.Command1, [](FrmSpecial& d) {
        EXPECT_EQ(d.Combo3->currentIndex(), 0);
        EXPECT_EQ(d.Combo3->currentText(), "Eo60318");
        TypeOver(d.Text1[0], QStringLiteral("12a"));
        EXPECT_EQ(d.Text1[0]->text(), "12A");
        {
            MsgBoxScript script;
            script.Expect(QStringLiteral("E-900C"), MsgResult::OK, MsgButtons::OK, MsgIcon::None);
            d.CommandOK->click();
            script.VerifyDone();
        }
        EXPECT_NE(d.result(), QDialog::Accepted);
        EXPECT_EQ(Work().Separator, 0);  // stored before the check
        d.CommandCancel->click();
    });
    EXPECT_EQ(Work().Entries[0].Empty, 1);
    EXPECT_EQ(page.MSHFlexGrid1->TextMatrix(1, 1), "");

    // A begin or end code that carries the own ID needs the whole own ID first.
    TypeOver(page.Text2, QStringLiteral("123"));
    Open(page.Command3, [](FrmSpecial& d) {
        Choose(d.Combo1[1], 2);
        MsgBoxScript script;
        script.Expect(QStringLiteral("E-900C"));
        d.CommandOK->click();
        script.VerifyDone();
        EXPECT_NE(d.result(), QDialog::Accepted);
        d.CommandCancel->click();
    });
    EXPECT_EQ(page.Text4[1]->text(), "");
}

TEST_F(FiveToneSpecialCall, LeavingAShortIdBoxShowsTheMessage) {
    Frm5Tone page;
    Open(page.Command1, [](FrmSpecial& d) {
        ShowActive(&d);
        d.Text1[0]->setFocus();
        TypeOver(d.Text1[0], QStringLiteral("12"));
        {
            MsgBoxScript script;
            script.Expect(QStringLiteral("E-900C"), MsgResult::OK, MsgButtons::OK, MsgIcon::None);
            d.Text2->setFocus();
            Settle();
            script.VerifyDone();
        }
        EXPECT_TRUE(d.Text2->hasFocus());  // the focus is not moved back
        MsgBoxScript quiet;                // Cancel leaves without it
        d.Text1[0]->setFocus();
        d.CommandCancel->setFocus();
        Settle();
        d.CommandCancel->click();
    });
}

// A click on OK right after typing a short ID, quick or slow: only OK's own check speaks.
TEST_F(FiveToneSpecialCall, AClickOnOkWithAShortIdShowsTheMessageOnce) {
    Frm5Tone page;
    for (const bool slow : {false, true}) {
        SCOPED_TRACE(slow ? "slow click" : "quick click");
        Open(page.Command1, [slow](FrmSpecial& d) {
            ShowActive(&d);
            d.Text1[0]->setFocus();
            TypeOver(d.Text1[0], QStringLiteral("12"));
            MsgBoxScript script;
            script.RunEventsWhileShown();
            script.Expect(QStringLiteral("E-900C"), MsgResult::OK, MsgButtons::OK, MsgIcon::None);
            ClickThroughWindow(d.CommandOK, slow);
            script.VerifyDone();
            EXPECT_EQ(script.ShownCount(), 1);
            EXPECT_NE(d.result(), QDialog::Accepted);
            d.CommandCancel->click();
        });
    }
}

TEST_F(FiveToneSpecialCall, TheListButtonStoresAndClosesTheOpenCodeEditor) {
    Frm5Tone page;
    page.MSHFlexGrid1->SetCurrentCell(10, 2);
    TypeText(page.Text3, QStringLiteral("445"));
    Open(page.Command1, [&](FrmSpecial& d) {
        EXPECT_TRUE(page.Text3->isHidden());
        EXPECT_EQ(page.CurTone5Row, 0);
        EXPECT_EQ(d.Combo1[0]->currentText(), "9");
        Choose(d.Combo1[1], 2);
        d.CommandOK->click();
    });
    EXPECT_EQ(Work().Entries[9].Code.Trimmed(), "E6SelfID");
    EXPECT_EQ(SpecialCallTarget, 0);
    // The call made the row a PTT-ID row, whose standard opens its editor.
    page.MSHFlexGrid1->SetCurrentCell(10, 3);
    EXPECT_FALSE(page.Combo2->isHidden());
}

}  // namespace
}  // namespace meridant::test
