/*
 * Shows a grid addressed from row 0 and column 0, where these two are headers, on a QTableWidget
 * that holds only the body: grid cell (2, 3) is table item (1, 2). Texts and colours are kept in
 * flat arrays indexed by grid cell and copied from there to the items, the headers or the corner
 * button. A column's width comes from the width set for it and the widest need of its texts and
 * reservations. Key and mouse events become handler calls and signals such as EnterCell and
 * CellClick. Editors laid over cells are moved along when the grid scrolls or its sections change
 * size.
 */
#include "platform/flex_grid.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleFactory>
#include <QStyleOptionHeader>
#include <QTimer>
#include <algorithm>

#include "platform/controls.h"

namespace meridant {

namespace {

// Height of a row and least width of a column that no code sizes, twips. At this width the
// columns of the channel grid before its last one take the grid's least width.
constexpr int kStandardRowHeight = 270;
// At 15 twips to the pixel this is 59 pixels. For body columns StandardColWidthPixels raises it
// when the font needs more; the label column takes it as it is.
constexpr int kStandardColWidth = 885;
// The widest text a column of standard width shows, and the room beside it, pixels.
const char* const kWidestStandardText = "000.00000";
constexpr int kTextRoom = 12;

// Pixels to twips, the way back of TwipsToPx (15 twips to the pixel).
constexpr int PxToTwips(int pixels) { return pixels * 15; }

// A header text as it is drawn: a CR LF pair breaks the line.
QString DrawnText(const QString& text) {
    QString drawn = text;
    drawn.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return drawn;
}

// The grid's own colours: lines of RGB(192, 192, 192) between the cells.
class GridStyle : public QProxyStyle {
public:
    // The proxy takes ownership of `base`, so the style passed in must not belong to anyone else.
    explicit GridStyle(QStyle* base) : QProxyStyle(base) {}

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        // The hint travels as an int: the opaque colour has its top bit set and so turns negative,
        // but its bits stay as they are for the view to read back.
        if (hint == SH_Table_GridLineColor) return static_cast<int>(qRgb(192, 192, 192));
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

// One style for every grid, made on first use and kept until the application ends.
QStyle* SharedGridStyle() {
    // A widget does not own the style given to it, so the application is made its parent. The
    // pointer turns null when the style is deleted, and the next call then makes another instead
    // of returning a dangling one.
    static QPointer<QStyle> shared;
    if (shared.isNull()) {
        // A fresh style of the same name is wrapped, not the application's own object, because the
        // proxy would take that one over.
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

// The one fixed column is the label column 0, so no body column is fixed.
FlexGrid::FlexGrid(int rows, int cols, QWidget* parent) : FlexGrid(rows, cols, 1, parent) {}

// A grid of 5 rows and 4 columns makes a table of 4 by 3, since row 0 and column 0 are its
// headers; fewer than 2 of either is raised to 2. `fixedCols` counts column 0 and leaves at least
// one body column free. In the twips and pixel lists -1 means that nothing was set. The later
// sizes are computed from `rows_` and `cols_`, which therefore have to be declared before the
// members that use them.
FlexGrid::FlexGrid(int rows, int cols, int fixedCols, QWidget* parent)
    : QTableWidget(std::max(rows, 2) - 1, std::max(cols, 2) - 1, parent),
      rows_(std::max(rows, 2)),
      cols_(std::max(cols, 2)),
      fixedCols_(std::clamp(fixedCols, 1, cols_ - 1)),
      texts_(static_cast<size_t>(rows_ * cols_)),
      fore_(static_cast<size_t>(rows_ * cols_)),
      back_(static_cast<size_t>(rows_ * cols_)),
      alignments_(static_cast<size_t>(cols_), Qt::AlignCenter),
      colTwips_(static_cast<size_t>(cols_), -1),
      sized_(static_cast<size_t>(cols_), false),
      rowTwips_(static_cast<size_t>(rows_), -1),
      setPx_(static_cast<size_t>(cols_), -1),
      needPx_(static_cast<size_t>(cols_), 0),
      reservedChars_(static_cast<size_t>(cols_)),
      reservedCount_(static_cast<size_t>(cols_), 0),
      reservedTexts_(static_cast<size_t>(cols_)) {
    // The grid's own signals stay blocked until the constructor returns, so filling the items and
    // setting the first current cell is not heard outside.
    const QSignalBlocker blocker(this);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setTabKeyNavigation(false);
    setCornerButtonEnabled(false);
    setWordWrap(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    // A new current cell is brought into view here, quietly, not by the view's own code.
    setAutoScroll(false);
    setGridStyle(Qt::SolidLine);
    // The grid takes the application's style, with its own line colour.
    setStyle(SharedGridStyle());
    // Kept because ApplyColor gives this colour back to a cell of a fixed body column once the
    // cell's own colour is taken away.
    fixedBack_ = palette().color(QPalette::Button);

    for (QHeaderView* header : {horizontalHeader(), verticalHeader()}) {
        header->setSectionsClickable(false);
        header->setSectionsMovable(false);
        header->setHighlightSections(false);
        header->setSectionResizeMode(QHeaderView::Fixed);
        // With the style's own least section size, a narrow column or low row asked for by code
        // would come out larger than asked.
        header->setMinimumSectionSize(0);
        header->setDefaultAlignment(Qt::AlignCenter);
    }
    verticalHeader()->setDefaultSectionSize(TwipsToPx(kStandardRowHeight));
    horizontalHeader()->setDefaultSectionSize(StandardColWidthPixels());
    horizontalHeader()->setFixedHeight(TwipsToPx(kStandardRowHeight));
    verticalHeader()->setFixedWidth(TwipsToPx(kStandardColWidth));

    // Every header and body cell gets its item here. SetColAlignment uses the header items without
    // a null check, so they must exist for the life of the grid.
    for (int c = 1; c < cols_; ++c) {
        auto* header = new QTableWidgetItem;
        header->setTextAlignment(Qt::AlignCenter);
        setHorizontalHeaderItem(c - 1, header);
    }
    for (int r = 1; r < rows_; ++r) {
        auto* header = new QTableWidgetItem;
        header->setTextAlignment(Qt::AlignCenter);
        setVerticalHeaderItem(r - 1, header);
        for (int c = 1; c < cols_; ++c) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignCenter);
            // Cells of a fixed body column are enabled but not selectable, and have the header's
            // background.
            if (IsFixedBodyColumn(c - 1)) {
                item->setFlags(Qt::ItemIsEnabled);
                item->setBackground(fixedBack_);
            } else {
                item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            }
            setItem(r - 1, c - 1, item);
        }
    }

    // The corner cell (row 0, column 0) is the table's corner button, painted with its text.
    corner_ = findChild<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    // The button is found only as a direct child of the table. Should there be none, the corner's
    // text and colours are still stored but not drawn, which is why each use of `corner_` checks
    // for null.
    if (corner_ != nullptr) corner_->installEventFilter(this);

    // A new grid stands on the first cell right of its fixed columns, as the grid control
    // does; no cell entry is raised for it.
    setCurrentCell(0, fixedCols_ - 1);

    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { OnScrolled(); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { OnScrolled(); });
    auto reposition = [this] { RepositionEditors(); };
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, reposition);
    connect(verticalHeader(), &QHeaderView::sectionResized, this, reposition);
    // A cell the mouse made current comes into view only once the time for a double click has
    // passed: the cell must not move away from under the mouse between the two clicks.
    showCurrentLater_ = new QTimer(this);
    showCurrentLater_->setSingleShot(true);
    // The cell shown is the one current when the timer fires, which may be another than the one
    // pressed if the current cell moved in between.
    connect(showCurrentLater_, &QTimer::timeout, this, [this] { ShowCell(Row(), Col()); });
    connect(this, &QTableWidget::currentCellChanged, this,
            [this](int currentRow, int currentColumn, int, int) {
                // Negative numbers mean that the table has no current cell now, which is no entry
                // into a cell.
                if (currentRow < 0 || currentColumn < 0) return;
                if (pressing_) {
                    showCurrentLater_->start(QApplication::doubleClickInterval() + 100);
                } else {
                    ShowCell(currentRow + 1, currentColumn + 1);
                }
                // After a move by key or code the cell is already in view when this is raised;
                // after a mouse press it may still be partly hidden.
                emit EnterCell();
            });
}

FlexGrid::~FlexGrid() = default;

// Turns a grid cell into the table's item for it: (0, 3) is horizontal header item 2, (2, 0) is
// vertical header item 1 and (2, 3) is body item (1, 2). The corner has no item and gives null, as
// does a cell outside the grid, so callers handle the corner first.
QTableWidgetItem* FlexGrid::ItemOf(int row, int col) const {
    if (!Inside(row, col) || (row == 0 && col == 0)) return nullptr;
    if (row == 0) return horizontalHeaderItem(col - 1);
    if (col == 0) return verticalHeaderItem(row - 1);
    return item(row - 1, col - 1);
}

QString FlexGrid::TextMatrix(int row, int col) const {
    if (!Inside(row, col)) return QString();
    return texts_[static_cast<size_t>(Index(row, col))];
}

// The text is stored first because the corner is painted from the stored text, and shown before it
// is fitted because TextNeed measures a body cell through its item. A longer text can widen the
// column; a shorter one leaves the width alone until Clear or RefitAll.
void FlexGrid::SetTextMatrix(int row, int col, const QString& text) {
    if (!Inside(row, col)) return;
    QString& stored = texts_[static_cast<size_t>(Index(row, col))];
    if (stored == text) return;
    stored = text;
    ShowText(row, col, text);
    FitText(row, col, text);
}

// Cells are counted along the rows: with 4 columns, index 6 is row 6 / 4 = 1, column 6 % 4 = 2.
// Negative numbers are turned away first, as C++ division rounds toward zero and -1 / 4 would give
// row 0.
QString FlexGrid::TextArray(int index) const {
    if (index < 0) return QString();
    return TextMatrix(index / cols_, index % cols_);
}

void FlexGrid::SetTextArray(int index, const QString& text) {
    if (index < 0) return;
    SetTextMatrix(index / cols_, index % cols_, text);
}

// Changes only what is drawn, not the stored text. Header cells get their line breaks in drawable
// form, while TextMatrix still returns the text with its CR LF.
void FlexGrid::ShowText(int row, int col, const QString& text) {
    if (row == 0 && col == 0) {
        if (corner_ != nullptr) corner_->update();
        return;
    }
    if (QTableWidgetItem* cell = ItemOf(row, col)) {
        cell->setText(row == 0 || col == 0 ? DrawnText(text) : text);
    }
}

// Empties texts and colours but keeps alignments, set widths, row heights and reservations.
// Columns widened by their texts become narrower again here, without a ColumnsWidened.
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
    // The columns go back to their widths and reservations.
    for (int col = 0; col < cols_; ++col) {
        needPx_[static_cast<size_t>(col)] = ReservedNeed(col);
        ApplyColumnWidth(col);
    }
}

// An invalid colour means that the cell has none of its own. The item then goes back to the view's
// default, except that the background of a fixed body column goes back to `fixedBack_`; clearing
// the role there would make the cell look like an ordinary one.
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
    QTableWidgetItem* cell = ItemOf(row, col);
    if (cell == nullptr) return;
    if (color.isValid()) {
        cell->setData(role, QBrush(color));
    } else if (role == Qt::BackgroundRole && row > 0 && col > 0 && IsFixedBodyColumn(col - 1)) {
        cell->setData(role, QBrush(fixedBack_));
    } else {
        cell->setData(role, QVariant());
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

void FlexGrid::SetColAlignment(int col, Qt::Alignment alignment) {
    if (col < 0 || col >= cols_) return;
    alignments_[static_cast<size_t>(col)] = alignment;
    if (col == 0 && corner_ != nullptr) corner_->update();
    // The header item gets the alignment together with the word wrap flag HeaderAlignment may add;
    // the cells below, labels of column 0 included, get the plain alignment.
    if (col > 0)
        horizontalHeaderItem(col - 1)->setData(Qt::TextAlignmentRole, HeaderAlignment(col));
    for (int row = 1; row < rows_; ++row) {
        if (QTableWidgetItem* cell = ItemOf(row, col)) cell->setTextAlignment(alignment);
    }
}

Qt::Alignment FlexGrid::ColAlignment(int col) const {
    if (col < 0 || col >= cols_) return {};
    return alignments_[static_cast<size_t>(col)];
}

// Only painting stops: texts, colours and widths set meanwhile still take effect and signals are
// still raised. Calls do not nest, so a single `true` ends any number of `false` calls.
void FlexGrid::SetRedraw(bool on) {
    if (redraw_ == on) return;
    redraw_ = on;
    setUpdatesEnabled(on);
    if (on) viewport()->update();
}

// 0 stands for no current cell; it cannot be mistaken for a body row, as those start at 1.
int FlexGrid::Row() const { return currentRow() < 0 ? 0 : currentRow() + 1; }

int FlexGrid::Col() const { return currentColumn() < 0 ? 0 : currentColumn() + 1; }

void FlexGrid::SetRow(int row) { SetCurrentCell(row, Col()); }

void FlexGrid::SetCol(int col) { SetCurrentCell(Row(), col); }

// Setting the cell that is already current does nothing, so it raises no EnterCell. A real move
// raises it through currentCellChanged.
void FlexGrid::SetCurrentCell(int row, int col) {
    if (!InBody(row, col)) return;
    if (row == Row() && col == Col()) return;
    setCurrentCell(row - 1, col - 1);
}

void FlexGrid::SetColWidth(int col, int twips) {
    if (col < 0 || col >= cols_) return;
    const int pixels = std::max(TwipsToPx(twips), 0);
    if (col == 0) {
        sized_[0] = true;
        setPx_[0] = pixels;
        ApplyColumnWidth(0);
    } else {
        SetColWidthPixels(col, pixels);
    }
    // Stored last, because SetColWidthPixels resets it to -1. ColWidth can then return the very
    // number given: 1000 twips is no whole number of pixels, and reading it back from 66 pixels
    // would give 990.
    colTwips_[static_cast<size_t>(col)] = twips;
}

// Sizes a body column in pixels; column 0 is refused. 0 hides the column and a negative number
// gives it the standard width. The twips given earlier are forgotten, so ColWidth works from the
// pixels again.
void FlexGrid::SetColWidthPixels(int col, int pixels) {
    if (col < 1 || col >= cols_) return;
    sized_[static_cast<size_t>(col)] = true;
    colTwips_[static_cast<size_t>(col)] = -1;
    setPx_[static_cast<size_t>(col)] = pixels;
    ApplyColumnWidth(col);
}

// Brings the column on screen to the larger of its set width and its need: set to 40 pixels with a
// text needing 65 it becomes 65, and with a need of 30 it stays 40. A set width of 0 wins over any
// need. Whoever changes `setPx_` or `needPx_` has to call this for the change to show.
void FlexGrid::ApplyColumnWidth(int col) {
    if (col < 0 || col >= cols_) return;
    const auto c = static_cast<size_t>(col);
    int base = setPx_[c];
    if (base < 0) base = col == 0 ? TwipsToPx(kStandardColWidth) : StandardColWidthPixels();
    // A column given no width stays hidden; any other is as wide as its texts need.
    const int width = base <= 0 ? 0 : std::max(base, needPx_[c]);
    if (col == 0) {
        verticalHeader()->setFixedWidth(width);
        return;
    }
    setColumnHidden(col - 1, width <= 0);
    if (width > 0) setColumnWidth(col - 1, width);
}

// Returns the pixels a cell needs to show its text whole, margins included, and 0 for an empty
// text. For a body cell the delegate measures what the item holds, not `text`, so the item must
// already have the new text.
int FlexGrid::TextNeed(int row, int col, const QString& text) const {
    if (text.isEmpty()) return 0;
    if (row == 0 || col == 0) {
        // A header or label cell: the header's margins on both sides.
        const QHeaderView* header = row == 0 ? horizontalHeader() : verticalHeader();
        const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
        const QFontMetrics fm(header->font());
        const QString drawn = DrawnText(text);
        // A text with line breaks is as wide as its widest line.
        const int full = fm.size(0, drawn).width();
        if (row == 0 && col > 0 && (HeaderAlignment(col) & Qt::TextWordWrap)) {
            // A header that breaks into lines needs the least width at which its lines fit
            // the header row, and at least its widest word.
            const int height = horizontalHeader()->height();
            // Suppose two words of 34 and 26 pixels, 64 together with the space, in a header row
            // 36 high with lines of 15. The search starts at the widest word, 34, where two lines
            // take 30 and fit, so 34 plus the margins is enough. In a lower row it would go on a
            // pixel at a time, at most up to the full width. Starting from 1 keeps the width
            // positive for a text of blanks alone.
            int width = 1;
            for (const QString& word :
                 drawn.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
                width = std::max(width, fm.horizontalAdvance(word));
            }
            while (width < full &&
                   fm.boundingRect(QRect(0, 0, width, 100000), Qt::TextWordWrap, drawn).height() >
                       height) {
                ++width;
            }
            return width + 2 * margin;
        }
        return full + 2 * margin;
    }
    // A body cell, as its delegate sizes it; the grid line on its right takes a pixel.
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QModelIndex index = model()->index(row - 1, col - 1);
    if (!index.isValid()) return 0;
    return itemDelegateForIndex(index)->sizeHint(option, index).width() + (showGrid() ? 1 : 0);
}

// Takes the larger of `reservedCount_` times the widest reserved character and the widest reserved
// text. With a widest digit of 7 pixels, 8 characters need 56; a reserved text of 60 wins. With a
// frame margin of 2 the result is 60 + 2 * 3 + 1 + 1 = 68. Without any reservation it is 0, so no
// margins are added for nothing.
int FlexGrid::ReservedNeed(int col) const {
    const auto c = static_cast<size_t>(col);
    const QFontMetrics fm = col == 0 ? verticalHeader()->fontMetrics() : fontMetrics();
    int text = 0;
    if (reservedCount_[c] > 0) {
        int widest = 0;
        for (const QChar ch : reservedChars_[c])
            widest = std::max(widest, fm.horizontalAdvance(ch));
        text = widest * reservedCount_[c];
    }
    for (const QString& t : reservedTexts_[c]) text = std::max(text, fm.horizontalAdvance(t));
    if (text == 0) return 0;
    if (col == 0) return text + 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, this);
    // The delegate's text margins on both sides, the grid line and a pixel for rounding.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    return text + 2 * margin + (showGrid() ? 1 : 0) + 1;
}

// The need only grows here. ColumnsWidened is raised only if the column really changed on screen:
// a hidden column, or one set wider than the text, records the need and stays as it is.
void FlexGrid::FitText(int row, int col, const QString& text) {
    if (!Inside(row, col)) return;
    const auto c = static_cast<size_t>(col);
    const int need = TextNeed(row, col, text);
    if (need <= needPx_[c]) return;
    const int before = ColumnsWidthPixels(col, col);
    needPx_[c] = need;
    ApplyColumnWidth(col);
    if (ColumnsWidthPixels(col, col) != before) emit ColumnsWidened();
}

// Measures every need afresh from the reservations up, so columns can also become narrower, which
// FitText cannot do. One signal at most is raised for the whole grid, when the total width differs
// in either direction.
void FlexGrid::RefitAll() {
    const int before = ColumnsWidthPixels(0, cols_ - 1);
    for (int col = 0; col < cols_; ++col) needPx_[static_cast<size_t>(col)] = ReservedNeed(col);
    for (int row = 0; row < rows_; ++row) {
        for (int col = 0; col < cols_; ++col) {
            const QString& text = texts_[static_cast<size_t>(Index(row, col))];
            if (text.isEmpty()) continue;
            auto& need = needPx_[static_cast<size_t>(col)];
            need = std::max(need, TextNeed(row, col, text));
        }
    }
    for (int col = 0; col < cols_; ++col) ApplyColumnWidth(col);
    if (ColumnsWidthPixels(0, cols_ - 1) != before) emit ColumnsWidened();
}

// Keeps room for `count` characters of `chars`, so the column need not widen as such texts come
// in. A new call replaces the earlier characters but leaves the reserved texts; a smaller
// reservation narrows the column only at the next Clear or RefitAll. A negative count reserves
// nothing.
void FlexGrid::ReserveColumnChars(int col, const QString& chars, int count) {
    if (col < 0 || col >= cols_) return;
    reservedChars_[static_cast<size_t>(col)] = chars;
    reservedCount_[static_cast<size_t>(col)] = std::max(count, 0);
    FitReserved(col);
}

void FlexGrid::ReserveColumnTexts(int col, const QStringList& texts) {
    if (col < 0 || col >= cols_) return;
    reservedTexts_[static_cast<size_t>(col)] = texts;
    FitReserved(col);
}

void FlexGrid::FitReserved(int col) {
    const auto c = static_cast<size_t>(col);
    const int need = ReservedNeed(col);
    if (need <= needPx_[c]) return;
    const int before = ColumnsWidthPixels(col, col);
    needPx_[c] = need;
    ApplyColumnWidth(col);
    if (ColumnsWidthPixels(col, col) != before) emit ColumnsWidened();
}

// The vertical scroll bar's room is counted even while the bar is not shown, unless its policy
// turns it off, so its appearing does not cover part of the last column.
int FlexGrid::WidthForAllColumns() const {
    const int bar = verticalScrollBarPolicy() == Qt::ScrollBarAlwaysOff
                        ? 0
                        : style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    return ColumnsWidthPixels(0, cols_ - 1) + 2 * frameWidth() + bar;
}

// Twips given by SetColWidth are returned unchanged even when texts have made the column wider;
// ColumnsWidthPixels tells the width on screen. A hidden column is 0 whatever was given.
int FlexGrid::ColWidth(int col) const {
    if (col < 0 || col >= cols_) return 0;
    if (col > 0 && isColumnHidden(col - 1)) return 0;
    const int twips = colTwips_[static_cast<size_t>(col)];
    if (twips >= 0) return twips;
    return PxToTwips(col == 0 ? verticalHeader()->width() : columnWidth(col - 1));
}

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

// If the sample text takes 40 pixels, 40 + 12 = 52 is below 59 and 59 is used; at 58 pixels the
// width becomes 70.
int FlexGrid::StandardColWidthPixels() const {
    const int text = fontMetrics().horizontalAdvance(QLatin1String(kWidestStandardText));
    return std::max(TwipsToPx(kStandardColWidth), text + kTextRoom);
}

void FlexGrid::ApplyStandardWidths() {
    for (int col = 1; col < cols_; ++col) {
        if (!sized_[static_cast<size_t>(col)]) ApplyColumnWidth(col);
    }
}

void FlexGrid::SetRowHeight(int row, int twips) {
    if (row < 0 || row >= rows_) return;
    rowTwips_[static_cast<size_t>(row)] = twips;
    const int pixels = std::max(TwipsToPx(twips), 0);
    if (row == 0) {
        horizontalHeader()->setFixedHeight(pixels);
        // Runs after the new height is set, since HeaderAlignment reads the height to decide
        // whether two lines fit.
        WrapHeaderTexts();
        // Headers that may break into lines need a new width.
        RefitAll();
        return;
    }
    setRowHeight(row - 1, pixels);
}

int FlexGrid::RowHeight(int row) const {
    if (row < 0 || row >= rows_) return 0;
    const int twips = rowTwips_[static_cast<size_t>(row)];
    if (twips >= 0) return twips;
    return PxToTwips(row == 0 ? horizontalHeader()->height() : rowHeight(row - 1));
}

void FlexGrid::changeEvent(QEvent* event) {
    QTableWidget::changeEvent(event);
    // The font decides the standard width, whether the header row has room for two lines and what
    // each text needs, so all three are worked out again.
    if (event->type() == QEvent::FontChange) {
        ApplyStandardWidths();
        WrapHeaderTexts();
        RefitAll();
    }
}

// With a line spacing of 15 the row needs 30 pixels for wrapping, so the standard row of 18 shows
// one line. Alignment and text flags use different bits and share one int.
int FlexGrid::HeaderAlignment(int col) const {
    // A header row high enough for two lines breaks a header text that is wider than its
    // column into a second line; a lower one shows a single line.
    const bool twoLines = horizontalHeader()->height() >= 2 * fontMetrics().lineSpacing();
    return int(alignments_[static_cast<size_t>(col)]) | (twoLines ? int(Qt::TextWordWrap) : 0);
}

void FlexGrid::WrapHeaderTexts() {
    for (int c = 1; c < cols_; ++c) {
        if (QTableWidgetItem* header = horizontalHeaderItem(c - 1)) {
            const int alignment = HeaderAlignment(c);
            if (header->data(Qt::TextAlignmentRole).toInt() != alignment) {
                header->setData(Qt::TextAlignmentRole, alignment);
            }
        }
    }
}

// The rectangle is in the viewport's coordinates and may lie outside the visible part when the
// cell is scrolled away.
QRect FlexGrid::CellRect(int row, int col) const {
    if (!InBody(row, col)) return QRect();
    return visualRect(model()->index(row - 1, col - 1));
}

// The scroll bars report their change while scrollTo runs, so OnScrolled sees the count above
// zero: it moves the editors but raises no Scroll. A count, unlike a flag, stays right if such
// calls nest.
void FlexGrid::ShowCell(int row, int col) {
    if (!InBody(row, col)) return;
    ++quietScrolls_;
    scrollTo(model()->index(row - 1, col - 1));
    --quietScrolls_;
}

void FlexGrid::OnScrolled() {
    RepositionEditors();
    if (quietScrolls_ == 0) emit Scroll();
}

// An editor has one placement, which is updated when it is placed again. It is recorded before the
// cell is brought into view, so the scrolling already works with the new cell. The geometry is in
// viewport coordinates, so the editor should be a child of the viewport. The editor is not shown
// here; that is left to the caller.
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
    ShowCell(row, col);
    const QRect cell = CellRect(row, col);
    const int height = takeHeight ? cell.height() : editor->sizeHint().height();
    editor->setGeometry(cell.left(), cell.top(), cell.width(), height);
}

// Placements whose editor has been destroyed go as well.
void FlexGrid::Release(QWidget* editor) {
    placements_.erase(std::remove_if(placements_.begin(), placements_.end(),
                                     [editor](const Placement& p) {
                                         return p.editor.isNull() || p.editor == editor;
                                     }),
                      placements_.end());
}

// Hidden editors are passed over, so one that is shown again after the grid scrolled has to be
// placed anew. An editor that does not take the cell's height keeps the one it has.
void FlexGrid::RepositionEditors() {
    for (const Placement& p : placements_) {
        if (p.editor.isNull() || p.editor->isHidden()) continue;
        const QRect cell = CellRect(p.row, p.col);
        const int height = p.takeHeight ? cell.height() : p.editor->height();
        p.editor->setGeometry(cell.left(), cell.top(), cell.width(), height);
    }
}

// The placement stays recorded until Release.
void FlexGrid::HideEditor(QWidget* editor) {
    if (editor == nullptr) return;
    // The grid takes the keyboard before the editor goes, so that hiding it passes the focus
    // on to no other control.
    if (editor->hasFocus()) setFocus(Qt::OtherFocusReason);
    editor->hide();
}

void FlexGrid::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    RepositionEditors();
}

