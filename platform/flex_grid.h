#pragma once
// The program's grid control: a fixed number of rows and columns set when the grid is made,
// row 0 a fixed header row and column 0 a fixed label column, cell texts addressed by row and
// column (the fixed cells included) or by cell index (row x Cols() + column), cell colours and
// column alignment, widths and heights in twips, Clear that empties every text and colour but
// keeps the rows and columns, redraw that can be switched off around bulk work, and events for
// entering a cell (by code as by the user), click, double click, scroll and keys. Floating
// editors live on the grid's viewport; the grid keeps them over their cells when it scrolls or
// its columns change.
//
// The header row is shown as the table's horizontal header and the label column as its
// vertical header, so that both stay in place while the body scrolls; the corner cell is drawn
// on the table's corner. A grid may have more fixed columns than the label column: they lie in
// the body, are drawn like the fixed cells, and neither the mouse nor the arrow keys enter
// them, although code can make them current.
//
// No text is cut: every column (the label column too) is at least as wide as the widest text
// set in it since the grid was made or last cleared, its header cell included, and at least as
// wide as the texts reserved for it; the widths set in twips are the least widths.
#include <QColor>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTableWidget>
#include <functional>
#include <vector>

class QKeyEvent;
class QTimer;

namespace meridant {

class FlexGrid : public QTableWidget {
    Q_OBJECT
public:
    // A grid of `rows` x `cols`, both at least 2 (one fixed row and column and one body cell),
    // with `fixedCols` fixed columns on the left (1, the label column, unless more are asked
    // for; at least one column stays a body column).
    FlexGrid(int rows, int cols, QWidget* parent = nullptr);
    FlexGrid(int rows, int cols, int fixedCols, QWidget* parent);
    ~FlexGrid() override;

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

    // Empties every cell text and every cell colour, fixed cells included; the numbers of rows
    // and columns, the widths and the current cell stay.
    void Clear();

    // Cell colours; an invalid colour gives the cell back the grid's own colour.
    void SetCellForeColor(int row, int col, const QColor& color);
    void SetCellBackColor(int row, int col, const QColor& color);
    // The colour set on a cell, or an invalid colour when it has the grid's own.
    QColor CellForeColor(int row, int col) const;
    QColor CellBackColor(int row, int col) const;

    // Alignment of every cell of a column, its header cell included (centred unless set).
    void SetColAlignment(int col, Qt::Alignment alignment);
    Qt::Alignment ColAlignment(int col) const;

    // Painting off (false) and on again (true) around bulk work.
    void SetRedraw(bool on);
    bool Redraw() const { return redraw_; }

    // The current cell (row 1 or more, column 1 or more). A new grid stands on the first cell
    // right of the fixed columns. Changing it from code raises EnterCell exactly as a move by
    // the user does; setting the cell it already is raises nothing. Cells outside the body are
    // passed over. A new current cell is brought into view without raising Scroll: at once, or
    // after the time of a double click when a mouse press made it current.
    int Row() const;
    int Col() const;
    void SetRow(int row);
    void SetCol(int col);
    void SetCurrentCell(int row, int col);

    // Column widths and row heights in twips; row 0 is the header row, column 0 the label
    // column. Width 0 hides a column. A width or height set in twips reads back as set.
    void SetColWidth(int col, int twips);
    int ColWidth(int col) const;
    void SetRowHeight(int row, int twips);
    int RowHeight(int row) const;
    // Width of a column in pixels (the main window gives the last column the surplus width).
    void SetColWidthPixels(int col, int pixels);
    // Sum of the widths of columns `first` to `last` in pixels (hidden columns count 0).
    int ColumnsWidthPixels(int first, int last) const;
    // The width of a column that no code sizes, pixels: wide enough for a channel frequency
    // in the grid's font.
    int StandardColWidthPixels() const;
    // Keeps a column wide enough for `count` characters of `chars`, each as wide as the widest
    // of them in the grid's font (the longest text a user can put there), from now on and
    // through Clear. Column 0 is the label column.
    void ReserveColumnChars(int col, const QString& chars, int count);
    // The same for whole texts that the column may show (Clear keeps them too).
    void ReserveColumnTexts(int col, const QStringList& texts);
    // The width in pixels the grid needs to show every column whole beside its label column:
    // the columns, the frame and the vertical scroll bar.
    int WidthForAllColumns() const;

