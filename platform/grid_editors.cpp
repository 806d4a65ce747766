#include "platform/grid_editors.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWheelEvent>

namespace meridant {

namespace {

// The vertical arrow a list takes an arrow key for: Left as Up, Right as Down.
int VerticalArrow(int key) {
    if (key == Qt::Key_Left) return Qt::Key_Up;
    if (key == Qt::Key_Right) return Qt::Key_Down;
    return key;
}

// F4, Alt+Up and Alt+Down close an open list on its highlighted entry.
bool ClosesOpenList(const QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_F4) return true;
    return (key == Qt::Key_Up || key == Qt::Key_Down) && (event->modifiers() & Qt::AltModifier);
}

}  // namespace

// ---- Floating text box ------------------------------------------------------------------

GridTextBox::GridTextBox(int maxLength, CharRule rule, QWidget* parent)
    : TextBox(parent, maxLength, std::move(rule)) {
    SetClipboardKeysSwallowed(true);
    EnterHandler = [] {};
    hide();
}

// ---- Floating list ----------------------------------------------------------------------

GridComboBox::GridComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(false);
    setMaxVisibleItems(12);
    // The popup's own filter is installed when the view is first asked for; this one is
    // installed after it and so sees the keys first.
    view()->installEventFilter(this);
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (ChoiceHandler) ChoiceHandler(index);
    });
    hide();
}

bool GridComboBox::IsDroppedDown() const {
    if (choosingFromList_) return true;
    const QWidget* popup = view()->window();
    return popup != nullptr && popup != window() && popup->isVisible();
}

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
    if (code == kKeyEnter) {
        event->accept();
        if (EnterHandler) EnterHandler();
        return;
    }
    const int key = event->key();
    const bool arrow =
        key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right;
    if (arrow && !(event->modifiers() & Qt::AltModifier)) {
        // Left moves to the entry above and Right to the entry below, as Up and Down do.
        QKeyEvent moved(QEvent::KeyPress, VerticalArrow(key), event->modifiers(), event->text());
        event->accept();
        if (DropOnArrows) {
            if (!IsDroppedDown()) showPopup();
            QCoreApplication::sendEvent(view(), &moved);
        } else {
            QComboBox::keyPressEvent(&moved);
        }
        return;
    }
    QComboBox::keyPressEvent(event);
}

void GridComboBox::wheelEvent(QWheelEvent* event) { event->ignore(); }

bool GridComboBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view() && event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (KeyAsciiOf(key) == kKeyEnter || ClosesOpenList(key)) {
            // The list's own keys: the open list must not take the entry as the choice of a
            // closed list before the key itself arrives (below).
            event->accept();
            return true;
        }
    }
    if (watched == view() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (ClosesOpenList(key)) {
            // The list closes on the highlighted entry, which is chosen while the list still
            // counts as dropped down.
            const int row = view()->currentIndex().isValid() ? view()->currentIndex().row() : -1;
            hidePopup();
            Choose(row);
            return true;
        }
        if ((key->key() == Qt::Key_Left || key->key() == Qt::Key_Right) &&
            !(key->modifiers() & Qt::AltModifier)) {
            // In the open list, too, Left and Right move the highlight as Up and Down do.
            QKeyEvent moved(QEvent::KeyPress, VerticalArrow(key->key()), key->modifiers(),
                            key->text());
            QCoreApplication::sendEvent(view(), &moved);
            return true;
        }
        if (KeyAsciiOf(key) == kKeyEnter) {
            // The highlighted entry becomes the choice while the list still counts as dropped
            // down; then the list closes and Enter is handled as on the closed list.
            const int row = view()->currentIndex().isValid() ? view()->currentIndex().row() : -1;
            hidePopup();
            Choose(row);
            if (EnterHandler) EnterHandler();
            return true;
        }
    }
    return QComboBox::eventFilter(watched, event);
}

}  // namespace meridant
