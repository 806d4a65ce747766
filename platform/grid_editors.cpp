#include "platform/grid_editors.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWheelEvent>

namespace meridant {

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
    if (DropOnArrows && arrow && !(event->modifiers() & Qt::AltModifier)) {
        event->accept();
        if (!IsDroppedDown()) showPopup();
        QKeyEvent moved(QEvent::KeyPress, key, event->modifiers(), event->text());
        QCoreApplication::sendEvent(view(), &moved);
        return;
    }
    QComboBox::keyPressEvent(event);
}

void GridComboBox::wheelEvent(QWheelEvent* event) { event->ignore(); }

bool GridComboBox::eventFilter(QObject* watched, QEvent* event) {
    if (watched == view() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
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
