/*
 * Presents a Qt table as a grid whose row 0 and column 0 are heading cells, and supplies the text
 * box and drop-down list that float over its cells. Texts and colours live in flat arrays, one
 * entry per cell with headings included, and setters write the array first and then the header
 * item, body item or painted corner that shows it. Grid coordinates are one higher than Qt's, so
 * each crossing adds or subtracts 1. Editors are registered with a cell and moved again when the
 * grid scrolls or its sections or size change. Keys and mouse events are filtered here before Qt's
 * table sees them.
 */
#include "mainwin/grid_adapter.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleFactory>
#include <QStyleOptionHeader>
#include <algorithm>

#include "mainwin/layout.h"

namespace meridant {

namespace {

// Height of a row and least width of a column that no code sizes, twips. At this width the
// columns of the channel grid before its last one take the grid's least width.
constexpr int kStandardRowHeight = 270;
constexpr int kStandardColWidth = 885;
// The widest text a column of standard width shows, and the room beside it, pixels.
const char* const kWidestStandardText = "000.00000";
constexpr int kTextRoom = 12;

// A header text as it is drawn: a CR LF pair breaks the line.
QString DrawnText(const QString& text) {
    // Headings alone go through this: "Rx\r\nFreq" is drawn as two lines, while the stored text
    // keeps its CR LF for whoever reads it back.
    QString drawn = text;
    drawn.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return drawn;
}

// The grid's own colours: lines of RGB(192, 192, 192) between the cells.
class GridStyle : public QProxyStyle {
public:
    // QProxyStyle takes ownership of the base style, so the base must be an instance that nothing
    // else owns.
    explicit GridStyle(QStyle* base) : QProxyStyle(base) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == SH_Table_GridLineColor) return static_cast<int>(qRgb(192, 192, 192));
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// One style for every grid, made on first use and kept until the application ends.
QStyle* SharedGridStyle() {
    // The QPointer turns null when the application object destroys its child style, so a later
    // call builds a new one instead of returning a dangling pointer.
    static QPointer<QStyle> shared;
    if (shared.isNull()) {
        // A fresh style of the same name is created because the proxy will own it; handing over
        // QApplication::style() itself would take the application's style away from it.
        shared = new GridStyle(QStyleFactory::create(QApplication::style()->name()));
        shared->setParent(QCoreApplication::instance());
    }
    return shared;
}

bool IsNavigationKey(int key) {
    switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Home:
        case Qt::Key_End:
            return true;
        default:
            return false;
    }
}

}  // namespace

// Sizes count the heading row and column and are raised to at least 2, so there is at least one
// body cell: 1 row asked for gives rows_ = 2 and one Qt row. The arrays are sized from rows_ and
// cols_, which must therefore stay declared before them in the class.
FlexGrid::FlexGrid(int rows, int cols, QWidget* parent)
    : QTableWidget(std::max(rows, 2) - 1, std::max(cols, 2) - 1, parent),
      rows_(std::max(rows, 2)),
      cols_(std::max(cols, 2)),
      texts_(static_cast<size_t>(rows_ * cols_)),
      fore_(static_cast<size_t>(rows_ * cols_)),
      back_(static_cast<size_t>(rows_ * cols_)),
      sized_(static_cast<size_t>(cols_), false) {
    // Holds back the grid's own signals until the constructor ends. The headers and scroll bars
    // are separate objects and are not silenced by it.
    const QSignalBlocker blocker(this);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(false);
    setCornerButtonEnabled(false);
    setWordWrap(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setGridStyle(Qt::SolidLine);
    // The grid takes the application's style, with its own line colour.
    setStyle(SharedGridStyle());

    for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
        header->setSectionsClickable(false);
        header->setSectionsMovable(false);
        header->setHighlightSections(false);
        // Fixed stops the user from dragging sections, while widths and heights set by code still
        // take effect.
        header->setSectionResizeMode(QHeaderView::Fixed);
        header->setMinimumSectionSize(0);
        header->setDefaultAlignment(Qt::AlignCenter);
    }
    verticalHeader()->setDefaultSectionSize(TwipsToPixels(kStandardRowHeight));
    // This width is measured with the font in force now; changeEvent measures again when the font
    // changes.
    horizontalHeader()->setDefaultSectionSize(StandardColWidthPixels());
    horizontalHeader()->setFixedHeight(TwipsToPixels(kStandardRowHeight));
    verticalHeader()->setFixedWidth(TwipsToPixels(kStandardColWidth));

    for (int c = 1; c < cols_; ++c) {
        auto* header = new QTableWidgetItem;
        header->setTextAlignment(Qt::AlignCenter);
        setHorizontalHeaderItem(c - 1, header);
    }
    for (int r = 1; r < rows_; ++r) {
        auto* header = new QTableWidgetItem;
        header->setTextAlignment(Qt::AlignCenter);
        setVerticalHeaderItem(r - 1, header);
        // Each heading and body cell gets its item here, so later writes through ItemOf find one
        // and need not create it.
        for (int c = 1; c < cols_; ++c) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignCenter);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            setItem(r - 1, c - 1, item);
        }
    }

    // The corner cell (row 0, column 0) is the table's corner button, painted with its text.
    corner_ = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    if (corner_ != nullptr) corner_->installEventFilter(this);

    // A new grid stands on its first body cell, as the grid control does; no cell entry is
    // raised for it.
    setCurrentCell(0, 0);

    // Any of these changes can move a cell under an open editor, so all four signals lead to the
    // same repositioning.
    auto reposition = [this] { RepositionEditors(); };
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, reposition);
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, reposition);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, reposition);
    connect(verticalHeader(), &QHeaderView::sectionResized, this, reposition);
    connect(this, &QTableWidget::currentCellChanged, this,
            [this](int currentRow, int currentColumn, int, int) {
                // Qt reports -1 when there is no current cell, and that is not passed on.
                // EnterCell carries no position; a listener reads it from Row() and Col().
                if (currentRow >= 0 && currentColumn >= 0) emit EnterCell();
            });
}

