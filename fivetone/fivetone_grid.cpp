/*
 * Makes a Qt table answer to grid rows counted from a header at row 0 and to sizes in twips. Cell
 * texts, colours and alignment go through ItemOf, which maps row 0 to the horizontal header and
 * other rows to table rows one lower. A later change of the current cell, by code, mouse or keys,
 * ends in OnCurrentCellChanged, which scrolls quietly and then raises EnterCell. The mouse
 * handlers replace those of the base class and remember the pressed cell and a pending double
 * click between events.
 */
#include "fivetone/fivetone_grid.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <algorithm>

namespace meridant {

namespace {

constexpr int kTwipsPerPixel = 15;
constexpr int kDefaultRowTwips = 285;

int Px(int twips) { return twips / kTwipsPerPixel; }

}  // namespace

// At least one body row and one column that is not fixed are kept, so the starting cell and
// moveCursor have somewhere to go. cols_ has to be declared before colTwips_ and alignments_,
// whose sizes are taken from it.
FiveToneGrid::FiveToneGrid(int rows, int cols, int fixedCols, QWidget* parent)
    : QTableWidget(std::max(rows, 2) - 1, std::max(cols, 1), parent),
      rows_(std::max(rows, 2)),
      cols_(std::max(cols, 1)),
      fixedCols_(std::clamp(fixedCols, 0, std::max(cols, 1) - 1)),
      colTwips_(static_cast<size_t>(cols_), 0),
      alignments_(static_cast<size_t>(cols_), Qt::AlignLeft | Qt::AlignVCenter) {
    verticalHeader()->hide();
    horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(false);
    // Moving the current cell scrolls it into view here, quietly, not in the view's own code.
    setAutoScroll(false);
    setWordWrap(false);

    const QColor fixedBack = palette().color(QPalette::Button);
    for (int c = 0; c < cols_; ++c) {
        setHorizontalHeaderItem(c, new QTableWidgetItem());
        for (int r = 0; r < rows_ - 1; ++r) {
            auto* item = new QTableWidgetItem();
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (c < fixedCols_) {
                item->setFlags(Qt::ItemIsEnabled);
                item->setBackground(fixedBack);
            }
            setItem(r, c, item);
        }
    }
    rowTwips_ = kDefaultRowTwips;
    verticalHeader()->setDefaultSectionSize(Px(rowTwips_));
    verticalHeader()->setMinimumSectionSize(1);

    // The first cell right of the fixed columns starts as the current cell.
    {
        const QSignalBlocker quiet(this);
        setCurrentCell(0, std::min(fixedCols_, cols_ - 1));
    }
    // Connected after the starting cell is set, so building the grid raises no EnterCell.
    connect(this, &QTableWidget::currentCellChanged, this,
            [this](int row, int col, int, int) { OnCurrentCellChanged(row, col); });
    const auto scrolled = [this] {
        if (scrollQuiet_ == 0) emit Scroll();
    };
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, scrolled);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, scrolled);
}

QTableWidgetItem* FiveToneGrid::ItemOf(int row, int col) const {
    if (!Inside(row, col)) return nullptr;
    return row == 0 ? horizontalHeaderItem(col) : item(row - 1, col);
}

QString FiveToneGrid::TextMatrix(int row, int col) const {
    const QTableWidgetItem* cell = ItemOf(row, col);
    return cell ? cell->text() : QString();
}

void FiveToneGrid::SetTextMatrix(int row, int col, const QString& text) {
    if (QTableWidgetItem* cell = ItemOf(row, col)) cell->setText(text);
}

QString FiveToneGrid::TextArray(int index) const {
    if (index < 0) return QString();
    // With 5 columns index 16 is row 3, column 1. cols_ is at least 1, so the division is defined,
    // and an index past the end yields an empty text.
    return TextMatrix(index / cols_, index % cols_);
}

void FiveToneGrid::SetTextArray(int index, const QString& text) {
    if (index < 0) return;
    SetTextMatrix(index / cols_, index % cols_, text);
}

// Without a current cell Qt reports -1, so Row() is 0 and Col() is -1; SetCurrentCell passes both
// over, and SetRow or SetCol alone then changes nothing.
int FiveToneGrid::Row() const { return currentRow() + 1; }
int FiveToneGrid::Col() const { return currentColumn(); }

void FiveToneGrid::SetRow(int row) { SetCurrentCell(row, Col()); }
void FiveToneGrid::SetCol(int col) { SetCurrentCell(Row(), col); }

void FiveToneGrid::SetCurrentCell(int row, int col) {
    if (row < 1 || row >= rows_ || col < 0 || col >= cols_) return;
    if (row == Row() && col == Col()) return;
    setCurrentCell(row - 1, col);
}

void FiveToneGrid::OnCurrentCellChanged(int row, int col) {
    if (row < 0 || col < 0) return;
    // Scrolling comes first so that a handler of EnterCell which places an editor by CellRect gets
    // the cell's final position.
    ShowCell(row + 1, col);
    emit EnterCell();
}

