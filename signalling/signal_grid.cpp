/*
 * Presents a table with a fixed header row and number column as one grid counted from 0. A body
 * cell at row r, column c is the table's item r - 1, c - 1; the fixed cells live in the two
 * headers and the corner in a label, and ItemOf hides most of that split from the text, colour and
 * alignment methods. Moves, clicks and scrolling of the table come out as EnterCell, Click and
 * Scroll. PlaceCorner keeps the label over the corner when the headers or the grid change size.
 */
#include "signalling/signal_grid.h"

#include <QBrush>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <algorithm>

#include "platform/controls.h"

namespace meridant {

namespace {

constexpr int Px(int twips) { return TwipsToPx(twips); }

constexpr int kDefaultRowTwips = 300;

QTableWidgetItem* NewCellItem() {
    auto* item = new QTableWidgetItem;
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return item;
}

}  // namespace

// The vectors are sized from rows_ and cols_, which the class declares ahead of them, so keep that
// member order. A 5 x 4 grid makes a 4 x 3 table with 20 colour entries; sizes below 2 are raised
// to 2, so at least one body cell exists.
SignalGrid::SignalGrid(int rows, int cols, QWidget* parent)
    : QTableWidget(std::max(rows, 2) - 1, std::max(cols, 2) - 1, parent),
      rows_(std::max(rows, 2)),
      cols_(std::max(cols, 2)),
      fore_(static_cast<size_t>(rows_ * cols_)),
      colAlign_(static_cast<size_t>(cols_), Qt::AlignLeft | Qt::AlignVCenter),
      colTwips_(static_cast<size_t>(cols_), 0) {
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setCornerButtonEnabled(false);
    setWordWrap(false);
    // Tab leaves the grid for the next control; the cell editors come and go over the cells.
    setTabKeyNavigation(false);
    for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
        header->setSectionsClickable(false);
        header->setHighlightSections(false);
        header->setSectionResizeMode(QHeaderView::Fixed);
    }
    verticalHeader()->setDefaultSectionSize(Px(kDefaultRowTwips));
    for (int c = 1; c < cols_; ++c) setHorizontalHeaderItem(c - 1, new QTableWidgetItem);
    for (int r = 1; r < rows_; ++r) {
        setVerticalHeaderItem(r - 1, new QTableWidgetItem);
        for (int c = 1; c < cols_; ++c) setItem(r - 1, c - 1, NewCellItem());
    }
    corner_ = new QLabel(this);
    corner_->setObjectName(QStringLiteral("GridCorner"));
    corner_->setTextFormat(Qt::PlainText);
    corner_->setAutoFillBackground(true);
    corner_->setAlignment(colAlign_[0]);

    // Set before the signal is connected, so building the grid raises no EnterCell.
    QTableWidget::setCurrentCell(0, 0);
    connect(this, &QTableWidget::currentCellChanged, this,
            [this](int row, int col, int /*previousRow*/, int /*previousCol*/) {
                if (row >= 0 && col >= 0) emit EnterCell();
            });
    connect(this, &QTableWidget::cellClicked, this, [this](int, int) { emit Click(); });
    for (QScrollBar* bar : {verticalScrollBar(), horizontalScrollBar()}) {
        connect(bar, &QScrollBar::valueChanged, this, [this](int) {
            // Scrolling done by CellRect is held back here, so a page that hides its editor on
            // Scroll does not lose it while placing it.
            if (!scrollingToCell_) emit Scroll();
        });
    }
    connect(horizontalHeader(), &QHeaderView::geometriesChanged, this, &SignalGrid::PlaceCorner);
    connect(verticalHeader(), &QHeaderView::geometriesChanged, this, &SignalGrid::PlaceCorner);
    PlaceCorner();
}

// The corner is turned away with the outside cells, so callers that must reach it treat row 0,
// column 0 themselves.
QTableWidgetItem* SignalGrid::ItemOf(int row, int col) const {
    if (!Inside(row, col) || (row == 0 && col == 0)) return nullptr;
    if (row == 0) return horizontalHeaderItem(col - 1);
    if (col == 0) return verticalHeaderItem(row - 1);
    return item(row - 1, col - 1);
}

QString SignalGrid::TextMatrix(int row, int col) const {
    if (!Inside(row, col)) return QString();
    if (row == 0 && col == 0) return corner_->text();
    const QTableWidgetItem* cell = ItemOf(row, col);
    return cell != nullptr ? cell->text() : QString();
}

void SignalGrid::SetTextMatrix(int row, int col, const QString& text) {
    if (!Inside(row, col)) return;
    if (row == 0 && col == 0) {
        corner_->setText(text);
        return;
    }
    if (QTableWidgetItem* cell = ItemOf(row, col)) cell->setText(text);
}

QString SignalGrid::TextArray(int index) const {
    if (index < 0) return QString();
    // With 4 columns, index 9 is row 2, column 1; an index past the last cell gives a row outside
    // the grid and so an empty text.
    return TextMatrix(index / cols_, index % cols_);
}