FlexGrid::~FlexGrid() = default;

// Translates grid coordinates to the Qt item: (0, 2) is horizontal header 1, (3, 0) is vertical
// header 2 and (3, 2) is item(2, 1). The corner has no item and gives null. Callers check the
// range first.
QTableWidgetItem* FlexGrid::ItemOf(int row, int col) const {
    if (row == 0 && col == 0) return nullptr;
    if (row == 0) return horizontalHeaderItem(col - 1);
    if (col == 0) return verticalHeaderItem(row - 1);
    return item(row - 1, col - 1);
}

// Reads the stored text, not the item's, so a heading comes back with its CR LF intact. A position
// outside the grid gives an empty string.
QString FlexGrid::TextMatrix(int row, int col) const {
    if (!Inside(row, col)) return QString();
    return texts_[static_cast<size_t>(Index(row, col))];
}

void FlexGrid::SetTextMatrix(int row, int col, const QString& text) {
    if (!Inside(row, col)) return;
    QString& stored = texts_[static_cast<size_t>(Index(row, col))];
    // An unchanged text stops here, which spares the item update and repaint when a whole grid is
    // refilled with mostly equal values.
    if (stored == text) return;
    stored = text;
    ShowText(row, col, text);
}

// Updates the display without touching texts_. The corner is painted later from texts_[0], so the
// new text must be stored before this is called.
void FlexGrid::ShowText(int row, int col, const QString& text) {
    if (row == 0 && col == 0) {
        if (corner_ != nullptr) corner_->update();
        return;
    }
    if (QTableWidgetItem* cell = ItemOf(row, col)) {
        cell->setText(row == 0 || col == 0 ? DrawnText(text) : text);
    }
}

// Empties headings as well as body cells and drops their colours, but leaves column widths, row
// heights, the current cell and the editor placements as they are.
void FlexGrid::Clear() {
    for (int row = 0; row < rows_; ++row) {
        for (int col = 0; col < cols_; ++col) {
            const auto i = static_cast<size_t>(Index(row, col));
            if (!texts_[i].isEmpty()) {
                texts_[i].clear();
                ShowText(row, col, QString());
            }
            if (fore_[i].isValid()) ApplyColor(row, col, Qt::ForegroundRole, QColor());
            if (back_[i].isValid()) ApplyColor(row, col, Qt::BackgroundRole, QColor());
        }
    }
}