// KeyDownHandler sees each key first and can consume it by returning true. Both Return keys then
// reach KeyPressHandler as 13, and are accepted even without a handler, so they do not pass on to
// the parent. Keys left over at the end are ignored and do go on to the parent.
void FlexGrid::keyPressEvent(QKeyEvent* event) {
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
    event->ignore();
}

// With `fixedCols_` 3, body columns 0 and 1 are fixed. The Left key on column 2 aims at 1 and is
// sent back to max(2, 2) = 2. The row asked for is kept, so a jump to the top still moves up, in
// the current column.
QModelIndex FlexGrid::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    const QModelIndex next = QTableWidget::moveCursor(cursorAction, modifiers);
    // The arrow keys never enter a fixed column: they keep to the body columns.
    if (next.isValid() && IsFixedBodyColumn(next.column())) {
        return model()->index(next.row(), std::max(currentColumn(), fixedCols_ - 1));
    }
    return next;
}

void FlexGrid::mousePressEvent(QMouseEvent* event) {
    releaseEndsDoubleClick_ = false;
    if (event->button() != Qt::LeftButton) {
        pressRow_ = -1;
        pressCol_ = -1;
        event->accept();
        return;
    }
    // The grid takes the keyboard first, as a click of the user gives it (also when the press
    // comes from code).
    setFocus(Qt::MouseFocusReason);
    const QModelIndex index = indexAt(event->position().toPoint());
    // Remembered for the release, which is a click only on this same cell; -1 means the press hit
    // no cell.
    pressRow_ = index.isValid() ? index.row() : -1;
    pressCol_ = index.isValid() ? index.column() : -1;
    // The press has been noted above, so releasing on the same fixed cell still raises CellClick,
    // without an EnterCell.
    if (index.isValid() && IsFixedBodyColumn(index.column())) {
        // A fixed column keeps the current cell where it is.
        event->accept();
        return;
    }
    // The base class changes the current cell inside this call, so the handler of
    // currentCellChanged finds the flag set and puts off the scrolling.
    pressing_ = true;
    QTableWidget::mousePressEvent(event);
    pressing_ = false;
}

