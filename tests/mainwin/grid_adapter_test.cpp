// The grid control the main window's grids stand on, and its floating text box: cell texts
// over the fixed row and column, Clear, colours, redraw, the current cell and its entry event,
// the mouse and key events, editors that follow scrolling, and the input rules of the text box
// on every input path.
#include "mainwin/grid_adapter.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFont>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyle>
#include <memory>

#include "tests/mainwin/grid_test_helpers.h"

namespace meridant {
namespace {

using test::ClickCell;
using test::DoubleClickCell;
using test::KeyClick;
using test::TypeText;

class FlexGridTest : public ::testing::Test {
protected:
    // A grid of `rows` x `cols` alone on a shown window, its events recorded in order.
    FlexGrid* Make(int rows, int cols) {
        window_ = std::make_unique<test::GridWindow>(1);
        grid_ = new FlexGrid(rows, cols, window_->Place(0));
        window_->Place(0)->layout()->addWidget(grid_);
        QObject::connect(grid_, &FlexGrid::EnterCell, [this] {
            events_ << QStringLiteral("enter %1,%2").arg(grid_->Row()).arg(grid_->Col());
        });
        QObject::connect(grid_, &FlexGrid::CellClick,
                         [this] { events_ << QStringLiteral("click"); });
        QObject::connect(grid_, &FlexGrid::DblClick, [this] { events_ << QStringLiteral("dbl"); });
        window_->Show();
        return grid_;
    }

    std::unique_ptr<test::GridWindow> window_;
    FlexGrid* grid_ = nullptr;
    QStringList events_;
};

TEST_F(FlexGridTest, CellTextsCoverTheFixedRowAndColumnAndClearKeepsTheShape) {
    FlexGrid* grid = Make(5, 4);
    EXPECT_EQ(grid->Rows(), 5);
    EXPECT_EQ(grid->Cols(), 4);
    grid->SetTextMatrix(0, 0, QStringLiteral("corner"));
    grid->SetTextMatrix(0, 2, QStringLiteral("Two\r\nLines"));
    grid->SetTextMatrix(3, 0, QStringLiteral("label"));
    grid->SetTextMatrix(2, 3, QStringLiteral("body"));
    for (const auto& [row, col] : {std::pair{-1, 0}, {5, 1}, {1, 4}, {0, -1}}) {
        grid->SetTextMatrix(row, col, QStringLiteral("outside"));
        EXPECT_EQ(grid->TextMatrix(row, col), QString()) << row << "," << col;
    }
    EXPECT_EQ(grid->TextMatrix(0, 0), "corner");
    EXPECT_EQ(grid->TextMatrix(0, 2), "Two\r\nLines");
    EXPECT_EQ(grid->TextMatrix(3, 0), "label");
    EXPECT_EQ(grid->TextMatrix(2, 3), "body");
    // What the table shows: the header row and label column as its headers, CR LF as a line
    // break.
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), "Two\nLines");
    EXPECT_EQ(grid->verticalHeaderItem(2)->text(), "label");
    EXPECT_EQ(grid->item(1, 2)->text(), "body");

    grid->SetCellForeColor(0, 1, QColor(0, 0, 155));
    grid->SetCellBackColor(2, 3, QColor(250, 250, 240));
    EXPECT_EQ(grid->item(1, 2)->background().color(), QColor(250, 250, 240));
    grid->SetColWidth(2, 1500);
    grid->SetCurrentCell(3, 2);
    events_.clear();

    grid->Clear();
    EXPECT_EQ(grid->Rows(), 5);
    EXPECT_EQ(grid->Cols(), 4);
    for (int row = 0; row < 5; ++row) {
        for (int col = 0; col < 4; ++col) {
            EXPECT_EQ(grid->TextMatrix(row, col), QString()) << row << "," << col;
            EXPECT_FALSE(grid->CellForeColor(row, col).isValid());
            EXPECT_FALSE(grid->CellBackColor(row, col).isValid());
        }
    }
    EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), QString());
    EXPECT_EQ(grid->item(1, 2)->data(Qt::BackgroundRole), QVariant());
    EXPECT_EQ(grid->ColWidth(2), 1500);
    EXPECT_EQ(grid->Row(), 3);
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_TRUE(events_.isEmpty());
}

