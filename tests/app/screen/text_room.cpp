/*
 * Checks whether the texts of a laid-out window fit the widgets that draw them, and records a
 * CutText for each one that does not. FindCutTexts creates a Finder for one call; Run walks the
 * shown widgets, Measure picks a routine by widget class, and the routine compares the size the
 * text asks for with the size the widget has. Captions that fit their own widget usually go on to
 * CheckInsideParents, which looks for siblings lying over the text and then follows its rectangle
 * up through the parents. The findings gather in cuts_, which Run hands over at the end. Geometry
 * is read as it stands, so layouts must be settled before the call.
 */
#include "app/screen/text_room.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionTab>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QTreeView>
#include <algorithm>
#include <functional>

#include "platform/flex_grid.h"

namespace meridant::test {

namespace {

// The control's names from below the window down to it.
QString PathOf(const QWidget* widget, const QWidget* window) {
    // The walk goes upward, so every name is put in front of those found so far. A widget without
    // an object name appears under its class name, which keeps the path readable but not
    // necessarily unique.
    QStringList names;
    for (const QWidget* w = widget; w != nullptr && w != window; w = w->parentWidget()) {
        names.prepend(w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                                : w->objectName());
    }
    // For the window itself the loop ends at once and the list stays empty, so its own name stands
    // alone.
    return names.isEmpty() ? window->objectName() : names.join(QLatin1Char('/'));
}

// Widgets that belong to another control (a list's popup, a grid's viewport, a tab bar's
// buttons, bars and menus) are measured through that control or not at all. An editor that
// floats over a grid's cells is a control of its own.
bool IsPartOfAnotherControl(const QWidget* widget, const QWidget* window) {
    // The search for an owner starts above `from`. For a direct child of a view's viewport, `from`
    // becomes the view, so that this view does not count as the owner and the floating editor is
    // measured. The viewport itself does not take this path: its parent is the view, which the
    // loop below then finds.
    const QWidget* from = widget;
    if (const QWidget* viewport = widget->parentWidget()) {
        if (const auto* view = qobject_cast<const QAbstractItemView*>(viewport->parentWidget());
            view != nullptr && view->viewport() == viewport) {
            from = view;
        }
    }
    // The editor's view is passed over, but the containers above that view still count: an editor
    // in a grid that sits in a tool bar remains part of the tool bar.
    for (const QWidget* p = from->parentWidget(); p != nullptr && p != window;
         p = p->parentWidget()) {
        if (qobject_cast<const QComboBox*>(p) || qobject_cast<const QAbstractItemView*>(p) ||
            qobject_cast<const QTabBar*>(p) || qobject_cast<const QToolBar*>(p) ||
            qobject_cast<const QMenuBar*>(p) || qobject_cast<const QMenu*>(p)) {
            return true;
        }
    }
    return false;
}

// The part of a label that its text takes, in the label's coordinates.
QRect LabelTextRect(const QLabel* label) {
    // A wrapped label has no single natural size: its least width comes from minimumSizeHint and
    // its height from the lines needed at the present width. In a left-to-right layout, a
    // right-aligned text that needs 40 px in a label 100 px wide gets x 60 to 99, and the blank
    // part on its left is not counted.
    const QSize need = label->wordWrap() ? QSize(label->minimumSizeHint().width(),
                                                 label->heightForWidth(label->width()))
                                         : label->sizeHint();
    return QStyle::alignedRect(label->layoutDirection(), label->alignment(), need, label->rect());
}

// Serves one window for one run. The routines report through Add and return nothing, so a new kind
// of control needs a branch in Measure and a routine that calls Add.
class Finder {
public:
    explicit Finder(QWidget* window) : window_(window) {}