void FlexGrid::mouseMoveEvent(QMouseEvent* event) {
    // Dragging over a fixed column does not make its cells current.
    if (event->buttons() & Qt::LeftButton) {
        const QModelIndex index = indexAt(event->position().toPoint());
        if (index.isValid() && IsFixedBodyColumn(index.column())) {
            event->accept();
            return;
        }
    }
    QTableWidget::mouseMoveEvent(event);
}

// The base class gets every release, so that it can end its own press or drag state, and only then
// is a click considered. Pressing on one cell and letting go on another raises nothing.
void FlexGrid::mouseReleaseEvent(QMouseEvent* event) {
    const bool endsDoubleClick = releaseEndsDoubleClick_;
    releaseEndsDoubleClick_ = false;
    QTableWidget::mouseReleaseEvent(event);
    if (endsDoubleClick || event->button() != Qt::LeftButton) return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && index.row() == pressRow_ && index.column() == pressCol_) {
        emit CellClick();
    }
}

// Qt sends press, release, double click, release: the first release raises CellClick, this raises
// DblClick and the last stays silent. The flag is set before the signal because a handler may let
// the release arrive before it returns. On a fixed column the signal is raised but the current
// cell stays.
void FlexGrid::mouseDoubleClickEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid()) return;
    if (!IsFixedBodyColumn(index.column()) && index != currentIndex()) {
        setCurrentCell(index.row(), index.column());
    }
    // The release that follows belongs to the double click: it is no click of its own (the
    // editor the double click opens must not be closed by it).
    releaseEndsDoubleClick_ = true;
    emit DblClick();
}

bool FlexGrid::eventFilter(QObject* watched, QEvent* event) {
    // Returning true keeps the button from painting itself over the text.
    if (watched == corner_ && event->type() == QEvent::Paint) {
        PaintCorner();
        return true;
    }
    return QTableWidget::eventFilter(watched, event);
}

// Runs only within the button's paint event, as painting on a widget requires; other code calls
// `corner_->update()` to get here. Entry 0 of the text and colour arrays is the corner cell, and a
// colour that is not valid leaves the button's palette as it is.
void FlexGrid::PaintCorner() {
    QPainter painter(corner_);
    QStyleOptionHeader option;
    option.initFrom(corner_);
    option.rect = corner_->rect();
    option.position = QStyleOptionHeader::OnlyOneSection;
    option.text = DrawnText(texts_[0]);
    option.textAlignment = alignments_[0];
    option.state |= QStyle::State_Enabled;
    if (fore_[0].isValid()) option.palette.setColor(QPalette::ButtonText, fore_[0]);
    if (back_[0].isValid()) option.palette.setColor(QPalette::Button, back_[0]);
    style()->drawControl(QStyle::CE_Header, &option, &painter, corner_);
}

}  // namespace meridant
