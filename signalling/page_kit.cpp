/*
 * Supplies a line edit that admits only permitted characters, and helpers for labels, focus and
 * lists on the pages. Typed keys are filtered in keyPressEvent and then inserted, while other
 * edits are judged by the validator, which compares the new text with the last accepted one. Texts
 * set through CodeBox::setText skip both checks, so stored data is shown as it is. A page calls
 * DetachPageControls while it is being torn down, before its controls are deleted.
 */
#include "signalling/page_kit.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QValidator>

namespace meridant {

namespace {

bool IsEnterKey(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// Copy, paste and cut, by their standard keys and by Ctrl with C, V or X.
bool IsClipboardKey(const QKeyEvent* event) {
    // The standard keys can include more than the letters, such as Shift+Insert for paste on some
    // platforms. The mask test below also catches combinations like Ctrl+Shift+V.
    if (event->matches(QKeySequence::Copy) || event->matches(QKeySequence::Paste) ||
        event->matches(QKeySequence::Cut)) {
        return true;
    }
    if (event->modifiers() & Qt::ControlModifier) {
        const int key = event->key();
        return key == Qt::Key_C || key == Qt::Key_V || key == Qt::Key_X;
    }
    return false;
}

// Consumes Enter on a widget and moves the focus on.
class EnterFilter : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && IsEnterKey(static_cast<QKeyEvent*>(event))) {
            if (auto* widget = qobject_cast<QWidget*>(watched)) MoveFocusLikeTab(widget);
            // Enter is consumed even if no focus move follows; otherwise it would reach the dialog
            // and could press its default button.
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

}  // namespace

// Keeps paste, drag and drop and input methods to the box's rules; typing is filtered before.
class CodeBoxValidator : public QValidator {
public:
    explicit CodeBoxValidator(CodeBox* box) : QValidator(box), box_(box) {}

