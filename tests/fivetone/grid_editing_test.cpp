// Editing the code list in place: which cells open an editor, the editors' filters, what a
// commit stores, Enter navigation, the reset of special rows and scrolling.
#include <gtest/gtest.h>

#include <QPlainTextEdit>
#include <QScrollBar>
#include <algorithm>

#include "fivetone/fivetone_page.h"
#include "fivetone_fixture.h"
#include "platform/controls.h"

namespace meridant::test {
namespace {

class FiveToneGridEditing : public FiveToneTest {
protected:
    void SetUp() override {
        FiveToneTest::SetUp();
        SetEntry(0, QStringLiteral("123"), 6, 100, QStringLiteral("ONE"));
        SetEntry(1, QStringLiteral("1E2E312345"));    // ANI
        SetEntry(2, QStringLiteral("E6SelfID"));      // PTT ID
        SetEntry(3, QStringLiteral("E1E2345E4142"));  // data message
        SetEntry(56, QStringLiteral("57"));
        SetEntry(99, QStringLiteral("99"));
        page_ = std::make_unique<Frm5Tone>();
        grid_ = page_->MSHFlexGrid1;
        ShowActive(page_.get());
    }

    // The one open editor, or nullptr.
    QWidget* OpenEditor() const {
        QWidget* open = nullptr;
        for (QWidget* editor : std::initializer_list<QWidget*>{page_->Text3, page_->Combo2,
                                                               page_->Combo3, page_->Text6}) {
            if (!editor->isHidden()) {
                EXPECT_EQ(open, nullptr) << "two editors open";
                open = editor;
            }
        }
        return open;
    }
    std::pair<int, int> Current() const { return {grid_->Row(), grid_->Col()}; }

