/*
 * Turns Qt key events into the character codes that key handlers test, moves focus and selection,
 * and limits what a text box accepts. KeyAsciiOf produces the codes that the key predicates
 * classify, while LimitBoxInput attaches a validator that applies a character test to the whole
 * text. The free functions share no state, and those taking a pointer accept null.
 */
#include "channels/edit_keys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>

namespace meridant::editkeys {

std::optional<int> KeyAsciiOf(const QKeyEvent* event) {
    if (event == nullptr) return std::nullopt;
    const int key = event->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) return kKeyEnter;
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Ctrl with Alt is left to the text path below, because AltGr can arrive as that pair and
    // still type a character. For Ctrl+C, Key_C - Key_A + 1 gives 3.
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier)) {
        if (key >= Qt::Key_A && key <= Qt::Key_Z) return key - Qt::Key_A + 1;
        return std::nullopt;
    }
    if (key == Qt::Key_Backspace) return 8;
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) return std::nullopt;
    const QString text = event->text();
    if (text.isEmpty()) return std::nullopt;
    // A composed character arrives whole: a text with any character outside ASCII counts as
    // one such character.
    for (QChar c : text) {
        if (c.unicode() > 127) return static_cast<int>(c.unicode());
    }
    return static_cast<int>(text.at(0).unicode());
}

bool IsClipboardKey(int keyAscii) {
    return keyAscii == kKeyCtrlC || keyAscii == kKeyCtrlV || keyAscii == kKeyCtrlX;
}

bool IsPrintableKey(int keyAscii) { return keyAscii >= 32 && keyAscii <= 126; }

void SendTabKey(QWidget* widget) {
    if (widget == nullptr) return;
    // sendEvent delivers before it returns and takes no ownership, so the event can live on the
    // stack.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &tab);
}

void SelectWholeText(QLineEdit* box, Qt::FocusReason reason) {
    if (box == nullptr) return;
    box->setSelection(0, static_cast<int>(box->text().size()));
    if (reason == Qt::MouseFocusReason) {
        // The click that gave the focus places the cursor after this; select once it is done.
        QPointer<QLineEdit> guarded(box);
        // With the box as context, the pending call is dropped if the box is destroyed first.
        QTimer::singleShot(0, box, [guarded] {
            if (guarded) guarded->setSelection(0, static_cast<int>(guarded->text().size()));
        });
    }
}

bool IsControlFocusChange(Qt::FocusReason reason) {
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

CharSetValidator::CharSetValidator(std::function<bool(QChar)> allowed, int maxLength,
                                   QObject* parent)
    : QValidator(parent), allowed_(std::move(allowed)), maxLength_(maxLength) {}

QValidator::State CharSetValidator::validate(QString& input, int& /*pos*/) const {
    if (input.size() > maxLength_) return Invalid;
    for (QChar c : input) {
        // Invalid, unlike Intermediate, makes the line edit reject the change and keep its old
        // text. An empty text passes, so the box can be cleared.
        if (!allowed_(c)) return Invalid;
    }
    return Acceptable;
}

bool IsDigitChar(QChar c) { return c >= u'0' && c <= u'9'; }

bool IsFreqChar(QChar c) { return IsDigitChar(c) || c == u'.'; }

bool IsNameChar(QChar c) {
    return c.unicode() >= 32 && c.unicode() <= 126 && c != u'\\' && c != u'~';
}

bool IsLetterOrDigitChar(QChar c) {
    return IsDigitChar(c) || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

void LimitBoxInput(QLineEdit* box, std::function<bool(QChar)> allowed, int maxLength) {
    if (box == nullptr) return;
    // setValidator takes no ownership; the box as parent deletes the validator.
    box->setValidator(new CharSetValidator(std::move(allowed), maxLength, box));
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
}

}  // namespace meridant::editkeys
