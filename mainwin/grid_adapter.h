#pragma once
// A grid with the behaviour the main window's grids rely on: a fixed number of rows and
// columns set when the grid is made, row 0 a fixed header row and column 0 a fixed label
// column, cell texts addressed by row and column (the fixed cells included), cell colours,
// Clear that empties every text and colour but keeps the rows and columns, redraw that can be
// switched off around bulk work, and events for entering a cell (by code as by the user),
// click, double click and keys. Floating editors live on the grid's viewport; the grid keeps
// them over their cells when it scrolls or its columns change.
//
// Rows and columns are the grid's own: row 0 is the header row, column 0 the label column.
// The header row is shown as the table's horizontal header and the label column as its
// vertical header, so that both stay in place while the body scrolls.
#include <QColor>
#include <QComboBox>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QTableWidget>
#include <functional>
#include <vector>

#include "platform/controls.h"

class QKeyEvent;

namespace meridant {

class FlexGrid : public QTableWidget {
    Q_OBJECT
public:
    // A grid of `rows` x `cols`, both at least 2 (one fixed row and column and one body cell).
    FlexGrid(int rows, int cols, QWidget* parent = nullptr);
    ~FlexGrid() override;

    int Rows() const { return rows_; }
    int Cols() const { return cols_; }

    // Cell text by grid row and column; an empty text outside the grid.
    QString TextMatrix(int row, int col) const;
    // Sets a cell text; a position outside the grid is passed over.
    void SetTextMatrix(int row, int col, const QString& text);

    // Empties every cell text and every cell colour, fixed cells included; the numbers of rows
    // and columns, the widths and the current cell stay.
    void Clear();

    // Cell colours; an invalid colour gives the cell back the grid's own colour.
    void SetCellForeColor(int row, int col, const QColor& color);
    void SetCellBackColor(int row, int col, const QColor& color);
    // The colour set on a cell, or an invalid colour when it has the grid's own.
    QColor CellForeColor(int row, int col) const;
    QColor CellBackColor(int row, int col) const;

    // Painting off (false) and on again (true) around bulk work.
    void SetRedraw(bool on);
    bool Redraw() const { return redraw_; }

    // The current cell (row and column 1 or more). Changing it from code raises EnterCell
    // exactly as a move by the user does; setting the cell it already is raises nothing.
    int Row() const;
    int Col() const;
    void SetRow(int row);
    void SetCol(int col);
    void SetCurrentCell(int row, int col);

    // Column widths and row heights in twips; row 0 is the header row, column 0 the label
    // column. Width 0 hides a column.
    void SetColWidth(int col, int twips);
    int ColWidth(int col) const;
    void SetRowHeight(int row, int twips);
    // Width of a column in pixels (the main window gives the last column the surplus width).
    void SetColWidthPixels(int col, int pixels);
    // Sum of the widths of columns `first` to `last` in pixels (hidden columns count 0).
    int ColumnsWidthPixels(int first, int last) const;
    // The width of a column that no code sizes, pixels: wide enough for a channel frequency
    // in the grid's font.
    int StandardColWidthPixels() const;

    // The rectangle of a body cell in viewport coordinates.
    QRect CellRect(int row, int col) const;
    // Places `editor` (a child of the viewport) over a body cell, which is scrolled into view
    // first: left, top and width of the cell, and its height too when `takeHeight` is set (a
    // list keeps its own height). The grid keeps the editor over that cell while it scrolls or
    // its columns change, until Release(editor).
    void PlaceOverCell(QWidget* editor, int row, int col, bool takeHeight);
    void Release(QWidget* editor);
    // Moves every shown placed editor over its cell again (after a resize of the grid).
    void RepositionEditors();

    // Key hooks. KeyDown sees every key press first; returning true consumes it. KeyPress
    // sees Enter as code 13 (the grid itself does nothing with Enter).
    std::function<bool(QKeyEvent* event)> KeyDownHandler;
    std::function<void(int keyAscii)> KeyPressHandler;

signals:
    // The current cell changed, by the user or by code.
    void EnterCell();
    // A left click released over the cell it was pressed on; never the release that ends a
    // double click.
    void CellClick();
    // A double click on a body cell; it has become the current cell first.
    void DblClick();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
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
    // The table item behind a grid cell (a header item for the fixed row and column), or
    // nullptr for the corner cell.
    QTableWidgetItem* ItemOf(int row, int col) const;
    void ShowText(int row, int col, const QString& text);
    void ApplyColor(int row, int col, int role, const QColor& color);
    void PaintCorner();
    // Gives every column that no code has sized the standard width.
    void ApplyStandardWidths();
    void WrapHeaderTexts();

    int rows_;
    int cols_;
    std::vector<QString> texts_;
    std::vector<QColor> fore_;
    std::vector<QColor> back_;
    std::vector<bool> sized_;  // per column: its width was set by code
    bool redraw_ = true;
    bool releaseEndsDoubleClick_ = false;
    int pressRow_ = -1;
    int pressCol_ = -1;
    QWidget* corner_ = nullptr;
    std::vector<Placement> placements_;
};

// A text box that floats over a grid cell: the program's text box (TextBox) taking at most
// `maxLength` typed characters that its rule accepts (printable ASCII only). Ctrl+C, Ctrl+V and
// Ctrl+X are swallowed; Enter runs EnterHandler and never reaches the grid. It starts hidden.
class GridTextBox : public TextBox {
    Q_OBJECT
public:
    // The rule of the grid's editors: true for a character code the box takes.
    using CharRule = std::function<bool(char16_t code)>;

    GridTextBox(int maxLength, CharRule rule, QWidget* parent = nullptr);

    // Digits and "." (frequency boxes).
    static bool FrequencyChar(char16_t code);
    // Any printable character except "\" and "~" (channel names).
    static bool NameChar(char16_t code);
};

// A drop-down list that floats over a grid cell. Only an entry of the list can be chosen.
// A choice of the user (mouse, keyboard on the closed list, or Enter in the open list) runs
// ChoiceHandler; code that sets the selection runs nothing. Enter on the closed list runs
// EnterHandler; Enter in the open list first takes the highlighted entry as the choice (while
// the list still counts as dropped down), then runs EnterHandler. With DropOnArrows the arrow
// keys first drop a closed list down and then move the highlight in it. The mouse wheel never
// changes a closed list.
class GridComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit GridComboBox(QWidget* parent = nullptr);

    std::function<void(int index)> ChoiceHandler;
    std::function<void()> EnterHandler;
    bool DropOnArrows = false;

    // True while the list is dropped down (its popup is open), and while the entry taken by
    // Enter in the open list is being handled.
    bool IsDroppedDown() const;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Choose(int index);

    bool choosingFromList_ = false;
};

}  // namespace meridant
