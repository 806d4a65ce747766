// The grid control: cell texts over the fixed row and column and by cell index, Clear,
// colours, alignment, redraw, widths and heights, the current cell and its entry event, the
// mouse, key and scroll events, fixed columns in the body, and editors that follow scrolling.
#include "platform/flex_grid.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFont>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <memory>

#include "support/grid_input.h"

namespace meridant {
namespace {

using test::ClickCell;
using test::DoubleClickCell;
using test::KeyClick;
using test::TypeText;

class FlexGridTest : public ::testing::Test {
protected:
    // A grid of `rows` x `cols` alone on a shown window, its events recorded in order.
    FlexGrid* Make(int rows, int cols, int fixedCols = 1) {
        window_ = std::make_unique<test::GridWindow>(1);
        grid_ = new FlexGrid(rows, cols, fixedCols, window_->Place(0));
        window_->Place(0)->layout()->addWidget(grid_);
        QObject::connect(grid_, &FlexGrid::EnterCell, [this] {
            events_ << QStringLiteral("enter %1,%2").arg(grid_->Row()).arg(grid_->Col());
        });
        QObject::connect(grid_, &FlexGrid::CellClick,
                         [this] { events_ << QStringLiteral("click"); });
        QObject::connect(grid_, &FlexGrid::DblClick, [this] { events_ << QStringLiteral("dbl"); });
        QObject::connect(grid_, &FlexGrid::Scroll, [this] { events_ << QStringLiteral("scroll"); });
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
    // By cell index, row x Cols() + column.
    EXPECT_EQ(grid->TextArray(2), "Two\r\nLines");
    EXPECT_EQ(grid->TextArray(3 * 4), "label");
    grid->SetTextArray(4 * 4 + 1, QStringLiteral("by index"));
    EXPECT_EQ(grid->TextMatrix(4, 1), "by index");
    for (int index : {-1, 5 * 4}) {
        grid->SetTextArray(index, QStringLiteral("outside"));
        EXPECT_EQ(grid->TextArray(index), QString()) << index;
    }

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

    // Twips read back as set; the pixels are whole pixels of 15 twips.
    grid->SetColWidth(1, 1378);
    EXPECT_EQ(grid->ColWidth(1), 1378);
    EXPECT_EQ(grid->columnWidth(0), 91);
    grid->SetRowHeight(0, 500);
    EXPECT_EQ(grid->RowHeight(0), 500);
    EXPECT_EQ(grid->horizontalHeader()->height(), 33);
    EXPECT_EQ(grid->RowHeight(2), 270);  // a row no code sizes
    grid->SetColWidthPixels(2, 40);
    EXPECT_EQ(grid->ColWidth(2), 600);

    // Alignment of a whole column, its header cell included; centred unless set.
    EXPECT_EQ(grid->ColAlignment(1), Qt::AlignCenter);
    grid->SetColAlignment(2, Qt::AlignLeft | Qt::AlignVCenter);
    grid->SetColAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(grid->ColAlignment(2), Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(grid->item(2, 1)->textAlignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
    EXPECT_TRUE(grid->horizontalHeaderItem(1)->textAlignment() & Qt::AlignLeft);
    EXPECT_EQ(grid->verticalHeaderItem(0)->textAlignment(), int(Qt::AlignRight | Qt::AlignVCenter));
    EXPECT_EQ(grid->item(2, 0)->textAlignment(), int(Qt::AlignCenter));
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

    // Hiding an editor that has the keyboard leaves the keyboard in the grid.
    editor->setFocus();
    ASSERT_TRUE(editor->hasFocus());
    grid->HideEditor(editor);
    EXPECT_TRUE(editor->isHidden());
    EXPECT_TRUE(grid->hasFocus());
}

TEST_F(FlexGridTest, ScrollComesFromTheScrollBarsNotFromBringingACellIntoView) {
    FlexGrid* grid = Make(207, 13);
    window_->Window()->resize(500, 300);
    test::Settle();
    QScrollBar* bar = grid->verticalScrollBar();
    grid->SetCurrentCell(150, 11);  // by code: scrolled into view without a Scroll
    EXPECT_GT(bar->value(), 0);
    EXPECT_TRUE(grid->viewport()->rect().contains(grid->CellRect(150, 11)));
    grid->ShowCell(1, 1);
    EXPECT_EQ(bar->value(), 0);
    auto* editor = new QLineEdit(grid->viewport());
    editor->show();
    grid->PlaceOverCell(editor, 120, 3, true);
    EXPECT_EQ(events_, (QStringList{"enter 150,11"}));

    events_.clear();
    grid->setFocus();
    KeyClick(grid, Qt::Key_Down);  // from a cell out of view: brought into view, quietly
    EXPECT_EQ(events_, (QStringList{"enter 151,11"}));
    EXPECT_TRUE(grid->viewport()->rect().contains(grid->CellRect(151, 11)));

    events_.clear();
    bar->setValue(bar->value() - 40);  // the user drags the scroll bar
    grid->horizontalScrollBar()->setValue(0);
    EXPECT_EQ(events_, (QStringList{"scroll", "scroll"}));

    // A cell the mouse makes current stays under the mouse while a double click may follow,
    // and comes into view after that, quietly.
    bar->setValue(grid->rowHeight(0) / 2);  // row 1 half hidden
    events_.clear();
    test::ClickAt(grid->viewport(), QPoint(grid->CellRect(1, 1).center().x(), 2));
    EXPECT_EQ(events_, (QStringList{"enter 1,1", "click"}));
    EXPECT_EQ(bar->value(), grid->rowHeight(0) / 2);
    test::Settle(QApplication::doubleClickInterval() + 200);
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(events_, (QStringList{"enter 1,1", "click"}));
}

TEST_F(FlexGridTest, FixedColumnsInTheBodyAreDrawnFixedAndEnteredByCodeOnly) {
    FlexGrid* grid = Make(6, 5, 3);  // columns 1 and 2 are fixed as well as column 0
    EXPECT_EQ(grid->FixedCols(), 3);
    EXPECT_EQ(grid->Row(), 1);  // the first cell right of the fixed columns, quietly
    EXPECT_EQ(grid->Col(), 3);
    const QColor fixed = grid->palette().color(QPalette::Button);
    EXPECT_EQ(grid->item(1, 1)->background().color(), fixed);
    EXPECT_FALSE(grid->CellBackColor(2, 2).isValid());

    // The mouse clicks there but leaves the current cell where it is.
    ClickCell(grid, 2, 1);
    DoubleClickCell(grid, 3, 2);
    EXPECT_EQ(events_, (QStringList{"click", "click", "dbl"}));
    EXPECT_EQ(grid->Row(), 1);
    EXPECT_EQ(grid->Col(), 3);

    // The arrow keys keep to the body columns.
    events_.clear();
    grid->setFocus();
    KeyClick(grid, Qt::Key_Left);
    KeyClick(grid, Qt::Key_Down);
    EXPECT_EQ(events_, (QStringList{"enter 2,3"}));
    // Code can make a fixed column current; the next key goes back to the body.
    grid->SetCurrentCell(4, 1);
    KeyClick(grid, Qt::Key_Down);
    EXPECT_EQ(events_, (QStringList{"enter 2,3", "enter 4,1", "enter 5,3"}));

    // Their own colour comes back after a colour of code and after Clear.
    grid->SetCellBackColor(3, 1, QColor(250, 250, 240));
    EXPECT_EQ(grid->item(2, 0)->background().color(), QColor(250, 250, 240));
    grid->Clear();
    EXPECT_EQ(grid->item(2, 0)->background().color(), fixed);
    grid->SetCellBackColor(4, 2, QColor(1, 2, 3));
    grid->SetCellBackColor(4, 2, QColor());
    EXPECT_EQ(grid->item(3, 1)->background().color(), fixed);
}

// Room a text takes in a body cell of the grid: the delegate's size and the grid line.
int CellNeed(FlexGrid* grid, int row, int col) {
    QStyleOptionViewItem option;
    option.initFrom(grid);
    option.font = grid->font();
    option.fontMetrics = grid->fontMetrics();
    option.widget = grid;
    const QModelIndex index = grid->model()->index(row - 1, col - 1);
    return grid->itemDelegateForIndex(index)->sizeHint(option, index).width() + 1;
}

TEST_F(FlexGridTest, AColumnGrowsToItsWidestTextAndClearGivesItsWidthBack) {
    FlexGrid* grid = Make(5, 5);
    grid->SetColWidth(1, 600);
    grid->SetColWidth(0, 300);
    int widened = 0;
    QObject::connect(grid, &FlexGrid::ColumnsWidened, [&widened] { ++widened; });

    // A short text leaves the width set in twips; a wide one widens the column to its need.
    grid->SetTextMatrix(1, 1, QStringLiteral("ab"));
    EXPECT_EQ(grid->columnWidth(0), 40);
    EXPECT_EQ(widened, 0);
    const QString wide = QStringLiteral("A text much wider than forty pixels");
    grid->SetTextMatrix(2, 1, wide);
    EXPECT_GE(grid->columnWidth(0), CellNeed(grid, 2, 1));
    EXPECT_LE(grid->columnWidth(0), CellNeed(grid, 2, 1) + 1);
    EXPECT_EQ(widened, 1);
    // A narrower text later does not narrow it; the width set in twips still reads back.
    const int grown = grid->columnWidth(0);
    grid->SetTextMatrix(3, 1, QStringLiteral("x"));
    EXPECT_EQ(grid->columnWidth(0), grown);
    EXPECT_EQ(grid->ColWidth(1), 600);

    // Header and label cells count with the header's margins; a hidden column stays hidden.
    const int margin = grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid);
    const QString header = QStringLiteral("A header wider than the standard column");
    grid->SetTextMatrix(0, 2, header);
    EXPECT_GE(grid->columnWidth(1),
              grid->horizontalHeader()->fontMetrics().horizontalAdvance(header) + 2 * margin);
    const QString label = QStringLiteral("Row label");
    grid->SetTextMatrix(1, 0, label);
    EXPECT_GE(grid->verticalHeader()->width(),
              grid->verticalHeader()->fontMetrics().horizontalAdvance(label) + 2 * margin);
    grid->SetColWidth(3, 0);
    grid->SetTextMatrix(1, 3, wide);
    EXPECT_TRUE(grid->isColumnHidden(2));

    // Clear gives every column back the width it was set to.
    grid->Clear();
    EXPECT_EQ(grid->columnWidth(0), 40);
    EXPECT_EQ(grid->verticalHeader()->width(), 20);
}

TEST_F(FlexGridTest, AHeaderOfTwoLinesGrowsOnlyUntilItsLinesFit) {
    FlexGrid* grid = Make(3, 3);
    grid->SetRowHeight(0, 500);
    grid->SetColWidth(1, 300);
    const QString header = QStringLiteral("Decode\r\nEncode");
    grid->SetTextMatrix(0, 1, header);
    const QFontMetrics fm = grid->horizontalHeader()->fontMetrics();
    const int margin = grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, grid);
    // As wide as its wider line, not as both lines side by side.
    EXPECT_GE(grid->columnWidth(0), fm.horizontalAdvance(QStringLiteral("Decode")) + 2 * margin);
    EXPECT_LT(grid->columnWidth(0), fm.horizontalAdvance(QStringLiteral("Decode Encode")));
    // A long header of words breaks into the two lines the header row holds.
    const QString words = QStringLiteral("Receive frequency of the channel");
    grid->SetTextMatrix(0, 2, words);
    const int width = grid->columnWidth(1) - 2 * margin;
    EXPECT_LT(width, fm.horizontalAdvance(words));
    EXPECT_LE(fm.boundingRect(QRect(0, 0, width, 1000), Qt::TextWordWrap, words).height(),
              grid->horizontalHeader()->height());
}

TEST_F(FlexGridTest, ReservedTextsKeepAColumnWideThroughClearAndFontChanges) {
    FlexGrid* grid = Make(3, 4);
    grid->SetColWidth(1, 300);
    grid->ReserveColumnChars(1, QStringLiteral("iW"), 6);
    const int wideW = grid->fontMetrics().horizontalAdvance(QLatin1Char('W'));
    // Six of the widest character fit, margins and the grid line included.
    grid->SetTextMatrix(1, 1, QString(6, QLatin1Char('W')));
    const int withText = grid->columnWidth(0);
    EXPECT_GE(withText, 6 * wideW);
    EXPECT_GE(withText, CellNeed(grid, 1, 1));
    grid->Clear();
    EXPECT_GE(grid->columnWidth(0), 6 * wideW);
    grid->ReserveColumnTexts(2, {QStringLiteral("Data Message"), QStringLiteral("ANI")});
    EXPECT_GE(grid->columnWidth(1),
              grid->fontMetrics().horizontalAdvance(QStringLiteral("Data Message")));
    // A bigger font widens the reserved columns with it.
    QFont big = grid->font();
    big.setPointSizeF(big.pointSizeF() * 2);
    grid->setFont(big);
    EXPECT_GE(grid->columnWidth(0), 6 * grid->fontMetrics().horizontalAdvance(QLatin1Char('W')));
    // The width that shows every column: columns, frame and the vertical scroll bar.
    EXPECT_EQ(grid->WidthForAllColumns(),
              grid->ColumnsWidthPixels(0, 3) + 2 * grid->frameWidth() +
                  grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, grid));
}

}  // namespace
}  // namespace meridant