    std::vector<CutText> Run() {
        // findChildren goes through all levels but leaves out the window itself, which is why it
        // is put in front.
        QList<QWidget*> widgets = window_->findChildren<QWidget*>();
        widgets.prepend(window_);
        for (QWidget* w : widgets) {
            // isVisibleTo asks whether the widget would show if the window did, so the window need
            // not be on screen. Pages behind the current tab are hidden and drop out here, as do
            // child dialogs and popups, which are windows of their own.
            if (w != window_ && (w->isWindow() || !w->isVisibleTo(window_))) continue;
            if (w != window_ && IsPartOfAnotherControl(w, window_)) continue;
            Measure(w);
        }
        // The results are moved out of the Finder, so Run is meant to be called once per object.
        return std::move(cuts_);
    }

private:
    // Both numbers are pixels along the direction that was tested: heights where `what` says so,
    // widths otherwise.
    void Add(const QWidget* w, const QString& what, const QString& text, int needed, int room) {
        cuts_.push_back(CutText{PathOf(w, window_), what, text, needed, room});
    }

    // The text needs `rect` (in the control's coordinates): every frame and window around the
    // control must hold it.
    void CheckInsideParents(const QWidget* w, const QString& what, const QString& text,
                            const QRect& rect) {
        // A covering sibling does not end the check. The walk below still runs, so one text can be
        // listed both as covered and as beyond an edge.
        CheckNotCovered(w, what, text, rect);
        QRect r = rect;
        // Each step shifts the rectangle into the coordinates of the next parent. A text 80 px
        // wide at the left of a control at x 50 in a frame 100 px wide becomes 50 to 129; 50 px
        // lie inside, so the entry says it needs 80 and has 50.
        for (const QWidget* c = w; c != window_ && c->parentWidget() != nullptr;
             c = c->parentWidget()) {
            r.translate(c->pos());
            const QWidget* parent = c->parentWidget();
            const QRect inside = r.intersected(parent->rect());
            // The first parent that cuts the text is named and the walk ends, since outer parents
            // could only repeat the same finding. Both numbers are widths, also when the text
            // leaves the parent at its top or bottom.
            if (inside != r) {
                Add(w,
                    what + QStringLiteral(" (beyond the edge of %1)").arg(PathOf(parent, window_)),
                    text, r.width(), inside.width());
                return;
            }
        }
    }

    // The text needs `rect` (in the control's coordinates): no other control of the same frame
    // or window may cover any of it. Frames are passed over (controls stand in them); a label
    // covers only what its own text takes.
    void CheckNotCovered(const QWidget* w, const QString& what, const QString& text,
                         const QRect& rect) {
        const QWidget* parent = w->parentWidget();
        // The window's siblings are not part of what is measured, so the window ends here even if
        // it has a parent.
        if (parent == nullptr || w == window_) return;
        // Siblings give their geometry in the parent's coordinates, so the text has to be shifted
        // there before the two can be compared.
        const QRect mine = rect.translated(w->pos());
        // Stacking order plays no part: an overlap counts whichever of the two widgets lies on
        // top. Children that are not widgets, such as layouts, fail the cast and are skipped.
        for (const QObject* child : parent->children()) {
            const auto* other = qobject_cast<const QWidget*>(child);
            if (other == nullptr || other == w || other->isWindow() ||
                !other->isVisibleTo(window_) || qobject_cast<const QGroupBox*>(other) ||
                other->testAttribute(Qt::WA_TransparentForMouseEvents)) {
                continue;
            }
            // Other controls count with their whole area, even where they draw nothing.
            QRect theirs = other->geometry();
            if (const auto* label = qobject_cast<const QLabel*>(other)) {
                if (label->text().isEmpty()) continue;
                // Labels are often wider than their text, and the blank remainder may reach under
                // a neighbour without hiding anything.
                theirs = LabelTextRect(label).translated(label->pos());
            }
            // With the text at x 10 to 89 and a sibling starting at x 70, 20 of its 80 px are
            // covered, so the entry says 80 needed and 60 left. The first such sibling ends the
            // search.
            if (mine.intersects(theirs)) {
                Add(w, what + QStringLiteral(" (covered by %1)").arg(PathOf(other, window_)), text,
                    mine.width(), mine.width() - mine.intersected(theirs).width());
                return;
            }
        }
    }