    // The rectangle of a body cell in viewport coordinates; an empty rectangle for any other.
    QRect CellRect(int row, int col) const;
    // Scrolls a body cell into view without raising Scroll.
    void ShowCell(int row, int col);
    // Places `editor` (a child of the viewport) over a body cell, which is brought into view
    // first (without raising Scroll): left, top and width of the cell, and its height too when
    // `takeHeight` is set (a list keeps its own height). The grid keeps the editor over that
    // cell while it scrolls or its columns change, until Release(editor).
    void PlaceOverCell(QWidget* editor, int row, int col, bool takeHeight);
    void Release(QWidget* editor);
    // Moves every shown placed editor over its cell again (after a resize of the grid).
    void RepositionEditors();
    // Hides a floating editor; the keyboard stays in the grid when the editor had it.
    void HideEditor(QWidget* editor);

    // Key hooks. KeyDown sees every key press first; returning true consumes it. KeyPress
    // sees Enter as code 13 (the grid itself does nothing with Enter). Only the cursor keys
    // move the current cell: typing searches no cell and the copy keys reach no clipboard.
    std::function<bool(QKeyEvent* event)> KeyDownHandler;
    std::function<void(int keyAscii)> KeyPressHandler;

signals:
    // A column became wider to show a text whole.
    void ColumnsWidened();
    // The current cell changed, by the user or by code.
    void EnterCell();
    // A left click released over the cell it was pressed on; never the release that ends a
    // double click.
    void CellClick();
    // A double click on a body cell; it has become the current cell first (unless it lies in
    // a fixed column).
    void DblClick();
    // The body scrolled: by the user, or by code that moved the scroll bars. Bringing a cell
    // into view (a new current cell, ShowCell, PlaceOverCell) raises nothing.
    void Scroll();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Placement {
        QPointer<QWidget> editor;
        int row = 0;
        int col = 0;
        bool takeHeight = false;
    };

    int Index(int row, int col) const { return row * cols_ + col; }
    bool Inside(int row, int col) const {
        return row >= 0 && row < rows_ && col >= 0 && col < cols_;
    }
    bool InBody(int row, int col) const {
        return row >= 1 && row < rows_ && col >= 1 && col < cols_;
    }
    // True for a body column that is fixed (drawn like the fixed cells, not entered by the
    // user); `tableCol` counts the table's columns (grid column - 1).
    bool IsFixedBodyColumn(int tableCol) const { return tableCol < fixedCols_ - 1; }
    // The table item behind a grid cell (a header item for the fixed row and column), or
    // nullptr for the corner cell.
    QTableWidgetItem* ItemOf(int row, int col) const;
    void ShowText(int row, int col, const QString& text);
    void ApplyColor(int row, int col, int role, const QColor& color);
    void PaintCorner();
    // Gives every column that no code has sized the standard width.
    void ApplyStandardWidths();
    // The pixels a text needs in a cell of row `row` (0: the header row) and column `col`
    // (0: the label column), the style's margins included.
    int TextNeed(int row, int col, const QString& text) const;
    // The pixels the reserved characters and texts of a column need.
    int ReservedNeed(int col) const;
    // Takes the need of a text into its column's least width and widens the column when it is
    // narrower.
    void FitText(int row, int col, const QString& text);
    // Measures every text and reservation again (the font or the header height changed).
    void RefitAll();
    // Gives a column the width it is set to, or the width its texts need when that is more.
    void ApplyColumnWidth(int col);
    // Takes a column's reservations into its least width.
    void FitReserved(int col);
    // The alignment of a header cell: its column's, broken into a second line where the
    // header row is high enough for two.
    int HeaderAlignment(int col) const;
    void WrapHeaderTexts();
    void OnScrolled();

    int rows_;
    int cols_;
    int fixedCols_;
    std::vector<QString> texts_;
    std::vector<QColor> fore_;
    std::vector<QColor> back_;
    std::vector<Qt::Alignment> alignments_;
    std::vector<int> colTwips_;  // per column: the width set in twips, -1 when not set so
    std::vector<bool> sized_;    // per column: its width was set by code
    std::vector<int> rowTwips_;  // per row: the height set in twips, -1 when not set so
    std::vector<int> setPx_;     // per column: the width set by code, pixels (-1: standard)
    std::vector<int> needPx_;    // per column: the width its texts need, pixels
    std::vector<QString> reservedChars_;  // per column: characters reserved for it ...
    std::vector<int> reservedCount_;      // ... and how many of them
    std::vector<QStringList> reservedTexts_;
    QColor fixedBack_;  // the colour of fixed cells in the body
    bool redraw_ = true;
    int quietScrolls_ = 0;
    bool pressing_ = false;  // a mouse press is making a cell current
    QTimer* showCurrentLater_ = nullptr;
    bool releaseEndsDoubleClick_ = false;
    int pressRow_ = -1;
    int pressCol_ = -1;
    QWidget* corner_ = nullptr;
    std::vector<Placement> placements_;
};

}  // namespace meridant
