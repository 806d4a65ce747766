/*
 * Filters what may be typed into a line edit and gives Enter and focus changes to handlers the
 * owner sets. A key press is first checked in keyPressEvent; the resulting text then goes through
 * the validator, which also sees pasted and dropped text. The validator compares the new text with
 * acceptedText_, the last text that stood in the box, and setText raises a flag that lets text
 * from code through unchecked. Two free functions complete this for other controls: one runs a
 * handler for Enter on a drop-down list, the other stops push buttons from answering Enter.
 */
#include "fivetone/fivetone_inputs.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>
#include <QValidator>

namespace meridant {

// Judges the whole text after a change. It answers Acceptable or Invalid and has no state between,
// so a refused change leaves the box as it was. The box is its parent and deletes it.
class FilteredTextValidator : public QValidator {
public:
    explicit FilteredTextValidator(FilteredTextBox* box) : QValidator(box), box_(box) {}

    State validate(QString& input, int&) const override {
        if (box_->settingByCode_) return Acceptable;
        // Letters are raised in the text itself, so pasted letters become capitals as typed ones
        // do.
        for (QChar& c : input) c = box_->Raised(c);
        const QString& before = box_->acceptedText_;
        // A refused character may stay where code put it, but no more of it may come in.
        for (const QChar c : input) {
            // Counts are compared so that text set by code stays editable. In a digit box holding
            // "G1", typing 2 gives "G12" with still one G and passes, while a second G is refused.
            if (!box_->Accepts(c) && input.count(c) > before.count(c)) return Invalid;
        }
        // A text longer than the limit (set by code) may only get shorter.
        if (input.size() > box_->maxTyped_ && input.size() >= before.size()) return Invalid;
        return Acceptable;
    }

private:
    FilteredTextBox* box_;
};

namespace {

bool IsClipboardKey(const QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Ctrl together with Alt is left out because Windows reports AltGr that way, and AltGr types
    // characters on many keyboards.
    if (!(mods & Qt::ControlModifier) || (mods & Qt::AltModifier)) return false;
    const int key = event->key();
    return key == Qt::Key_C || key == Qt::Key_V || key == Qt::Key_X;
}

// Return is the main key and Enter the one on the number pad; both count.
bool IsEnterKey(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// Event filter that takes Enter away from a drop-down list. The list is its parent, so the filter
// and the handler it holds live as long as the list.
class ComboEnterFilter : public QObject {
public:
    ComboEnterFilter(QComboBox* combo, std::function<void()> handler)
        : QObject(combo), handler_(std::move(handler)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (IsEnterKey(key)) {
                key->accept();
                if (handler_) handler_();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> handler_;
};

}  // namespace

// The validator and the text tracking are set up here, so both work from the first change on. The
// rule may be empty, which accepts every printable character.
FilteredTextBox::FilteredTextBox(int maxTyped, CharRule rule, bool raise, bool swallowClipboardKeys,
                                 QWidget* parent)
    : QLineEdit(parent),
      maxTyped_(maxTyped),
      rule_(std::move(rule)),
      raise_(raise),
      swallowClipboardKeys_(swallowClipboardKeys) {
    setValidator(new FilteredTextValidator(this));
    setAttribute(Qt::WA_InputMethodEnabled, false);
    // Keeps acceptedText_ in step with the box, so at the next change the validator still finds
    // the text from before it.
    connect(this, &QLineEdit::textChanged, this,
            [this](const QString& text) { acceptedText_ = text; });
}

bool FilteredTextBox::Digit(char16_t code) { return code >= u'0' && code <= u'9'; }

bool FilteredTextBox::HexDigit(char16_t code) {
    return Digit(code) || (code >= u'A' && code <= u'F') || (code >= u'a' && code <= u'f');
}

bool FilteredTextBox::NameChar(char16_t code) { return code != u'\\' && code != u'~'; }

bool FilteredTextBox::AnyChar(char16_t) { return true; }

bool FilteredTextBox::DecimalChar(char16_t code) { return Digit(code) || code == u'.'; }

bool FilteredTextBox::CalledIdChar(char16_t code) {
    return Digit(code) || code == u'A' || code == u'a';
}

bool FilteredTextBox::MessageChar(char16_t code) {
    return Digit(code) || (code >= u'A' && code <= u'Z') || (code >= u'a' && code <= u'z');
}

// Raises a lower-case letter if the box raises and its rule accepts that letter as typed. With the
// HexDigit rule "b" becomes "B", while "g" stays as it is and is then refused.
QChar FilteredTextBox::Raised(QChar c) const {
    const char16_t code = c.unicode();
    if (raise_ && code >= u'a' && code <= u'z' && (!rule_ || rule_(code)))
        return QChar(static_cast<char16_t>(code - u'a' + u'A'));
    return c;
}

bool FilteredTextBox::Accepts(QChar c) const {
    const char16_t code = Raised(c).unicode();
    if (code < 32 || code > 126) return false;
    return !rule_ || rule_(code);
}

// Hides the QLineEdit function of the same name, which is not virtual, so a call through a
// QLineEdit pointer does not set the flag. acceptedText_ is also set directly because textChanged
// stays silent when the text is the same.
void FilteredTextBox::setText(const QString& text) {
    settingByCode_ = true;
    QLineEdit::setText(text);
    settingByCode_ = false;
    acceptedText_ = text;
}

// Accepting a ShortcutOverride tells Qt to deliver the key to this box as an ordinary key press
// instead of triggering a shortcut. keyPressEvent then swallows it or runs the handler.
bool FilteredTextBox::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((swallowClipboardKeys_ && IsClipboardKey(key)) || (IsEnterKey(key) && EnterHandler)) {
            key->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void FilteredTextBox::keyPressEvent(QKeyEvent* event) {
    if (swallowClipboardKeys_ && IsClipboardKey(event)) {
        event->accept();
        return;
    }
    if (IsEnterKey(event)) {
        if (EnterHandler) {
            event->accept();
            EnterHandler();
            return;
        }
        QLineEdit::keyPressEvent(event);
        return;
    }
    // The rule is asked about the character as typed, before raising, so a rule for a raising box
    // must accept lower-case letters too, as HexDigit does. Codes below 32 and code 127 are let
    // through for the editing keys.
    for (const QChar c : event->text()) {
        const char16_t code = c.unicode();
        if (code > 127 || (code >= 32 && code <= 126 && rule_ && !rule_(code))) {
            event->accept();
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void FilteredTextBox::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    selectAll();
    // A mouse press that gave the focus would clear the selection right after.
    if (event->reason() == Qt::MouseFocusReason)
        QTimer::singleShot(0, this, [this] { selectAll(); });
    if (GotFocusHandler) GotFocusHandler();
}

void FilteredTextBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    const Qt::FocusReason reason = event->reason();
    // In these cases the focus is expected back, so leaving the box is not reported.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return;
    if (LostFocusHandler) LostFocusHandler(QApplication::focusWidget());
}

// The list owns the filter, so the caller has nothing to delete.
void OnComboEnter(QComboBox* combo, std::function<void()> handler) {
    combo->installEventFilter(new ComboEnterFilter(combo, std::move(handler)));
}

// Covers the buttons that exist at the time of the call, at any depth, so it belongs after the
// window is built. Both flags are cleared because an auto-default button in a dialog becomes the
// default when it gets the focus.
void NoDefaultButtons(QWidget* window) {
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}

}  // namespace meridant
