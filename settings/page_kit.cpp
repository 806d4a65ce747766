/*
 * Gives the settings pages their shared control behaviour: captions placed beside controls, lists
 * shown by position, and Enter moving the focus on. In a KeyHandledBox a key press becomes a code
 * through KeyAsciiOf, passes the page's KeyPress handler, is edited by QLineEdit, and then reaches
 * AfterKey. Text changes, typed or pasted, are judged by KeyHandledValidator against
 * acceptedText_, which must therefore still hold the previous text while the validator runs.
 */
#include "settings/page_kit.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QValidator>

namespace meridant {

// Compares the proposed text with the last accepted one, so text set by code stays editable even
// if it breaks the typing rules. With '#' refused and "a#" in the box, deleting 'a' passes because
// the count of '#' stays 1; pasting a second '#' makes it 2 and is refused. With a limit of 12 and
// 15 characters present, 14 pass but another 15 do not.
class KeyHandledValidator : public QValidator {
public:
    explicit KeyHandledValidator(KeyHandledBox* box) : QValidator(box), box_(box) {}

    State validate(QString& input, int&) const override {
        if (box_->settingByCode_) return Acceptable;
        const QString& before = box_->acceptedText_;
        // A refused character may stay where code put it, but no more of it may come in.
        for (const QChar c : input) {
            if (!box_->AcceptsChar(c) && input.count(c) > before.count(c)) return Invalid;
        }
        // A text longer than the limit (set by code) may only get shorter.
        if (input.size() > box_->maxTyped_ && input.size() >= before.size()) return Invalid;
        return Acceptable;
    }

private:
    KeyHandledBox* box_;
};

namespace {

bool IsEnter(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// Takes Enter from a control that has no key handler of its own. The filter is a child of its
// owner, so it is deleted with the control.
class EnterKeyFilter : public QObject {
public:
    EnterKeyFilter(QObject* owner, std::function<void()> handler)
        : QObject(owner), handler_(std::move(handler)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (IsEnter(key)) {
                key->accept();
                // Qt sends ShortcutOverride before KeyPress for the same key, so the handler runs
                // only on the second; otherwise one press would move the focus twice.
                if (event->type() == QEvent::KeyPress && handler_) handler_();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> handler_;
};

}  // namespace

QLabel* NewCaptionLabel(QWidget* parent, const QString& objectName) {
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

QComboBox* NewDropDown(QWidget* parent, const QString& objectName) {
    auto* list = new QComboBox(parent);
    list->setObjectName(objectName);
    list->setEditable(false);
    return list;
}

void PlaceLabelBefore(QLabel* label, int controlLeft, int rowTop, int rowHeight, int gapTwips) {
    // The width comes from the current caption, so the text must be set before the label is
    // placed. The gap is cut to whole pixels: 100 twips become 6.
    const int width = label->sizeHint().width();
    label->setGeometry(controlLeft - TwipsToPx(gapTwips) - width, rowTop, width, rowHeight);
}

void PlaceLabelBefore(QLabel* label, const QWidget* control, int gapTwips) {
    PlaceLabelBefore(label, control->x(), control->y(), control->height(), gapTwips);
}

void ShowEntry(QComboBox* list, int index) {
    if (list->count() == 0) {
        list->setCurrentIndex(-1);
        return;
    }
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : 0);
}

void ShowEntryText(QComboBox* list, const QString& text) {
    if (list->count() == 0) {
        list->setCurrentIndex(-1);
        return;
    }
    const int found = list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    list->setCurrentIndex(found >= 0 ? found : 0);
}

// The focus chain is a ring, so the walk ends when it is back at `from`; if no control qualifies,
// the focus stays where it is.
void FocusNextControl(QWidget* from) {
    QWidget* window = from->window();
    for (QWidget* w = from->nextInFocusChain(); w != nullptr && w != from;
         w = w->nextInFocusChain()) {
        if (w->window() != window) continue;
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled()) continue;
        // Visibility is asked relative to the window, so the search also works while the window
        // itself is not shown.
        if (w != window && !w->isVisibleTo(window)) continue;
        w->setFocus(Qt::TabFocusReason);
        return;
    }
}

void OnEnterKey(QWidget* control, std::function<void()> handler) {
    control->installEventFilter(new EnterKeyFilter(control, std::move(handler)));
}

void ClearDefaultButtons(QWidget* window) {
    // Reaches only buttons that already exist, so call it after they are created.
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}

int KeyAsciiOf(const QKeyEvent* event) {
    // Enter, the clipboard keys and Backspace are tested before the text, because the text they
    // carry differs or may be empty.
    if (IsEnter(event)) return 13;
    if (event->matches(QKeySequence::Copy)) return 3;
    if (event->matches(QKeySequence::Paste)) return 22;
    if (event->matches(QKeySequence::Cut)) return 24;
    if (event->key() == Qt::Key_Backspace) return 8;
    const QString text = event->text();
    if (text.isEmpty()) return -1;
    const char16_t code = text.at(0).unicode();
    // Delete types the character 127 on some platforms; it is an editing key here.
    if (code == 127) return -1;
    return code;
}

KeyHandledBox::KeyHandledBox(int maxTyped, std::function<bool(QChar)> accepts, QWidget* parent)
    : QLineEdit(parent), maxTyped_(maxTyped), accepts_(std::move(accepts)) {
    setValidator(new KeyHandledValidator(this));
    // textChanged comes after validation, so the validator sees the old text and the next edit is
    // compared with the new one.
    connect(this, &QLineEdit::textChanged, this,
            [this](const QString& text) { acceptedText_ = text; });
}

void KeyHandledBox::SetTextByCode(const QString& text) {
    settingByCode_ = true;
    setText(text);
    settingByCode_ = false;
    // Set directly as well, so the comparison text is right even if the signal is blocked.
    acceptedText_ = text;
}

bool KeyHandledBox::event(QEvent* event) {
    // The box handles Enter and the clipboard keys itself (through the page's handler), before
    // the window's shortcuts or default button can take them.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const int code = KeyAsciiOf(key);
        if (code == 13 || code == 3 || code == 22 || code == 24) {
            key->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void KeyHandledBox::keyPressEvent(QKeyEvent* event) {
    int code = KeyAsciiOf(event);
    if (code >= 0 && KeyPress) KeyPress(code);
    // Returning here keeps both the box and AfterKey from seeing a swallowed key.
    if (code == 0) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
    if (code == 13) event->accept();  // never on to the window
    // Runs after the box has handled the key, even when the validator refused the character; keys
    // with code -1 skip both callbacks.
    if (code >= 0 && AfterKey) AfterKey(code);
}

void KeyHandledBox::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    selectAll();
    // A mouse press that gave the focus would clear the selection right after.
    if (event->reason() == Qt::MouseFocusReason)
        QTimer::singleShot(0, this, [this] { selectAll(); });
    if (GotFocus) GotFocus();
}

}  // namespace meridant
