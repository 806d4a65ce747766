#pragma once
// The grid of the 5-tone code list: a table with a fixed header row and fixed columns on the
// left, cell texts addressed by grid row and column (row 0 the header) or by cell index
// (row x column count + column), a current cell that code may set to any cell below the
// header, and the events the page relies on: entering a cell (by code as by the user), click,
// double click and scroll. Editors float over cells as children of the viewport.
//
// The header row is the table's horizontal header; grid row r (1 or more) is table row r - 1.
// Fixed columns are drawn like the header and cannot be entered with the mouse or the arrow
// keys; code can still make them current.
#include <QColor>
#include <QRect>
#include <QString>
#include <QTableWidget>
#include <vector>

namespace meridant {

class FiveToneGrid : public QTableWidget {
    Q_OBJECT
public:
    // `rows` counts the header row; `fixedCols` columns on the left are fixed.
    FiveToneGrid(int rows, int cols, int fixedCols, QWidget* parent = nullptr);

    int Rows() const { return rows_; }
    int Cols() const { return cols_; }
    int FixedCols() const { return fixedCols_; }

    // Cell text by grid row and column; an empty text outside the grid.
    QString TextMatrix(int row, int col) const;
    // Sets a cell text; a position outside the grid is passed over.
    void SetTextMatrix(int row, int col, const QString& text);
    // The same by cell index, row x Cols() + column.
    QString TextArray(int index) const;
    void SetTextArray(int index, const QString& text);

    // The current cell. Setting it to another cell raises EnterCell, as a move by the user
    // does; setting the cell it already is raises nothing. Rows below 1 or past the grid and
    // columns outside it are passed over.
    int Row() const;
    int Col() const;
    void SetRow(int row);
    void SetCol(int col);
    void SetCurrentCell(int row, int col);

    // Column widths and row heights in twips (row 0 the header row).
    void SetColWidth(int col, int twips);
    int ColWidth(int col) const;
    void SetRowHeight(int row, int twips);
    int RowHeight(int row) const;

    // Alignment of every cell of a column, header included.
    void SetColAlignment(int col, Qt::Alignment alignment);
    Qt::Alignment ColAlignment(int col) const;

    // Text colour of a cell (header cells included); an invalid colour gives the grid's own.
    void SetCellForeColor(int row, int col, const QColor& color);
    QColor CellForeColor(int row, int col) const;

    // The rectangle of a body cell in viewport coordinates.
    QRect CellRect(int row, int col) const;
    // Scrolls a body cell into view without raising Scroll.
    void ShowCell(int row, int col);

signals:
    void EnterCell();
    // A left click released over the body cell it was pressed on; never the release that
    // ends a double click.
    void CellClick();
    // A double click on a body cell, which has become the current cell first.
    void DblClick();
    // The user scrolled the body.
    void Scroll();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

private:
    bool Inside(int row, int col) const {
        return row >= 0 && row < rows_ && col >= 0 && col < cols_;
    }
    QTableWidgetItem* ItemOf(int row, int col) const;
    void OnCurrentCellChanged(int row, int col);

    int rows_;
    int cols_;
    int fixedCols_;
    std::vector<int> colTwips_;
    int headerTwips_ = 0;
    int rowTwips_ = 0;
    std::vector<Qt::Alignment> alignments_;
    int scrollQuiet_ = 0;
    bool releaseEndsDoubleClick_ = false;
    int pressRow_ = -1;
    int pressCol_ = -1;
};

}  // namespace meridant