TEST_F(FlexGridTest, ColoursRedrawAndWidths) {
    FlexGrid* grid = Make(4, 4);
    grid->SetCellForeColor(0, 2, QColor(0, 0, 155));
    grid->SetCellForeColor(3, 0, QColor(0, 0, 255));
    EXPECT_EQ(grid->CellForeColor(0, 2), QColor(0, 0, 155));
    EXPECT_EQ(grid->horizontalHeaderItem(1)->foreground().color(), QColor(0, 0, 155));
    EXPECT_EQ(grid->verticalHeaderItem(2)->foreground().color(), QColor(0, 0, 255));
    grid->SetCellBackColor(1, 1, QColor());  // the grid's own colour
    EXPECT_FALSE(grid->CellBackColor(1, 1).isValid());
    // Lines between the cells in RGB(192, 192, 192).
    EXPECT_EQ(
        QRgb(grid->style()->styleHint(QStyle::SH_Table_GridLineColor, nullptr, grid)) & 0xFFFFFF,
        qRgb(192, 192, 192) & 0xFFFFFF);

    grid->SetRedraw(false);
    EXPECT_FALSE(grid->Redraw());
    EXPECT_FALSE(grid->updatesEnabled());
    grid->SetRedraw(true);
    EXPECT_TRUE(grid->updatesEnabled());

    grid->SetColWidth(0, 600);
    EXPECT_EQ(grid->ColWidth(0), 600);
    grid->SetColWidth(3, 0);  // width 0 hides the column
    EXPECT_EQ(grid->ColWidth(3), 0);
    EXPECT_TRUE(grid->isColumnHidden(2));
    // A column of standard width shows a channel frequency whole, also after the font grows;
    // a column sized by code keeps its width.
    grid->SetColWidth(2, 900);
    QFont big = grid->font();
    big.setPointSizeF(big.pointSizeF() * 2);
    grid->setFont(big);
    EXPECT_GE(grid->columnWidth(0),
              grid->fontMetrics().horizontalAdvance(QStringLiteral("000.00000")));
    EXPECT_EQ(grid->ColWidth(2), 900);
    EXPECT_EQ(grid->ColumnsWidthPixels(0, 3),
              grid->verticalHeader()->width() + grid->columnWidth(0) + grid->columnWidth(1));
}

TEST_F(FlexGridTest, TheCurrentCellRaisesEnterCellWhenCodeMovesItAsWhenTheUserDoes) {
    FlexGrid* grid = Make(6, 4);
    EXPECT_EQ(grid->Row(), 1);  // a new grid stands on its first body cell, quietly
    EXPECT_EQ(grid->Col(), 1);
    EXPECT_TRUE(events_.isEmpty());
    grid->SetCurrentCell(2, 3);
    grid->SetCurrentCell(2, 3);  // the cell it already is: nothing
    grid->SetRow(4);
    grid->SetCol(2);
    grid->SetCol(0);  // the label column and cells outside the grid are no current cell
    grid->SetCurrentCell(9, 1);
    EXPECT_EQ(events_, (QStringList{"enter 2,3", "enter 4,3", "enter 4,2"}));

    events_.clear();
    grid->setFocus();
    KeyClick(grid, Qt::Key_Down);
    KeyClick(grid, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));  // typing searches nothing
    EXPECT_EQ(events_, (QStringList{"enter 5,2"}));
}