    void Measure(QWidget* w) {
        // The first matching class decides. Classes without a branch, such as line edits, are not
        // measured. A QTabBar has none either, so its captions are measured once, through the
        // QTabWidget that holds it.
        if (auto* label = qobject_cast<QLabel*>(w)) return MeasureLabel(label);
        if (auto* push = qobject_cast<QPushButton*>(w)) return MeasurePushButton(push);
        if (auto* check = qobject_cast<QCheckBox*>(w)) {
            return MeasureIndicatorButton(check, QStringLiteral("check box"));
        }
        if (auto* option = qobject_cast<QRadioButton*>(w)) {
            return MeasureIndicatorButton(option, QStringLiteral("option button"));
        }
        if (auto* list = qobject_cast<QComboBox*>(w)) return MeasureList(list);
        if (auto* frame = qobject_cast<QGroupBox*>(w)) return MeasureFrame(frame);
        if (auto* tabs = qobject_cast<QTabWidget*>(w)) return MeasureTabs(tabs->tabBar());
        // Only FlexGrid is taken, because the corner text is read through its TextMatrix; a plain
        // QTableView matches no branch.
        if (auto* grid = qobject_cast<FlexGrid*>(w)) return MeasureGrid(grid);
        if (auto* tree = qobject_cast<QTreeView*>(w)) return MeasureTree(tree);
    }

    void MeasureLabel(QLabel* label) {
        const QString text = label->text();
        // A label that shows a picture has no caption to measure.
        if (text.isEmpty() || !label->pixmap().isNull()) return;
        QSize need;
        // Wrapping trades width for height, so the height is asked for at the width the label has
        // now, while the width is only the least it can manage with.
        if (label->wordWrap()) {
            need = QSize(label->minimumSizeHint().width(), label->heightForWidth(label->width()));
        } else {
            need = label->sizeHint();
        }
        // Width is tested before height because the height of a wrapped text means little while
        // its longest word does not fit.
        if (need.width() > label->width()) {
            Add(label, QStringLiteral("label"), text, need.width(), label->width());
            return;
        }
        if (need.height() > label->height()) {
            Add(label, QStringLiteral("label (height)"), text, need.height(), label->height());
            return;
        }
        // Only the text's own rectangle is passed on, so that the empty space of a wide label may
        // overlap a neighbour or leave its frame.
        CheckInsideParents(label, QStringLiteral("label"), text, LabelTextRect(label));
    }

    void MeasurePushButton(QPushButton* button) {
        const QString text = button->text();
        if (text.isEmpty()) return;
        // The option repeats what the button tells its style about itself, because flat and
        // auto-default buttons can get different margins.
        QStyleOptionButton option;
        option.initFrom(button);
        option.features = QStyleOptionButton::None;
        if (button->isFlat()) option.features |= QStyleOptionButton::Flat;
        if (button->autoDefault() || button->isDefault()) {
            option.features |= QStyleOptionButton::AutoDefaultButton;
        }
        // TextShowMnemonic leaves the marker out of the width, so "&Close" is measured as "Close".
        QSize contents = button->fontMetrics().size(Qt::TextShowMnemonic, text);
        if (!button->icon().isNull()) {
            option.icon = button->icon();
            option.iconSize = button->iconSize();
            // The 4 px are the gap between icon and text that QPushButton itself allows for; a 16
            // px icon adds 20 px.
            contents.rwidth() += button->iconSize().width() + 4;
        }
        // The option carries no text, so that the style adds its margins but not the least
        // width it gives every button with a caption.
        const int needed = button->style()
                               ->sizeFromContents(QStyle::CT_PushButton, &option, contents, button)
                               .width();
        if (needed > button->width()) {
            Add(button, QStringLiteral("button"), text, needed, button->width());
            return;
        }
        // The caption is centred, so a button 100 px wide that needs 60 is checked from x 20 to
        // 79. The rectangle keeps the full button height.
        const QRect textRect = QStyle::alignedRect(button->layoutDirection(), Qt::AlignCenter,
                                                   QSize(needed, button->height()), button->rect());
        CheckInsideParents(button, QStringLiteral("button"), text, textRect);
    }