    // Judges an edit against the text before it, because a text set by code may already break the
    // rules and must still be editable. It never answers Intermediate.
    State validate(QString& input, int& /*pos*/) const override {
        if (box_->settingByCode_) return Acceptable;
        const QString& before = box_->acceptedText_;
        // Characters the rule changes (letters it raises) are changed; those it refuses count.
        for (qsizetype i = 0; i < input.size(); ++i) {
            if (const auto c = box_->Filter(input[i])) input[i] = *c;
        }
        // With a digits rule, "1-2" may be edited to "1-", as the count of refused characters
        // stays at one, but a second "-" is rejected.
        if (box_->CountRefused(input) > box_->CountRefused(before)) return Invalid;
        const int limit = box_->maxTyped_;
        // A text already over the limit may shrink step by step: with a limit of 4, going from six
        // characters to five is accepted.
        if (limit > 0 && input.size() > limit && input.size() > before.size()) return Invalid;
        return Acceptable;
    }

private:
    CodeBox* box_;
};

// The label takes its size from its size hint, so caption and font must be set before. Both
// widgets need the same parent, since geometry is relative to it.
void PlaceLabelLeftOf(QLabel* label, const QWidget* control, int gapTwips) {
    if (label == nullptr || control == nullptr) return;
    const int width = label->sizeHint().width();
    const int height = label->sizeHint().height();
    const QRect c = control->geometry();
    label->setGeometry(c.left() - Px(gapTwips) - width, c.top() + (c.height() - height) / 2, width,
                       height);
}

QLabel* NewLabel(QWidget* parent, const QString& name) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

void MoveFocusLikeTab(QWidget* widget) {
    if (widget == nullptr) return;
    // The event can live on the stack because sendEvent delivers it before returning and does not
    // take ownership.
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(widget, &tab);
}

void EnterMovesFocus(QWidget* widget) {
    if (widget == nullptr) return;
    // The filter is a child of the widget and is deleted with it.
    widget->installEventFilter(new EnterFilter(widget));
}

// Call this from the page's destructor: the children are deleted only afterwards, and a focus
// change at that point would otherwise call into a page that is partly gone. Only connections from
// a child to the page are cut; those between children remain.
void DetachPageControls(QWidget* page) {
    if (page == nullptr) return;
    for (CodeBox* box : page->findChildren<CodeBox*>()) box->Detach();
    for (QObject* child : page->findChildren<QObject*>())
        QObject::disconnect(child, nullptr, page, nullptr);
}

// An index outside the list gives way to the fallback, and if that is outside too, as in an empty
// list, nothing is selected.
void SelectIndex(QComboBox* combo, int index, int fallback) {
    if (combo == nullptr) return;
    if (index >= 0 && index < combo->count()) {
        combo->setCurrentIndex(index);
    } else if (fallback >= 0 && fallback < combo->count()) {
        combo->setCurrentIndex(fallback);
    } else {
        combo->setCurrentIndex(-1);
    }
}

void SelectFoundItem(QComboBox* combo, const QString& text) {
    if (combo == nullptr) return;
    const int found = combo->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    SelectIndex(combo, found >= 0 ? found : 0, 0);
}

// ---- CodeBox ----------------------------------------------------------------------------

CodeBox::CodeBox(QWidget* parent, int maxTyped, CharRule rule)
    : QLineEdit(parent), maxTyped_(maxTyped), rule_(std::move(rule)) {
    setContextMenuPolicy(Qt::NoContextMenu);
    setValidator(new CodeBoxValidator(this));
    connect(this, &QLineEdit::textChanged, this, [this](const QString& t) { acceptedText_ = t; });
}

// Limits input to ASCII 32 to 126 before the rule is asked, so a rule never sees control codes or
// other characters. An empty rule admits that whole range.
std::optional<QChar> CodeBox::Filter(QChar c) const {
    const char16_t code = c.unicode();
    if (code > 127) return std::nullopt;
    if (code < 32 || code == 127) return std::nullopt;  // control codes never stand in a text
    if (!rule_) return c;
    return rule_(c);
}

int CodeBox::CountRefused(const QString& text) const {
    int refused = 0;
    for (QChar c : text) {
        if (!Filter(c)) ++refused;
    }
    return refused;
}

void CodeBox::Detach() {
    rule_ = {};
    GotFocus = {};
    LostFocus = {};
    EnterHandler = {};
}

// QLineEdit::setText is not virtual, so a call through a QLineEdit pointer does not set this flag.
void CodeBox::setText(const QString& text) {
    settingByCode_ = true;
    QLineEdit::setText(text);
    settingByCode_ = false;
    // Set here as well, because textChanged is not emitted when the text stays the same.
    acceptedText_ = QLineEdit::text();
}

void CodeBox::keyPressEvent(QKeyEvent* event) {
    if (IsClipboardKey(event)) {
        event->accept();
        return;
    }
    if (IsEnterKey(event)) {
        event->accept();
        if (EnterHandler) {
            EnterHandler();
        } else {
            MoveFocusLikeTab(this);
        }
        return;
    }
    const QString typed = event->text();
    bool printable = false;
    for (QChar c : typed) {
        if (c.unicode() >= 32 && c.unicode() != 127) printable = true;
    }
    // Backspace arrives with code 8 and Delete may carry 127, so neither counts as printable and
    // the base class performs the edit.
    if (!printable || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QLineEdit::keyPressEvent(event);  // editing keys and control codes pass
        return;
    }
    event->accept();
    QString accepted;
    for (QChar c : typed) {
        if (const auto kept = Filter(c)) accepted.append(*kept);
    }
    if (maxTyped_ > 0) {
        // Selected text will be replaced, so it counts as free room. With a limit of 4, "1234" and
        // two characters selected, two may be inserted.
        const qsizetype room = maxTyped_ - (text().size() - selectedText().size());
        accepted.truncate(std::max<qsizetype>(0, room));
    }
    if (!accepted.isEmpty()) insert(accepted);
}

void CodeBox::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // The whole text is selected before GotFocus runs, so typing replaces it and the handler may
    // still change the selection.
    selectAll();
    if (GotFocus) GotFocus();
}

void CodeBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (LostFocus) LostFocus();
}

std::optional<QChar> CodeBox::Digits(QChar c) {
    if (c >= u'0' && c <= u'9') return c;
    return std::nullopt;
}

std::optional<QChar> CodeBox::DigitsAndPoint(QChar c) {
    if ((c >= u'0' && c <= u'9') || c == u'.') return c;
    return std::nullopt;
}

// Returns the character as it is; the restriction to printable characters comes from Filter, which
// runs first.
std::optional<QChar> CodeBox::AnyPrintable(QChar c) { return c; }

}  // namespace meridant