void SignalGrid::SetCellForeColor(int row, int col, const QColor& color) {
    if (!Inside(row, col)) return;
    fore_[static_cast<size_t>(row * cols_ + col)] = color;
    if (row == 0 && col == 0) {
        QPalette palette = corner_->palette();
        palette.setColor(QPalette::WindowText,
                         color.isValid() ? color : this->palette().color(QPalette::WindowText));
        corner_->setPalette(palette);
        return;
    }
    if (QTableWidgetItem* cell = ItemOf(row, col)) {
        // An empty QVariant removes the item's own colour, so it is drawn in the grid's palette
        // again.
        cell->setData(Qt::ForegroundRole, color.isValid() ? QVariant(QBrush(color)) : QVariant());
    }
}

QColor SignalGrid::CellForeColor(int row, int col) const {
    if (!Inside(row, col)) return QColor();
    return fore_[static_cast<size_t>(row * cols_ + col)];
}

void SignalGrid::SetColAlignment(int col, Qt::Alignment alignment) {
    if (col < 0 || col >= cols_) return;
    colAlign_[static_cast<size_t>(col)] = alignment;
    if (col == 0) corner_->setAlignment(alignment);
    for (int row = 0; row < rows_; ++row) {
        if (QTableWidgetItem* cell = ItemOf(row, col)) cell->setTextAlignment(alignment);
    }
}

Qt::Alignment SignalGrid::ColAlignment(int col) const {
    if (col < 0 || col >= cols_) return {};
    return colAlign_[static_cast<size_t>(col)];
}

// currentRow() is -1 without a current cell, so this gives 0, and SetCol then does nothing because
// row 0 is refused.
int SignalGrid::Row() const { return currentRow() + 1; }
int SignalGrid::Col() const { return currentColumn() + 1; }

void SignalGrid::SetRow(int row) { SetCurrentCell(row, Col()); }
void SignalGrid::SetCol(int col) { SetCurrentCell(Row(), col); }

void SignalGrid::SetCurrentCell(int row, int col) {
    if (row < 1 || row >= rows_ || col < 1 || col >= cols_) return;
    if (row == Row() && col == Col()) return;
    // Emits currentCellChanged before it returns, so EnterCell handlers run inside this call.
    QTableWidget::setCurrentCell(row - 1, col - 1);
}

void SignalGrid::SetColWidth(int col, int twips) {
    if (col < 0 || col >= cols_) return;
    // The twips are kept as given, so ColWidth returns them unrounded; it returns 0 for a column
    // never set.
    colTwips_[static_cast<size_t>(col)] = twips;
    if (col == 0) {
        verticalHeader()->setFixedWidth(Px(twips));
    } else {
        setColumnWidth(col - 1, Px(twips));
    }
    PlaceCorner();
}

int SignalGrid::ColWidth(int col) const {
    if (col < 0 || col >= cols_) return 0;
    return colTwips_[static_cast<size_t>(col)];
}

void SignalGrid::SetRowHeight(int row, int twips) {
    if (row < 0 || row >= rows_) return;
    if (row == 0) {
        horizontalHeader()->setFixedHeight(Px(twips));
    } else {
        setRowHeight(row - 1, Px(twips));
    }
    PlaceCorner();
}

QRect SignalGrid::CellRect(int row, int col) {
    if (row < 1 || row >= rows_ || col < 1 || col >= cols_) return QRect();
    QTableWidgetItem* cell = item(row - 1, col - 1);
    // scrollToItem moves the scroll bars at once, so the flag needs to span that call only; the
    // rectangle is read afterwards because scrolling shifts it.
    scrollingToCell_ = true;
    scrollToItem(cell);
    scrollingToCell_ = false;
    return visualItemRect(cell);
}

void SignalGrid::HideEditor(QWidget* editor) {
    if (editor == nullptr) return;
    // A focused editor that is hidden would pass the focus on to whatever follows it.
    if (editor->hasFocus()) setFocus();
    editor->setVisible(false);
}

void SignalGrid::PlaceOverCell(QWidget* editor, int row, int col) {
    if (editor == nullptr) return;
    const QRect rect = CellRect(row, col);
    // A cell outside the body gives an invalid rectangle, and the editor then keeps its place.
    if (rect.isValid()) editor->setGeometry(rect);
}

void SignalGrid::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    PlaceCorner();
}

void SignalGrid::PlaceCorner() {
    if (corner_ == nullptr) return;
    const int width = verticalHeader()->isHidden() ? 0 : verticalHeader()->width();
    const int height = horizontalHeader()->isHidden() ? 0 : horizontalHeader()->height();
    // The label is a child of the grid, not of the viewport, so it starts inside the frame; a
    // hidden header counts as 0 wide or high.
    corner_->setGeometry(frameWidth(), frameWidth(), width, height);
    corner_->raise();
}

}  // namespace meridant