    std::unique_ptr<Frm5Tone> page_;
    FlexGrid* grid_ = nullptr;
};

TEST_F(FiveToneGridEditing, EachColumnOpensItsEditorOverTheCell) {
    struct Case {
        int col;
        QWidget* editor;
        const char* text;
    };
    for (const Case& c : {Case{2, page_->Text3, "123"}, Case{3, page_->Combo2, "CCIR1"},
                          Case{4, page_->Combo3, "100"}, Case{5, page_->Text6, "ONE"}}) {
        ClickCell(grid_, 1, c.col);
        ASSERT_EQ(OpenEditor(), c.editor) << c.col;
        EXPECT_TRUE(c.editor->hasFocus());
        EXPECT_EQ(c.editor->x(), grid_->CellRect(1, c.col).x());
        EXPECT_EQ(c.editor->y(), grid_->CellRect(1, c.col).y());
        // As wide as the cell; a list wider when its widest item needs it.
        EXPECT_EQ(c.editor->width(),
                  std::max(grid_->CellRect(1, c.col).width(), c.editor->minimumWidth()));
        const auto* box = qobject_cast<QLineEdit*>(c.editor);
        const auto* list = qobject_cast<QComboBox*>(c.editor);
        EXPECT_EQ(box ? box->text() : list->currentText(), c.text);
        if (box) {
            EXPECT_EQ(box->selectedText(), c.text);
        }
        EXPECT_EQ(page_->CurTone5Row, 1);
        EXPECT_EQ(page_->CurTone5Col, c.col);
    }
    // Opening the standard editor on the row's standard presets nothing.
    EXPECT_EQ(Work().Entries[0].Duration, 100);
    ClickCell(grid_, 1, 1);  // a fixed column
    EXPECT_EQ(Current(), std::make_pair(1, 5));
}

TEST_F(FiveToneGridEditing, SpecialRowsKeepTheirCodeAndEmptyRowsOpenOnlyTheirCode) {
    ClickCell(grid_, 1, 5);
    TypeOver(page_->Text6, QStringLiteral("kept"));
    for (int row : {2, 3, 4}) {  // ANI, PTT ID, data
        ClickCell(grid_, row, 2);
        EXPECT_EQ(OpenEditor(), page_->Text6) << row;  // still open, uncommitted
    }
    EXPECT_EQ(Work().Entries[0].Name.Trimmed(), "ONE");
    ClickCell(grid_, 5, 3);  // an empty entry: no editor, the open one is committed
    EXPECT_EQ(Work().Entries[0].Name.Trimmed(), "kept");
    EXPECT_EQ(grid_->TextMatrix(1, 5), "kept");
    EXPECT_EQ(OpenEditor(), page_->Text6);
    EXPECT_EQ(page_->CurTone5Row, 1);
    for (int col : {4, 5}) {
        ClickCell(grid_, 5, col);
        EXPECT_EQ(page_->CurTone5Row, 1) << col;
    }
    ClickCell(grid_, 3, 3);  // the PTT-ID row has no code cell text but opens its editors
    EXPECT_EQ(OpenEditor(), page_->Combo2);
    ClickCell(grid_, 5, 2);
    EXPECT_EQ(OpenEditor(), page_->Text3);
    EXPECT_EQ(page_->Text3->text(), "");
}

TEST_F(FiveToneGridEditing, TheCodeEditorTakesHexadecimalDigitsOnly) {
    ClickCell(grid_, 5, 2);
    TypeText(page_->Text3, QStringLiteral("abcg1-9 é"));
    EXPECT_EQ(page_->Text3->text(), "ABC19");
    KeyClick(page_->Text3, Qt::Key_Backspace, {}, QStringLiteral("\b"));
    EXPECT_EQ(page_->Text3->text(), "ABC1");
    // Text that arrives by other ways than typing keeps to the same rule.
    page_->Text3->insert(QStringLiteral("fz"));
    EXPECT_EQ(page_->Text3->text(), "ABC1");
    page_->Text3->insert(QStringLiteral("fe"));
    EXPECT_EQ(page_->Text3->text(), "ABC1FE");
    TypeOver(page_->Text3, QString(45, QLatin1Char('1')));
    EXPECT_EQ(page_->Text3->text().size(), 40);
    KeyClick(page_->Text3, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    EXPECT_EQ(page_->Text3->text().size(), 40);
}

TEST_F(FiveToneGridEditing, CommitsStoreTheEditorsIntoTheirEntries) {
    ClickCell(grid_, 5, 2);
    TypeText(page_->Text3, QStringLiteral("112"));
    ClickCell(grid_, 1, 2);
    const FiveToneEntry& e = Work().Entries[4];
    EXPECT_EQ(e.Code.Trimmed(), "1E2");
    EXPECT_EQ(e.CodeLen, 3);
    EXPECT_EQ(e.Empty, 0);
    EXPECT_EQ(grid_->TextMatrix(5, 2), "1E2");

    TypeOver(page_->Text3, QString());
    ClickCell(grid_, 1, 5);
    EXPECT_EQ(Work().Entries[0].Empty, 1);
    EXPECT_EQ(Work().Entries[0].CodeLen, 0);
    EXPECT_EQ(grid_->TextMatrix(1, 3), "CCIR1");  // the other cells stay
    EXPECT_EQ(grid_->TextMatrix(1, 5), "ONE");

    // A standard committed while the duration cell is empty gives it 70.
    grid_->SetTextMatrix(5, 4, QString());
    ClickCell(grid_, 5, 3);
    Choose(page_->Combo2, 9);  // EEA presets 40 ...
    EXPECT_EQ(grid_->TextMatrix(5, 4), "40");
    grid_->SetTextMatrix(5, 4, QString());  // ... and an emptied cell takes 70 at the commit
    ClickCell(grid_, 5, 5);
    EXPECT_EQ(e.Standard, 9);
    EXPECT_EQ(e.Duration, 70);
    EXPECT_EQ(grid_->TextMatrix(5, 3), "EEA");
    EXPECT_EQ(grid_->TextMatrix(5, 4), "70");

    ClickCell(grid_, 5, 4);
    Choose(page_->Combo3, 15);
    ClickCell(grid_, 5, 5);
    EXPECT_EQ(e.Duration, 45);
    EXPECT_EQ(grid_->TextMatrix(5, 4), "45");
    TypeText(page_->Text6, QStringLiteral("a\\b~c  "));
    ClickCell(grid_, 5, 2);
    EXPECT_EQ(e.Name.Trimmed(), "abc");
    EXPECT_EQ(grid_->TextMatrix(5, 5), "abc");
}

TEST_F(FiveToneGridEditing, ChoosingAStandardPresetsTheRowsDurationAndThePanel) {
    ClickCell(grid_, 100, 3);
    ASSERT_EQ(OpenEditor(), page_->Combo2);
    Choose(page_->Combo2, 14);  // EIA
    EXPECT_EQ(Work().Entries[99].Duration, 33);
    EXPECT_EQ(grid_->TextMatrix(100, 4), "33");
    EXPECT_TRUE(page_->StandardPanelText().startsWith("EIA\r\n"));
    // An empty standard cell opens on the first standard, as a choice.
    grid_->SetTextMatrix(1, 3, QString());
    ClickCell(grid_, 1, 3);
    EXPECT_EQ(page_->Combo2->currentIndex(), 0);
    EXPECT_EQ(Work().Entries[0].Duration, 70);
    EXPECT_TRUE(page_->StandardPanelText().startsWith("ZVEI1\r\n"));
}

TEST_F(FiveToneGridEditing, EnterMovesOnThroughTheRow) {
    ClickCell(grid_, 57, 2);
    PressEnter(page_->Text3);  // a code: on to its standard
    EXPECT_EQ(Current(), std::make_pair(57, 3));
    EXPECT_EQ(OpenEditor(), page_->Combo2);
    PressEnter(page_->Combo2);
    EXPECT_EQ(Current(), std::make_pair(57, 4));
    PressEnter(page_->Combo3);  // the next row's code
    EXPECT_EQ(Current(), std::make_pair(58, 2));
    EXPECT_EQ(OpenEditor(), page_->Text3);
    PressEnter(page_->Text3);  // no code: the next row
    EXPECT_EQ(Current(), std::make_pair(59, 2));

    ClickCell(grid_, 100, 2);
    TypeOver(page_->Text3, QString());
    PressEnter(page_->Text3);
    EXPECT_EQ(Current(), std::make_pair(1, 2));
    EXPECT_EQ(Work().Entries[99].Empty, 1);

    ClickCell(grid_, 100, 4);  // its code is gone: nothing opens
    ClickCell(grid_, 1, 4);
    PressEnter(page_->Combo3);
    EXPECT_EQ(Current(), std::make_pair(2, 2));
    EXPECT_EQ(OpenEditor(), page_->Combo3);  // kept open: row 2 is an ANI row

    ClickCell(grid_, 1, 5);
    TypeOver(page_->Text6, QStringLiteral("N1"));
    PressEnter(page_->Text6);  // the next row, column 1: the editor closes
    EXPECT_EQ(Current(), std::make_pair(2, 1));
    EXPECT_EQ(OpenEditor(), nullptr);
    EXPECT_EQ(Work().Entries[0].Name.Trimmed(), "N1");
    EXPECT_FALSE(page_->isHidden());  // Enter never pressed a button of the page
}

TEST_F(FiveToneGridEditing, DoubleClickResetsASpecialRow) {
    {
        MsgBoxScript script;
        script.Expect(QStringLiteral("Reset Special Call of this channel,OK or Not?"),
                      MsgResult::Cancel, MsgButtons::OKCancel, MsgIcon::None);
        DoubleClickCell(grid_, 4, 2);
        script.VerifyDone();
    }
    EXPECT_EQ(grid_->TextMatrix(4, 1), "Eo60073");
    EXPECT_EQ(OpenEditor(), nullptr);
    {
        MsgBoxScript script;
        script.Expect(QStringLiteral("Reset Special Call"), MsgResult::OK);
        DoubleClickCell(grid_, 4, 2);
        script.VerifyDone();
    }
    EXPECT_EQ(grid_->TextMatrix(4, 1), "");
    EXPECT_EQ(grid_->TextMatrix(4, 2), "");
    EXPECT_EQ(Work().Entries[3].CodeLen, 0);
    ASSERT_EQ(OpenEditor(), page_->Text3);  // the release after the double click left it open
    EXPECT_EQ(page_->Text3->text(), "");
    ClickCell(grid_, 1, 2);
    EXPECT_EQ(Work().Entries[3].Empty, 1);
    {
        MsgBoxScript script;  // a plain row asks nothing
        DoubleClickCell(grid_, 1, 2);
    }
}

TEST_F(FiveToneGridEditing, ScrollingStoresAndClosesTheEditor) {
    ClickCell(grid_, 1, 5);
    TypeOver(page_->Text6, QStringLiteral("SCROLL"));
    grid_->verticalScrollBar()->setValue(grid_->verticalScrollBar()->maximum());
    EXPECT_EQ(OpenEditor(), nullptr);
    EXPECT_EQ(Work().Entries[0].Name.Trimmed(), "SCROLL");
    EXPECT_EQ(page_->CurTone5Row, 1);
    // The closed editor is not stored again over later changes of its entry.
    Work().Entries[0].Name = QStringLiteral("LATER");
    ClickCell(grid_, 100, 2);
    EXPECT_EQ(Work().Entries[0].Name.Trimmed(), "LATER");
    // Moving the current cell by code scrolls without closing the editor it opens.
    grid_->SetCurrentCell(1, 2);
    EXPECT_EQ(OpenEditor(), page_->Text3);
}

TEST_F(FiveToneGridEditing, ATypedAniCodeIsStoredInRepeatFormAndShownAsAni) {
    ClickCell(grid_, 5, 2);
    TypeText(page_->Text3, QStringLiteral("1122312345"));
    page_->CommandOK_Click();  // OK stores the open editor first
    ASSERT_EQ(page_->result(), QDialog::Accepted);
    EXPECT_EQ(Five().Entries[4].Code.Trimmed(), "1E2E312345");
    Frm5Tone again;
    EXPECT_EQ(again.MSHFlexGrid1->TextMatrix(5, 1), "ANI");
    EXPECT_EQ(again.MSHFlexGrid1->TextMatrix(5, 2), "11223");
}

}  // namespace
}  // namespace meridant::test