    // Check boxes and option buttons share this routine because sizeHint already includes the
    // indicator and its gap. The rectangle starts at the left edge and ends with the text, so the
    // blank rest of a wide control is not checked.
    void MeasureIndicatorButton(QAbstractButton* button, const QString& what) {
        const QString text = button->text();
        if (text.isEmpty()) return;
        const int needed = button->sizeHint().width();
        if (needed > button->width()) {
            Add(button, what, text, needed, button->width());
            return;
        }
        CheckInsideParents(button, what, text, QRect(0, 0, needed, button->height()));
    }

    // Every item of a list must fit its closed box; each item that does not is a cut text.
    void MeasureList(QComboBox* list) {
        const QFontMetrics fm = list->fontMetrics();
        QStyleOptionComboBox option;
        option.initFrom(list);
        option.editable = list->isEditable();
        option.frame = list->hasFrame();
        option.subControls = QStyle::SC_All;
        option.iconSize = list->iconSize();
        // Repeated items would give the same entry again, so every distinct text is measured once.
        QStringList seen;
        int widest = 0;
        for (int i = 0; i < list->count(); ++i) {
            const QString item = list->itemText(i);
            if (item.isEmpty() || seen.contains(item)) continue;
            seen << item;
            option.currentText = item;
            // The style adds the frame and the drop-down arrow to the bare text size, and the sum
            // is compared with the whole box.
            const int needed =
                list->style()
                    ->sizeFromContents(QStyle::CT_ComboBox, &option,
                                       QSize(fm.horizontalAdvance(item), fm.height()), list)
                    .width();
            if (needed > list->width())
                Add(list, QStringLiteral("list"), item, needed, list->width());
            widest = std::max(widest, needed);
        }
        // Surroundings are checked only when all items fit, and with the widest of them: items
        // needing 80 and 110 px in a box of 120 are checked as 110. The entry names the current
        // text all the same. A list without texts leaves widest at 0 and is passed over.
        if (widest > 0 && widest <= list->width()) {
            CheckInsideParents(list, QStringLiteral("list"), list->currentText(),
                               QRect(0, 0, widest, list->height()));
        }
    }

    void MeasureFrame(QGroupBox* frame) {
        const QString title = frame->title();
        if (title.isEmpty()) return;
        // The least width a group box asks for has room for its title.
        const int needed = frame->minimumSizeHint().width();
        if (needed > frame->width()) {
            Add(frame, QStringLiteral("frame caption"), title, needed, frame->width());
            return;
        }
        // Only a strip one text line high at the top is checked, because the rest of the frame
        // belongs to its contents.
        CheckInsideParents(frame, QStringLiteral("frame caption"), title,
                           QRect(0, 0, needed, frame->fontMetrics().height()));
    }

    void MeasureTabs(QTabBar* bar) {
        for (int i = 0; i < bar->count(); ++i) {
            // Hidden tabs keep their index, so the number in the entry is the index in the bar,
            // counted from 0.
            if (!bar->isTabVisible(i)) continue;
            const QString text = bar->tabText(i);
            QStyleOptionTab option;
            option.initFrom(bar);
            option.shape = bar->shape();
            option.text = text;
            const QFontMetrics fm = bar->fontMetrics();
            const int hframe = bar->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, &option, bar);
            const int vframe = bar->style()->pixelMetric(QStyle::PM_TabBarTabVSpace, &option, bar);
            // The style expects the tab's own padding to be in the contents already, so it is
            // added to the text size first.
            const QSize contents(fm.size(Qt::TextShowMnemonic, text).width() + hframe,
                                 fm.height() + vframe);
            const int needed = bar->style()
                                   ->sizeFromContents(QStyle::CT_TabBarTab, &option, contents, bar)
                                   .width();
            const QRect tab = bar->tabRect(i);
            const QString what = QStringLiteral("tab %1").arg(i);
            if (needed > tab.width()) {
                Add(bar, what, text, needed, tab.width());
            } else if (tab.right() >= bar->width()) {
                Add(bar, what + QStringLiteral(" (beyond the edge of the tab bar)"), text,
                    tab.right() + 1, bar->width());
            }
        }
    }