void FiveToneGrid::ShowCell(int row, int col) {
    if (row < 1 || row >= rows_ || col < 0 || col >= cols_) return;
    // scrollTo moves the scroll bars before it returns, and the lambda in the constructor checks
    // this counter. A count, unlike a flag, keeps the outer call quiet when calls nest.
    ++scrollQuiet_;
    scrollTo(model()->index(row - 1, col));
    --scrollQuiet_;
}

void FiveToneGrid::SetColWidth(int col, int twips) {
    if (col < 0 || col >= cols_) return;
    // The width is kept in twips because whole pixels lose the remainder: 100 twips are 6 pixels,
    // which would read back as 90.
    colTwips_[static_cast<size_t>(col)] = twips;
    setColumnWidth(col, Px(twips));
}

int FiveToneGrid::ColWidth(int col) const {
    if (col < 0 || col >= cols_) return 0;
    return colTwips_[static_cast<size_t>(col)];
}

void FiveToneGrid::SetRowHeight(int row, int twips) {
    if (row < 0 || row >= rows_) return;
    if (row == 0) {
        headerTwips_ = twips;
        horizontalHeader()->setFixedHeight(Px(twips));
    } else {
        setRowHeight(row - 1, Px(twips));
    }
}

int FiveToneGrid::RowHeight(int row) const {
    if (row < 0 || row >= rows_) return 0;
    if (row == 0) return headerTwips_;
    // Body rows are read back from pixels, so a height set to 100 twips returns as 90, while the
    // header returns 100.
    return rowHeight(row - 1) * kTwipsPerPixel;
}

void FiveToneGrid::SetColAlignment(int col, Qt::Alignment alignment) {
    if (col < 0 || col >= cols_) return;
    alignments_[static_cast<size_t>(col)] = alignment;
    for (int r = 0; r < rows_; ++r) {
        if (QTableWidgetItem* cell = ItemOf(r, col)) cell->setTextAlignment(alignment);
    }
}

Qt::Alignment FiveToneGrid::ColAlignment(int col) const {
    if (col < 0 || col >= cols_) return Qt::Alignment();
    return alignments_[static_cast<size_t>(col)];
}

void FiveToneGrid::SetCellForeColor(int row, int col, const QColor& color) {
    if (QTableWidgetItem* cell = ItemOf(row, col))
        cell->setForeground(color.isValid() ? QBrush(color) : QBrush());
}

QColor FiveToneGrid::CellForeColor(int row, int col) const {
    const QTableWidgetItem* cell = ItemOf(row, col);
    if (!cell || cell->foreground().style() == Qt::NoBrush) return QColor();
    return cell->foreground().color();
}

QRect FiveToneGrid::CellRect(int row, int col) const {
    if (row < 1 || row >= rows_ || col < 0 || col >= cols_) return QRect();
    return visualRect(model()->index(row - 1, col));
}

// The base class handler is not called, so a press changes the current cell here or not at all.
// The pressed cell is noted for any button, and mouseReleaseEvent compares it before raising
// CellClick.
void FiveToneGrid::mousePressEvent(QMouseEvent* event) {
    const QModelIndex at = indexAt(event->position().toPoint());
    pressRow_ = at.isValid() ? at.row() + 1 : -1;
    pressCol_ = at.isValid() ? at.column() : -1;
    if (event->button() != Qt::LeftButton || !at.isValid()) {
        event->accept();
        return;
    }
    setFocus(Qt::MouseFocusReason);
    // A fixed column keeps the current cell where it is.
    if (at.column() >= fixedCols_) SetCurrentCell(at.row() + 1, at.column());
    event->accept();
}

void FiveToneGrid::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    // Qt sends press, release, double click, release; the flag swallows the second release, so a
    // double click gives CellClick once and then DblClick.
    if (releaseEndsDoubleClick_) {
        releaseEndsDoubleClick_ = false;
        return;
    }
    if (event->button() != Qt::LeftButton) return;
    const QModelIndex at = indexAt(event->position().toPoint());
    // A fixed column raises CellClick as well although the current cell has not moved there, so
    // Row() and Col() need not name the clicked cell. The same holds for DblClick.
    if (at.isValid() && at.row() + 1 == pressRow_ && at.column() == pressCol_) emit CellClick();
}

void FiveToneGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    releaseEndsDoubleClick_ = true;
    if (event->button() != Qt::LeftButton) return;
    const QModelIndex at = indexAt(event->position().toPoint());
    if (!at.isValid()) return;
    if (at.column() >= fixedCols_) SetCurrentCell(at.row() + 1, at.column());
    emit DblClick();
}

QModelIndex FiveToneGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    const QModelIndex next = QTableWidget::moveCursor(cursorAction, modifiers);
    // The row of the move is kept but the column stays out of the fixed ones: with one fixed
    // column, Left from column 1 stays at column 1 and Home from column 3 stays at column 3.
    if (next.isValid() && next.column() < fixedCols_)
        return model()->index(next.row(), std::max(currentColumn(), fixedCols_));
    return next;
}

}  // namespace meridant