TEST_F(FlexGridTest, MouseClickAndDoubleClickRaiseTheirEventsInTheControlsOrder) {
    FlexGrid* grid = Make(6, 4);
    ClickCell(grid, 3, 2);
    EXPECT_EQ(events_, (QStringList{"enter 3,2", "click"}));
    events_.clear();
    // The release that ends a double click is no click of its own.
    DoubleClickCell(grid, 4, 3);
    EXPECT_EQ(events_, (QStringList{"enter 4,3", "click", "dbl"}));
    events_.clear();
    DoubleClickCell(grid, 4, 3);
    EXPECT_EQ(events_, (QStringList{"click", "dbl"}));

    // Where the platform delivers the second press too, before the double click.
    events_.clear();
    const QPoint at = test::CellCentre(grid, 2, 2);
    QWidget* view = grid->viewport();
    test::SendMouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton);
    test::SendMouse(view, QEvent::MouseButtonRelease, at, Qt::NoButton);
    test::SendMouse(view, QEvent::MouseButtonPress, at, Qt::LeftButton);
    test::SendMouse(view, QEvent::MouseButtonDblClick, at, Qt::LeftButton);
    test::SendMouse(view, QEvent::MouseButtonRelease, at, Qt::NoButton);
    EXPECT_EQ(events_, (QStringList{"enter 2,2", "click", "dbl"}));
}

TEST_F(FlexGridTest, KeysGoToTheHooksAndNeverToTheSystemClipboard) {
    FlexGrid* grid = Make(6, 4);
    QList<int> down;
    QList<int> pressed;
    grid->KeyDownHandler = [&down](QKeyEvent* event) {
        down << event->key();
        return event->key() == Qt::Key_X;  // X is used, the others pass
    };
    grid->KeyPressHandler = [&pressed](int ascii) { pressed << ascii; };
    QApplication::clipboard()->setText(QStringLiteral("keep"));
    grid->SetTextMatrix(1, 1, QStringLiteral("cell"));
    grid->setFocus();
    KeyClick(grid, Qt::Key_C, Qt::ControlModifier);
    KeyClick(grid, Qt::Key_X, Qt::ControlModifier);
    test::PressEnter(grid);
    EXPECT_EQ(QApplication::clipboard()->text(), "keep");
    EXPECT_EQ(down, (QList<int>{Qt::Key_C, Qt::Key_X, Qt::Key_Return}));
    EXPECT_EQ(pressed, QList<int>{13});
}