    // A header text in its section: the style's margin on every side, broken into lines only
    // where its alignment asks for it.
    void MeasureHeaderText(const QWidget* control, const QString& what, const QString& text,
                           const QFont& font, int alignment, QSize room) {
        // A section without area shows nothing, so its text cannot be cut.
        if (text.isEmpty() || room.width() <= 0 || room.height() <= 0) return;
        const int margin = control->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, control);
        const int width = room.width() - 2 * margin;
        const QFontMetrics fm(font);
        // Only the wrap flag is kept, since the position within the section does not change the
        // size of the text.
        const int flags = Qt::AlignLeft | Qt::AlignTop | (alignment & Qt::TextWordWrap);
        // The height of 100000 leaves lines unlimited, so the bounds tell how tall the text wants
        // to be. The width is kept at 1 or more for sections narrower than their margins.
        const QRect bounds = fm.boundingRect(QRect(0, 0, std::max(width, 1), 100000), flags, text);
        if (bounds.width() > width) {
            // The margins are added back so that both numbers describe the section: with margin 4
            // and a section of 60 px, a text of 70 is reported as 78 needed and 60 there.
            Add(control, what, text, bounds.width() + 2 * margin, room.width());
        } else if (bounds.height() > room.height()) {
            // Lines of text need their height; the margins above and below may take less.
            Add(control, what + QStringLiteral(" (height)"), text, bounds.height(), room.height());
        }
    }

    // Handles both headers of a grid and expects the view to have a model. Hidden sections and
    // those of size 0 are skipped.
    void MeasureHeader(QAbstractItemView* view, QHeaderView* header) {
        if (header->isHidden()) return;
        const Qt::Orientation orientation = header->orientation();
        QAbstractItemModel* model = view->model();
        for (int section = 0; section < header->count(); ++section) {
            if (header->isSectionHidden(section) || header->sectionSize(section) <= 0) continue;
            const QString text =
                model->headerData(section, orientation, Qt::DisplayRole).toString();
            const QVariant alignment =
                model->headerData(section, orientation, Qt::TextAlignmentRole);
            const QVariant font = model->headerData(section, orientation, Qt::FontRole);
            // A section's size runs along the header, so it is the width in the horizontal header
            // and the height in the vertical one.
            const QSize room = orientation == Qt::Horizontal
                                   ? QSize(header->sectionSize(section), header->height())
                                   : QSize(header->width(), header->sectionSize(section));
            const QString what = orientation == Qt::Horizontal
                                     ? QStringLiteral("grid header, column %1").arg(section + 1)
                                     : QStringLiteral("grid row label, row %1").arg(section + 1);
            // Font and alignment from the model go first; the header's own apply only where the
            // model gives none.
            MeasureHeaderText(
                view, what, text, font.isValid() ? font.value<QFont>() : header->font(),
                alignment.isValid() ? alignment.toInt() : int(header->defaultAlignment()), room);
        }
    }