// Shared by both colour setters; a role other than ForegroundRole lands in the background array.
// An invalid QColor stands for "no colour of its own".
void FlexGrid::ApplyColor(int row, int col, int role, const QColor& color) {
    if (!Inside(row, col)) return;
    const auto i = static_cast<size_t>(Index(row, col));
    QColor& stored = role == Qt::ForegroundRole ? fore_[i] : back_[i];
    if (stored == color) return;
    stored = color;
    if (row == 0 && col == 0) {
        if (corner_ != nullptr) corner_->update();
        return;
    }
    if (QTableWidgetItem* cell = ItemOf(row, col)) {
        if (color.isValid()) {
            cell->setData(role, QBrush(color));
        } else {
            // An empty variant removes the cell's brush, so the palette's colour shows again; a
            // brush made from an invalid colour would not express that.
            cell->setData(role, QVariant());
        }
    }
}

void FlexGrid::SetCellForeColor(int row, int col, const QColor& color) {
    ApplyColor(row, col, Qt::ForegroundRole, color);
}

void FlexGrid::SetCellBackColor(int row, int col, const QColor& color) {
    ApplyColor(row, col, Qt::BackgroundRole, color);
}

QColor FlexGrid::CellForeColor(int row, int col) const {
    return Inside(row, col) ? fore_[static_cast<size_t>(Index(row, col))] : QColor();
}

QColor FlexGrid::CellBackColor(int row, int col) const {
    return Inside(row, col) ? back_[static_cast<size_t>(Index(row, col))] : QColor();
}

// Calls do not nest: after two calls with false, a single call with true turns painting on again.
void FlexGrid::SetRedraw(bool on) {
    if (redraw_ == on) return;
    redraw_ = on;
    setUpdatesEnabled(on);
    if (on) viewport()->update();
}

// Gives the grid row, so Qt row 0 is reported as 1; 0 means that no cell is current.
int FlexGrid::Row() const { return currentRow() < 0 ? 0 : currentRow() + 1; }

int FlexGrid::Col() const { return currentColumn() < 0 ? 0 : currentColumn() + 1; }

// Keeps the current column. If no cell is current, Col() is 0 and SetCurrentCell ignores the
// request; SetCol behaves likewise with the row.
void FlexGrid::SetRow(int row) { SetCurrentCell(row, Col()); }

void FlexGrid::SetCol(int col) { SetCurrentCell(Row(), col); }

// Heading cells and positions outside the grid are ignored, leaving the current cell where it was.
// A real change raises EnterCell through currentCellChanged.
void FlexGrid::SetCurrentCell(int row, int col) {
    if (row < 1 || row >= rows_ || col < 1 || col >= cols_) return;
    setCurrentCell(row - 1, col - 1);
}

// Negative widths count as 0. Column 0 is the vertical header, so its width is set there; for
// other columns a width of 0 hides the column.
void FlexGrid::SetColWidth(int col, int twips) {
    if (col < 0 || col >= cols_) return;
    const int pixels = std::max(TwipsToPixels(twips), 0);
    sized_[static_cast<size_t>(col)] = true;
    if (col == 0) {
        verticalHeader()->setFixedWidth(pixels);
        return;
    }
    SetColWidthPixels(col, pixels);
}

// Marks the column as sized, which exempts it from ApplyStandardWidths from then on. A column is
// hidden rather than given zero width, and is shown again before its new width is set.
void FlexGrid::SetColWidthPixels(int col, int pixels) {
    if (col < 1 || col >= cols_) return;
    sized_[static_cast<size_t>(col)] = true;
    setColumnHidden(col - 1, pixels <= 0);
    if (pixels > 0) setColumnWidth(col - 1, pixels);
}

// Both ends are inclusive and cut to the grid, so -1 to 99 on a five-column grid sums columns 0 to
// 4. Hidden columns add nothing.
int FlexGrid::ColumnsWidthPixels(int first, int last) const {
    int sum = 0;
    for (int col = std::max(first, 0); col <= last && col < cols_; ++col) {
        if (col == 0) {
            sum += verticalHeader()->width();
        } else if (!isColumnHidden(col - 1)) {
            sum += columnWidth(col - 1);
        }
    }
    return sum;
}

// Takes the larger of the nominal width and the measured text plus its margin. If the nominal
// width came to 59 pixels and the text to 55, the result would be 55 + 12 = 67.
int FlexGrid::StandardColWidthPixels() const {
    const int text = fontMetrics().horizontalAdvance(QLatin1String(kWidestStandardText));
    return std::max(TwipsToPixels(kStandardColWidth), text + kTextRoom);
}