TEST_F(FlexGridTest, APlacedEditorIsBroughtIntoViewAndFollowsItsCellWhileTheGridScrolls) {
    FlexGrid* grid = Make(207, 13);
    window_->Window()->resize(500, 300);
    test::Settle();
    auto* editor = new QLineEdit(grid->viewport());
    editor->show();
    grid->PlaceOverCell(editor, 150, 11, true);
    EXPECT_GT(grid->verticalScrollBar()->value(), 0);
    EXPECT_GT(grid->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(editor->geometry(), grid->CellRect(150, 11));
    EXPECT_TRUE(grid->viewport()->rect().contains(editor->geometry()));

    grid->verticalScrollBar()->setValue(grid->verticalScrollBar()->value() - 40);
    grid->horizontalScrollBar()->setValue(0);
    EXPECT_EQ(editor->geometry(), grid->CellRect(150, 11));
    grid->setColumnWidth(0, grid->columnWidth(0) + 30);  // a column before it widens
    EXPECT_EQ(editor->geometry(), grid->CellRect(150, 11));

    // A list keeps its own height.
    auto* list = new QComboBox(grid->viewport());
    list->show();
    grid->PlaceOverCell(list, 2, 1, false);
    EXPECT_EQ(list->height(), list->sizeHint().height());
    EXPECT_EQ(list->pos(), grid->CellRect(2, 1).topLeft());
}

// ---------------------------------------------------------------------------------------
// The floating text box

class GridTextBoxTest : public ::testing::Test {
protected:
    void SetUp() override {
        window_ = std::make_unique<test::GridWindow>(1);
        box_ = new GridTextBox(6, &GridTextBox::NameChar, window_->Place(0));
        window_->Place(0)->layout()->addWidget(box_);
        box_->EnterHandler = [this] { ++enters_; };
        box_->show();
        window_->Show();
        box_->setFocus();
    }

    std::unique_ptr<test::GridWindow> window_;
    GridTextBox* box_ = nullptr;
    int enters_ = 0;
};

TEST_F(GridTextBoxTest, TypingTakesOnlyAcceptedCharactersUpToTheLimit) {
    TypeText(box_, QStringLiteral("ab~c\\d\u00e9\u4e2de fgh"));
    EXPECT_EQ(box_->text(), "abcde ");
    test::PressEnter(box_);
    EXPECT_EQ(enters_, 1);
    EXPECT_EQ(box_->text(), "abcde ");
    // Backspace and the other editing keys pass.
    KeyClick(box_, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    KeyClick(box_, Qt::Key_Home);
    KeyClick(box_, Qt::Key_Delete, Qt::NoModifier, QStringLiteral("\x7f"));
    EXPECT_EQ(box_->text(), "bcde");
    // Escape does nothing in the box.
    KeyClick(box_, Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b"));
    EXPECT_EQ(box_->text(), "bcde");
    EXPECT_FALSE(box_->isHidden());

    box_->clear();
    TypeText(box_, QStringLiteral("FRQ"));
    EXPECT_EQ(box_->text(), "FRQ");
    auto* frequency = new GridTextBox(9, &GridTextBox::FrequencyChar, window_->Place(0));
    frequency->show();
    frequency->setFocus();
    TypeText(frequency, QStringLiteral("4a3-5 .1,2e5"));
    EXPECT_EQ(frequency->text(), "435.125");
}

TEST_F(GridTextBoxTest, FocusSelectsTheWholeTextAndCopyKeysAreSwallowed) {
    box_->setText(QStringLiteral("Tower"));
    box_->clearFocus();
    box_->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(box_->selectedText(), "Tower");
    QApplication::clipboard()->setText(QStringLiteral("clip"));
    KeyClick(box_, Qt::Key_C, Qt::ControlModifier);
    KeyClick(box_, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(box_->text(), "Tower");
    EXPECT_EQ(QApplication::clipboard()->text(), "clip");
    KeyClick(box_, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box_->text(), "Tower");
}

TEST_F(GridTextBoxTest, PasteAndInputMethodsFollowTheSameRules) {
    struct Case {
        const char* what;
        QString before;
        QString pasted;
        QString after;
    };
    const std::vector<Case> cases = {
        {"refused character", "", "a~b", ""},     {"above 127", "", "\u00fcber", ""},
        {"too long", "", "sevench", ""},          {"fits", "ab", "cdef", "abcdef"},
        {"over the limit", "abc", "defg", "abc"},
    };
    for (const Case& c : cases) {
        box_->setText(c.before);
        box_->end(false);
        QApplication::clipboard()->setText(c.pasted);
        box_->paste();
        EXPECT_EQ(box_->text(), c.after) << c.what;
        box_->setText(c.before);
        box_->end(false);
        box_->insert(c.pasted);  // the way an input method commits its text
        EXPECT_EQ(box_->text(), c.after) << c.what;
    }
}

TEST_F(GridTextBoxTest, ATextSetByCodeIsKeptWholeAndStaysEditable) {
    // Longer than can be typed, with characters that cannot be typed (a radio's name).
    box_->setText(QStringLiteral("A~B\u00e9CDEF"));
    EXPECT_EQ(box_->text(), QStringLiteral("A~B\u00e9CDEF"));
    box_->end(false);
    KeyClick(box_, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    EXPECT_EQ(box_->text(), QStringLiteral("A~B\u00e9CDE"));
    TypeText(box_, QStringLiteral("Z"));  // still too long to grow
    EXPECT_EQ(box_->text(), QStringLiteral("A~B\u00e9CDE"));
    QApplication::clipboard()->setText(QStringLiteral("~"));
    box_->home(false);
    box_->paste();  // no more of what the rules refuse comes in
    EXPECT_EQ(box_->text(), QStringLiteral("A~B\u00e9CDE"));
    box_->setCursorPosition(2);
    KeyClick(box_, Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b"));
    EXPECT_EQ(box_->text(), QStringLiteral("AB\u00e9CDE"));
    box_->selectAll();
    TypeText(box_, QStringLiteral("New"));
    EXPECT_EQ(box_->text(), "New");
}

}  // namespace
}  // namespace meridant