    // Builds the option handed to the delegates of grids and trees. It depends on the view, not on
    // a cell, so one option serves a whole measurement.
    QStyleOptionViewItem ItemOption(const QAbstractItemView* view) const {
        QStyleOptionViewItem option;
        option.initFrom(view);
        // The result must not depend on where the pointer happens to be.
        option.state &= ~QStyle::State_MouseOver;
        option.font = view->font();
        option.fontMetrics = QFontMetrics(option.font);
        option.widget = view;
        // Without eliding, the delegate asks for the full text rather than a shortened one.
        option.textElideMode = Qt::ElideNone;
        option.displayAlignment = Qt::AlignLeft | Qt::AlignVCenter;
        const int icon = view->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, view);
        option.decorationSize = view->iconSize().isValid() ? view->iconSize() : QSize(icon, icon);
        option.decorationPosition = QStyleOptionViewItem::Left;
        option.decorationAlignment = Qt::AlignCenter;
        return option;
    }

    void MeasureGrid(FlexGrid* grid) {
        MeasureHeader(grid, grid->horizontalHeader());
        MeasureHeader(grid, grid->verticalHeader());
        // The corner exists only where both headers show, and it gets the width of one and the
        // height of the other.
        if (grid->verticalHeader()->isVisible() && grid->horizontalHeader()->isVisible()) {
            MeasureHeaderText(
                grid, QStringLiteral("grid corner"), grid->TextMatrix(0, 0),
                grid->horizontalHeader()->font(), Qt::AlignCenter,
                QSize(grid->verticalHeader()->width(), grid->horizontalHeader()->height()));
        }
        QAbstractItemModel* model = grid->model();
        const QStyleOptionViewItem option = ItemOption(grid);
        // A cell draws inside the grid lines: the line on its right takes a pixel of the column.
        const int line = grid->showGrid() ? 1 : 0;
        for (int col = 0; col < model->columnCount(); ++col) {
            if (grid->isColumnHidden(col) || grid->columnWidth(col) <= 0) continue;
            const int room = grid->columnWidth(col) - line;
            // The widest text of the column counts.
            int needed = 0;
            QString widest;
            int row = 0;
            // Rows come from the model, so hidden rows count as well.
            for (int r = 0; r < model->rowCount(); ++r) {
                const QModelIndex index = model->index(r, col);
                const QString text = index.data(Qt::DisplayRole).toString();
                if (text.isEmpty()) continue;
                const int width =
                    grid->itemDelegateForIndex(index)->sizeHint(option, index).width();
                // Of equally wide texts the first row is kept. The column gives one entry at most,
                // for that row.
                if (width > needed) {
                    needed = width;
                    widest = text;
                    row = r;
                }
            }
            if (needed > room) {
                Add(grid, QStringLiteral("grid cell, row %1, column %2").arg(row + 1).arg(col + 1),
                    widest, needed, room);
            }
        }
    }

    // Every node the tree shows, at its depth, in the tree's only column.
    void MeasureTree(QTreeView* tree) {
        QAbstractItemModel* model = tree->model();
        // A tree may still be without a model, and a hidden first column shows no nodes.
        if (model == nullptr || tree->isColumnHidden(0)) return;
        const QStyleOptionViewItem option = ItemOption(tree);
        const int room = tree->columnWidth(0);
        // The lambda calls itself, which it can do only through a named std::function. It captures
        // by reference and is used only within this method.
        std::function<void(const QModelIndex&, int)> walk = [&](const QModelIndex& parent,
                                                                int depth) {
            for (int r = 0; r < model->rowCount(parent); ++r) {
                const QModelIndex index = model->index(r, 0, parent);
                // A decorated root takes one step more for its expander: with an indentation of
                // 20, a node at depth 2 starts at 60 px, or at 40 without decoration.
                const int indent =
                    tree->indentation() * (depth + (tree->rootIsDecorated() ? 1 : 0));
                const int needed =
                    indent + tree->itemDelegateForIndex(index)->sizeHint(option, index).width();
                if (needed > room) {
                    Add(tree, QStringLiteral("tree node"), index.data().toString(), needed, room);
                }
                // Children of a collapsed node are not drawn, so their texts are left out until it
                // is expanded.
                if (tree->isExpanded(index)) walk(index, depth + 1);
            }
        };
        walk(QModelIndex(), 0);
    }

    // Not owned; the window has to outlive the Finder.
    QWidget* window_;
    std::vector<CutText> cuts_;
};

}  // namespace

QString Describe(const CutText& cut) {
    return QStringLiteral("%1 [%2] \"%3\": needs %4 px, has %5 px")
        .arg(cut.control, cut.what, cut.text)
        .arg(cut.needed)
        .arg(cut.room);
}

// An empty result means that no text among the measured kinds was found cut.
std::vector<CutText> FindCutTexts(QWidget* window) { return Finder(window).Run(); }

}  // namespace meridant::test