void FlexGrid::ApplyStandardWidths() {
    const int standard = StandardColWidthPixels();
    for (int col = 1; col < cols_; ++col) {
        // Columns given a width by code keep it; the rest follow the font.
        if (!sized_[static_cast<size_t>(col)]) setColumnWidth(col - 1, standard);
    }
}

void FlexGrid::changeEvent(QEvent* event) {
    QTableWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        // Both steps depend on font metrics: the standard width on the text's advance, the heading
        // wrap on the line spacing.
        ApplyStandardWidths();
        WrapHeaderTexts();
    }
}

// Has to run again whenever the heading height or the font changes, as SetRowHeight and
// changeEvent do.
void FlexGrid::WrapHeaderTexts() {
    // A header row high enough for two lines breaks a header text that is wider than its
    // column into a second line; a lower one shows a single line.
    const bool twoLines = horizontalHeader()->height() >= 2 * fontMetrics().lineSpacing();
    // With a line spacing of 16 pixels, a heading 32 pixels high gets word wrap and one of 31 does
    // not.
    const int alignment = int(Qt::AlignCenter) | (twoLines ? int(Qt::TextWordWrap) : 0);
    for (int c = 1; c < cols_; ++c) {
        if (QTableWidgetItem* header = horizontalHeaderItem(c - 1)) {
            // Writing the role just when it differs avoids needless item change notices and
            // repaints.
            if (header->data(Qt::TextAlignmentRole).toInt() != alignment) {
                header->setData(Qt::TextAlignmentRole, alignment);
            }
        }
    }
}

// Converts back from whole pixels, so the result can differ slightly from the twips given to
// SetColWidth. A hidden or nonexistent column gives 0.
int FlexGrid::ColWidth(int col) const {
    if (col < 0 || col >= cols_) return 0;
    if (col == 0) return PixelsToTwips(verticalHeader()->width());
    if (isColumnHidden(col - 1)) return 0;
    return PixelsToTwips(columnWidth(col - 1));
}

void FlexGrid::SetRowHeight(int row, int twips) {
    if (row < 0 || row >= rows_) return;
    const int pixels = std::max(TwipsToPixels(twips), 0);
    // Row 0 is the horizontal header, and its height decides whether headings may wrap, hence the
    // recheck.
    if (row == 0) {
        horizontalHeader()->setFixedHeight(pixels);
        WrapHeaderTexts();
        return;
    }
    setRowHeight(row - 1, pixels);
}

// The rectangle is in viewport coordinates and can lie outside the visible area when the cell is
// scrolled away. Headings and positions outside the grid give an empty rectangle.
QRect FlexGrid::CellRect(int row, int col) const {
    if (row < 1 || row >= rows_ || col < 1 || col >= cols_) return QRect();
    return visualRect(model()->index(row - 1, col - 1));
}

// Registers the editor for a cell and sets its geometry; showing it is left to the caller. The
// geometry is in viewport coordinates, so the editor should be a child of the viewport. Each
// editor has one placement, which a repeated call overwrites.
void FlexGrid::PlaceOverCell(QWidget* editor, int row, int col, bool takeHeight) {
    if (editor == nullptr) return;
    auto found = std::find_if(placements_.begin(), placements_.end(),
                              [editor](const Placement& p) { return p.editor == editor; });
    if (found == placements_.end()) {
        placements_.push_back(Placement{editor, row, col, takeHeight});
    } else {
        found->row = row;
        found->col = col;
        found->takeHeight = takeHeight;
    }
    // The cell is brought into view first (the editor opens where the user can see it).
    if (row >= 1 && row < rows_ && col >= 1 && col < cols_) {
        // Scrolling can trigger RepositionEditors at once, which is why the placement was updated
        // beforehand: an editor already showing would otherwise be sent back to its old cell.
        scrollTo(model()->index(row - 1, col - 1));
    }
    // Read after the scroll, since scrolling moves the cell's rectangle.
    const QRect cell = CellRect(row, col);
    const int height = takeHeight ? cell.height() : editor->sizeHint().height();
    editor->setGeometry(cell.left(), cell.top(), cell.width(), height);
}

