#pragma once
// The grid of the communication-book and 2-tone pages: a fixed number of rows and columns,
// row 0 the fixed header row and column 0 the fixed number column, cell texts by row and
// column (fixed cells included) or by cell index (row x column count + column), cell text
// colours and alignment, widths and heights in twips, and the events the pages use: the
// current cell changed (by code as by the user), a click, and a scroll. Floating editors are
// children of the viewport and are laid over a body cell with PlaceOverCell.
//
// The header row is the table's horizontal header and the number column its vertical header,
// so both stay in place while the body scrolls; the corner cell is a label over the corner.
#include <QColor>
#include <QRect>
#include <QString>
#include <QTableWidget>
#include <vector>

class QLabel;

namespace meridant {

class SignalGrid : public QTableWidget {
    Q_OBJECT
public:
    // A grid of `rows` x `cols` (at least 2 each). The current cell starts at row 1, column 1.
    SignalGrid(int rows, int cols, QWidget* parent = nullptr);

    int Rows() const { return rows_; }
    int Cols() const { return cols_; }

    // Cell text; an empty text outside the grid.
    QString TextMatrix(int row, int col) const;
    void SetTextMatrix(int row, int col, const QString& text);
    // Cell text by cell index row x Cols() + col.
    QString TextArray(int index) const;

    // Cell text colour; an invalid colour gives the cell the grid's own.
    void SetCellForeColor(int row, int col, const QColor& color);
    QColor CellForeColor(int row, int col) const;
    // Alignment of every cell of a column, its header cell included.
    void SetColAlignment(int col, Qt::Alignment alignment);
    Qt::Alignment ColAlignment(int col) const;

    // The current cell (row and column 1 or more). Changing it from code raises EnterCell as
    // a move of the user does; setting the cell it already is raises nothing.
    int Row() const;
    int Col() const;
    void SetRow(int row);
    void SetCol(int col);
    void SetCurrentCell(int row, int col);

    // Widths and heights in twips; column 0 is the number column, row 0 the header row.
    void SetColWidth(int col, int twips);
    int ColWidth(int col) const;
    void SetRowHeight(int row, int twips);

    // Scrolls the body cell into view and gives its rectangle in viewport coordinates.
    QRect CellRect(int row, int col);
    // Lays `editor` (a child of the viewport) over the body cell.
    void PlaceOverCell(QWidget* editor, int row, int col);
    // Hides a floating editor; the grid takes the focus when the editor had it.
    void HideEditor(QWidget* editor);

signals:
    void EnterCell();
    void Click();
    void Scroll();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool Inside(int row, int col) const {
        return row >= 0 && row < rows_ && col >= 0 && col < cols_;
    }
    // The table item that shows a cell (a header item for the fixed cells); nullptr for the
    // corner cell.
    QTableWidgetItem* ItemOf(int row, int col) const;
    void PlaceCorner();

    int rows_;
    int cols_;
    std::vector<QColor> fore_;
    std::vector<Qt::Alignment> colAlign_;
    std::vector<int> colTwips_;
    QLabel* corner_ = nullptr;
    bool scrollingToCell_ = false;
};

}  // namespace meridant