// Ends the tracking without hiding or deleting the editor. Entries whose editor has since been
// destroyed are swept out in the same pass.
void FlexGrid::Release(QWidget* editor) {
    placements_.erase(std::remove_if(placements_.begin(), placements_.end(),
                                     [editor](const Placement& p) {
                                         return p.editor.isNull() || p.editor == editor;
                                     }),
                      placements_.end());
}

void FlexGrid::RepositionEditors() {
    for (const Placement& p : placements_) {
        // Hidden editors are passed over, so one that is shown again later needs a new
        // PlaceOverCell to be in the right spot.
        if (p.editor.isNull() || p.editor->isHidden()) continue;
        const QRect cell = CellRect(p.row, p.col);
        // An editor that does not take the cell's height keeps the height it has now; its width
        // still follows the column.
        const int height = p.takeHeight ? cell.height() : p.editor->height();
        p.editor->setGeometry(cell.left(), cell.top(), cell.width(), height);
    }
}

void FlexGrid::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    RepositionEditors();
}

void FlexGrid::keyPressEvent(QKeyEvent* event) {
    // The handler sees each key first and, by returning true, can claim even Enter and the cursor
    // keys.
    if (KeyDownHandler && KeyDownHandler(event)) {
        event->accept();
        return;
    }
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        if (KeyPressHandler) KeyPressHandler(13);
        event->accept();
        return;
    }
    // Only the cursor keys move the current cell; typing never searches the cells and the
    // copy keys never reach the system clipboard.
    if (IsNavigationKey(key)) {
        QTableWidget::keyPressEvent(event);
        return;
    }
    // Ignoring the event lets Qt offer the key to the parent widget.
    event->ignore();
}

void FlexGrid::mousePressEvent(QMouseEvent* event) {
    releaseEndsDoubleClick_ = false;
    // Other buttons are swallowed before the base class runs, so they neither move the current
    // cell nor select.
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    // The pressed cell is noted before the base class handles the press, because that may change
    // the current cell and run EnterCell listeners. These are Qt's zero-based numbers, with -1 for
    // a press outside the cells.
    pressRow_ = index.isValid() ? index.row() : -1;
    pressCol_ = index.isValid() ? index.column() : -1;
    QTableWidget::mousePressEvent(event);
}

void FlexGrid::mouseReleaseEvent(QMouseEvent* event) {
    // The flag is copied and cleared first so that it covers exactly one release, whatever the
    // base class sets off.
    const bool endsDoubleClick = releaseEndsDoubleClick_;
    releaseEndsDoubleClick_ = false;
    QTableWidget::mouseReleaseEvent(event);
    if (endsDoubleClick || event->button() != Qt::LeftButton) return;
    const QModelIndex index = indexAt(event->position().toPoint());
    // A click needs press and release on the same cell; pressing one cell and letting go over its
    // neighbour raises nothing.
    if (index.isValid() && index.row() == pressRow_ && index.column() == pressCol_) {
        emit CellClick();
    }
}

// The base class is not called, so its own double-click handling is left out. A full double click
// gives CellClick for the first release, then DblClick, and no second CellClick.
void FlexGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid()) return;
    // This is Qt's zero-based setCurrentCell, not the grid's SetCurrentCell, which differs in name
    // by its capital S and expects numbers from 1.
    if (index != currentIndex()) setCurrentCell(index.row(), index.column());
    // The release that follows belongs to the double click: it is no click of its own (an
    // editor opened now must not be closed by it).
    releaseEndsDoubleClick_ = true;
    emit DblClick();
}

bool FlexGrid::eventFilter(QObject* watched, QEvent* event) {
    if (watched == corner_ && event->type() == QEvent::Paint) {
        PaintCorner();
        // Returning true keeps the button from painting itself over the text just drawn.
        return true;
    }
    return QTableWidget::eventFilter(watched, event);
}

// Draws the corner as a single header section, so that it matches the other headings. Index 0 of
// each array belongs to the corner; an invalid colour leaves the palette as it is.
void FlexGrid::PaintCorner() {
    QPainter painter(corner_);
    QStyleOptionHeader option;
    option.initFrom(corner_);
    option.rect = corner_->rect();
    option.position = QStyleOptionHeader::OnlyOneSection;
    option.text = DrawnText(texts_[0]);
    option.textAlignment = Qt::AlignCenter;
    option.state |= QStyle::State_Enabled;
    if (fore_[0].isValid()) option.palette.setColor(QPalette::ButtonText, fore_[0]);
    if (back_[0].isValid()) option.palette.setColor(QPalette::Button, back_[0]);
    style()->drawControl(QStyle::CE_Header, &option, &painter, corner_);
}

}  // namespace meridant

// ---------------------------------------------------------------------------------------
// Floating text box

namespace meridant {

// The rule works on UTF-16 code units and is wrapped to take a QChar; without a rule, an empty one
// is passed on. The box starts hidden, so it stays out of sight until it is shown over a cell.
GridTextBox::GridTextBox(int maxLength, CharRule rule, QWidget* parent)
    : TextBox(parent, maxLength,
              rule ? TextBox::Accepting([rule](QChar c) { return rule(c.unicode()); })
                   : TextBox::CharRule()) {
    SetClipboardKeysSwallowed(true);
    EnterHandler = [] {};
    hide();
}

// Judges one character at a time, so "1.2.3" passes; whether the whole text is a valid number has
// to be checked elsewhere.
bool GridTextBox::FrequencyChar(char16_t code) {
    return (code >= u'0' && code <= u'9') || code == u'.';
}

bool GridTextBox::NameChar(char16_t code) { return code != u'\\' && code != u'~'; }

// ---------------------------------------------------------------------------------------
// Floating list

GridComboBox::GridComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    setMaxVisibleItems(12);
    // The popup's own filter is installed when the view is first asked for; this one is
    // installed after it and so sees the keys first.
    view()->installEventFilter(this);
    // Qt emits activated for a user's choice and not for setCurrentIndex, so filling or presetting
    // the list does not call ChoiceHandler.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (ChoiceHandler) ChoiceHandler(index);
    });
    hide();
}

// Also true while Choose runs, when the popup is already closed, so a ChoiceHandler can tell a
// pick from the open list from a change on the closed one. The comparison with window() rules out
// a view that sits in the box's own window.
bool GridComboBox::IsDroppedDown() const {
    if (choosingFromList_) return true;
    const QWidget* popup = view()->window();
    return popup != nullptr && popup != window() && popup->isVisible();
}

// An index outside the list, such as -1 for no highlighted entry, is ignored. The handler is
// called here because setCurrentIndex does not emit activated, and it runs even if the index was
// already current.
void GridComboBox::Choose(int index) {
    if (index < 0 || index >= count()) return;
    setCurrentIndex(index);
    choosingFromList_ = true;
    if (ChoiceHandler) ChoiceHandler(index);
    choosingFromList_ = false;
}

void GridComboBox::keyPressEvent(QKeyEvent* event) {
    const std::optional<int> code = KeyAsciiOf(event);
    if (code && IsClipboardKey(*code)) {
        event->accept();
        return;
    }
    // An empty optional never equals kKeyEnter, so keys without a character code fall through to
    // the arrow test.
    if (code == kKeyEnter) {
        event->accept();
        if (EnterHandler) EnterHandler();
        return;
    }
    const int key = event->key();
    const bool arrow =
        key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
    // Without this, an arrow on the closed list would change the choice directly. Here the first
    // press opens the list and also moves the highlight, because the key is sent on to the view.
    // Arrows with Alt keep Qt's behaviour.
    if (DropOnArrows && arrow && !(event->modifiers() & Qt::AltModifier)) {
        event->accept();
        if (!IsDroppedDown()) showPopup();
        QKeyEvent moved(QEvent::KeyPress, key, event->modifiers(), event->text());
        QCoreApplication::sendEvent(view(), &moved);
        return;
    }
    QComboBox::keyPressEvent(event);
}

// Ignoring the wheel keeps it from changing the choice when the pointer happens to rest on the
// box; the event goes on to the parent.
void GridComboBox::wheelEvent(QWheelEvent* event) { event->ignore(); }

bool GridComboBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (KeyAsciiOf(key) == kKeyEnter) {
            // The highlighted entry becomes the choice while the list still counts as dropped
            // down; then the list closes and Enter is handled as on the closed list.
            const int row = view()->currentIndex().isValid() ? view()->currentIndex().row() : -1;
            // The highlighted row was read before closing. ChoiceHandler then runs before
            // EnterHandler, so the latter finds the new choice in place.
            hidePopup();
            Choose(row);
            if (EnterHandler) EnterHandler();
            // Stops Qt's own popup filter from handling Enter too, which would report the same
            // choice a second time.
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

}  // namespace meridant
