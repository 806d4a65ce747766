/*
 * Builds and sizes the controls of a window, turns key events into character codes, moves the
 * focus, and holds a one-line text box to a character rule and a length limit. A typed key goes
 * from keyPressEvent through the handlers to TypeFiltered and is then inserted; that insert, like
 * a paste or a drop, must still pass the validator. The validator compares each edit with
 * acceptedText_, the text before it, while setText raises settingByCode_ so that code may put in
 * any text. Handlers may be empty, and Detach empties them all before their page goes.
 */
#include "platform/controls.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTimer>
#include <QValidator>
#include <algorithm>

namespace meridant {

namespace {

bool IsEnterKey(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// Runs a handler for Enter and Return on the control it watches; both are consumed.
class EnterKeyFilter : public QObject {
public:
    // The filter is a child of the control it watches, so it and whatever the handler captured go
    // when the control does.
    EnterKeyFilter(QObject* owner, std::function<void()> handler)
        : QObject(owner), handler_(std::move(handler)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        // Accepting the ShortcutOverride makes Qt deliver the key as a plain KeyPress instead of
        // giving it to a shortcut. The handler runs on the KeyPress alone, so one press runs it
        // once.
        if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            if (IsEnterKey(key)) {
                key->accept();
                if (event->type() == QEvent::KeyPress && handler_) handler_();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> handler_;
};

// True when the key types text: a printable character, with no Ctrl other than as part of
// AltGr.
bool TypesText(const QKeyEvent* event) {
    const Qt::KeyboardModifiers mods = event->modifiers();
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier)) return false;
    for (const QChar c : event->text()) {
        // One printable character is enough. Backspace, whose text is character 8, does not count
        // and so stays an editing key.
        if (c.unicode() >= 32 && c.unicode() != 127) return true;
    }
    return false;
}

}  // namespace

// ---- Captions and lists ---------------------------------------------------------------------

QLabel* NewCaptionLabel(QWidget* parent, const QString& objectName) {
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    // Plain text keeps Qt from reading a caption that holds tags as rich text.
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// The width comes from the label's size hint, so its text and font must be set first. With the
// control at 200, a gap of 10 pixels and a hint of 60, the label starts at 130 and ends where the
// gap begins.
void PlaceLabelBefore(QLabel* label, int controlLeft, int rowTop, int rowHeight, int gapTwips) {
    const int width = label->sizeHint().width();
    label->setGeometry(controlLeft - TwipsToPx(gapTwips) - width, rowTop, width, rowHeight);
}

// The control's position is read in its parent's coordinates, so label and control must share a
// parent.
void PlaceLabelBefore(QLabel* label, const QWidget* control, int gapTwips) {
    PlaceLabelBefore(label, control->x(), control->y(), control->height(), gapTwips);
}

QComboBox* NewDropDown(QWidget* parent, const QString& objectName) {
    auto* list = new QComboBox(parent);
    list->setObjectName(objectName);
    list->setEditable(false);
    return list;
}

// ---- OK and Cancel --------------------------------------------------------------------------

void NewOkCancelButtons(QWidget* window, QPushButton*& ok, QPushButton*& cancel,
                        OkCancelEnter enter, const QRect& okRect, const QRect& cancelRect) {
    ok = new QPushButton(window);
    ok->setObjectName(QStringLiteral("CommandOK"));
    cancel = new QPushButton(window);
    cancel->setObjectName(QStringLiteral("CommandCancel"));
    // An empty rectangle leaves the button where it is, for a layout or the caller to place.
    if (!okRect.isEmpty()) ok->setGeometry(okRect);
    if (!cancelRect.isEmpty()) cancel->setGeometry(cancelRect);
    switch (enter) {
        case OkCancelEnter::kOk:
            ok->setDefault(true);
            break;
        case OkCancelEnter::kFocused:
            break;
        case OkCancelEnter::kNeither:
            // Both flags must go: in a dialog an auto-default button becomes the default again as
            // soon as it has the focus.
            for (QPushButton* button : {ok, cancel}) {
                button->setAutoDefault(false);
                button->setDefault(false);
            }
            break;
    }
}

// ---- Room for texts -------------------------------------------------------------------------

int ListWidthFor(const QComboBox* list, const QString& text) {
    // The style is asked for the size of a whole combo box around the text, so that the frame and
    // the arrow are counted in. The list itself is not changed.
    QStyleOptionComboBox option;
    option.initFrom(list);
    option.editable = list->isEditable();
    option.frame = list->hasFrame();
    option.subControls = QStyle::SC_All;
    option.iconSize = list->iconSize();
    option.currentText = text;
    const QFontMetrics fm = list->fontMetrics();
    const QSize contents(fm.horizontalAdvance(text), fm.height());
    return list->style()->sizeFromContents(QStyle::CT_ComboBox, &option, contents, list).width();
}

int ListWidthForItems(const QComboBox* list, const QStringList& laterTexts) {
    int width = 0;
    for (int i = 0; i < list->count(); ++i)
        width = std::max(width, ListWidthFor(list, list->itemText(i)));
    for (const QString& text : laterTexts) width = std::max(width, ListWidthFor(list, text));
    return width;
}

int WidenListToItems(QComboBox* list, const QStringList& laterTexts) {
    const int needed = ListWidthForItems(list, laterTexts);
    // Read before the minimum width is set, since raising the minimum can resize the list at once
    // and the growth would then come out as 0. A list 80 wide that needs 110 returns 30; one 120
    // wide keeps its width and returns 0.
    const int before = list->width();
    if (QAbstractItemView* view = list->view()) view->setMinimumWidth(needed);
    // Layouts, and editors placed over grid cells, keep the list at least this wide.
    list->setMinimumWidth(needed);
    if (before < needed) list->resize(needed, list->height());
    return std::max(needed - before, 0);
}

// Gives all the lists the width of the widest and returns how far the column's right edge moved.
// Lists 80 and 100 wide that need 130 and 90 both become 130, and the result is 30.
int WidenListColumn(const QList<QComboBox*>& lists) {
    int width = 0;
    int before = 0;
    for (QComboBox* list : lists) {
        before = std::max(before, list->width());
        WidenListToItems(list);
        width = std::max(width, list->width());
    }
    for (QComboBox* list : lists) list->resize(width, list->height());
    return std::max(width - before, 0);
}

void PushRightFrom(QWidget* parent, int fromX, int dx) {
    if (parent == nullptr || dx == 0) return;
    for (QObject* child : parent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        // Child windows are skipped because their x is a screen position. A child that starts left
        // of fromX stays, even if it reaches past it; hidden children move too, so they are in
        // place when shown.
        if (w == nullptr || w->isWindow() || w->x() < fromX) continue;
        w->move(w->x() + dx, w->y());
    }
}

int WidenToHoldChildren(QWidget* parent, int marginTwips) {
    if (parent == nullptr) return 0;
    int right = 0;
    for (QObject* child : parent->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        // isVisibleTo also counts children of a parent that is not shown yet, so this works while
        // the window is being built.
        if (w == nullptr || w->isWindow() || !w->isVisibleTo(parent)) continue;
        // QRect::right() is the last pixel inside: a child at 10 that is 90 wide gives 99, and its
        // edge is at 100.
        right = std::max(right, w->geometry().right() + 1);
    }
    const int grow = std::max(right + TwipsToPx(marginTwips) - parent->width(), 0);
    if (grow == 0) return 0;
    if (parent->isWindow()) {
        WidenFixedWindow(parent, grow);
    } else {
        parent->resize(parent->width() + grow, parent->height());
    }
    return grow;
}

void WidenFixedWindow(QWidget* window, int dx) {
    if (window == nullptr || dx <= 0) return;
    const QSize size(window->width() + dx, window->height());
    // Equal minimum and maximum sizes mean a fixed window, on which resize alone would have no
    // effect; setFixedSize moves both bounds along.
    if (window->minimumSize() == window->maximumSize()) {
        window->setFixedSize(size);
    } else {
        window->resize(size);
    }
}

// Tries each printable ASCII character in code order, so IsDecimalChar gives ".0123456789".
QString CharsAccepted(bool (*accepts)(QChar)) {
    QString chars;
    for (char16_t c = 32; c <= 126; ++c) {
        if (accepts(QChar(c))) chars.append(QChar(c));
    }
    return chars;
}

// ---- Keys -----------------------------------------------------------------------------------

std::optional<int> KeyAsciiOf(const QKeyEvent* event) {
    if (event == nullptr) return std::nullopt;
    const int key = event->key();
    // Tested before the Ctrl rule, so Ctrl+Enter counts as Enter too.
    if (IsEnterKey(event)) return kKeyEnter;
    const Qt::KeyboardModifiers mods = event->modifiers();
    if ((mods & Qt::ControlModifier) && !(mods & Qt::AltModifier)) {
        // Ctrl with a letter gives its control code, whatever the event's text: C is the third
        // letter, so Ctrl+C gives 3.
        if (key >= Qt::Key_A && key <= Qt::Key_Z) return key - Qt::Key_A + 1;
        return std::nullopt;
    }
    if (key == Qt::Key_Backspace) return kKeyBackspace;
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Delete) return std::nullopt;
    const QString text = event->text();
    if (text.isEmpty() || text.at(0).unicode() == 127) return std::nullopt;
    // A character past ASCII is reported ahead of the first one, so that a handler sees it; Filter
    // refuses it later unless the handler changes it.
    for (const QChar c : text) {
        if (c.unicode() > 127) return static_cast<int>(c.unicode());
    }
    return static_cast<int>(text.at(0).unicode());
}

bool IsClipboardKey(int keyAscii) {
    return keyAscii == kKeyCtrlC || keyAscii == kKeyCtrlV || keyAscii == kKeyCtrlX;
}

bool IsPrintableKey(int keyAscii) { return keyAscii >= 32 && keyAscii <= 126; }

// ---- Focus ----------------------------------------------------------------------------------

void FocusNextControl(QWidget* from) {
    if (from == nullptr) return;
    QWidget* window = from->window();
    // The focus chain is a ring, so the walk ends on coming back to where it began; if no control
    // can take the focus, it stays put.
    for (QWidget* w = from->nextInFocusChain(); w != nullptr && w != from;
         w = w->nextInFocusChain()) {
        if (w->window() != window) continue;
        if (!(w->focusPolicy() & Qt::TabFocus) || !w->isEnabled()) continue;
        if (w != window && !w->isVisibleTo(window)) continue;
        w->setFocus(Qt::TabFocusReason);
        return;
    }
}

void SendTabKey(QWidget* widget) {
    if (widget == nullptr) return;
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    // sendEvent returns once the key is handled, so the event can live on the stack. The key
    // passes through the widget's filters and handlers like a real one.
    QCoreApplication::sendEvent(widget, &tab);
}

void OnEnterKey(QWidget* control, std::function<void()> handler) {
    if (control == nullptr) return;
    // The filter installed last is asked first and consumes the key, so a later call for the same
    // control overrides an earlier one. On a TextBox it also comes before EnterHandler.
    control->installEventFilter(new EnterKeyFilter(control, std::move(handler)));
}

void EnterMovesFocus(QWidget* control) {
    OnEnterKey(control, [control] { SendTabKey(control); });
}

void ClearDefaultButtons(QWidget* window) {
    for (QPushButton* button : window->findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}

void SelectWholeText(QLineEdit* box, Qt::FocusReason reason) {
    if (box == nullptr) return;
    box->selectAll();
    // The click that gave the focus places the cursor after this; select once it is done.
    if (reason == Qt::MouseFocusReason) QTimer::singleShot(0, box, [box] { box->selectAll(); });
}

// Switching to another window or opening a popup menu takes the keyboard away without the user
// leaving the control, so LostFocus does not run for it.
bool IsControlFocusChange(Qt::FocusReason reason) {
    return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
}

void DetachPageControls(QWidget* page) {
    if (page == nullptr) return;
    // Handlers are emptied first, so a box that loses the focus while the page is torn down calls
    // nothing. Then only connections that end at the page are cut; those between its controls
    // stay.
    for (TextBox* box : page->findChildren<TextBox*>()) box->Detach();
    for (QObject* child : page->findChildren<QObject*>())
        QObject::disconnect(child, nullptr, page, nullptr);
}

// ---- Character sets -------------------------------------------------------------------------

bool IsDigitChar(QChar c) { return c >= u'0' && c <= u'9'; }

// Judges one character, not the number: "1.2.3" passes character by character.
bool IsDecimalChar(QChar c) { return IsDigitChar(c) || c == u'.'; }

bool IsHexDigitChar(QChar c) {
    return IsDigitChar(c) || (c >= u'A' && c <= u'F') || (c >= u'a' && c <= u'f');
}

bool IsNameChar(QChar c) {
    return c.unicode() >= 32 && c.unicode() <= 126 && c != u'\\' && c != u'~';
}

bool IsLetterOrDigitChar(QChar c) {
    return IsDigitChar(c) || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// ---- The text box ---------------------------------------------------------------------------

// Holds paste, drag and drop, input methods and inserts from code to the box's rules; typed
// keys are filtered before they get here.
class TextBoxValidator : public QValidator {
public:
    explicit TextBoxValidator(TextBox* box) : QValidator(box), box_(box) {}

    State validate(QString& input, int& /*pos*/) const override {
        if (box_->settingByCode_) return Acceptable;
        const QString& before = box_->acceptedText_;
        // Characters the rule changes (letters it raises) are changed.
        for (QChar& c : input) {
            if (const auto kept = box_->Filter(c)) c = *kept;
        }
        // A refused character may stay where code put it, but no more of it may come in.
        for (const QChar c : input) {
            // Counting lets a text set by code stay editable: with "a#b" under a rule that refuses
            // '#', typing c is fine, but pasting a second '#' is refused.
            if (!box_->Accepts(c) && input.count(c) > before.count(c)) return Invalid;
        }
        // A text longer than the limit (set by code) may only get shorter.
        const int limit = box_->maxTyped_;
        // With a limit of 5 and 8 characters set by code, deleting one passes (7 is below 8), but
        // replacing one with another is refused. A limit of 0 means none.
        if (limit > 0 && input.size() > limit && input.size() >= before.size()) return Invalid;
        return Acceptable;
    }

private:
    TextBox* box_;
};

// A rule returns the character to keep, or nullopt to refuse it. `accepts` must not be empty, as
// calling an empty std::function throws.
TextBox::CharRule TextBox::Accepting(std::function<bool(QChar)> accepts) {
    return [accepts = std::move(accepts)](QChar c) -> std::optional<QChar> {
        if (!accepts(c)) return std::nullopt;
        return c;
    };
}

TextBox::CharRule TextBox::AcceptingRaised(std::function<bool(QChar)> accepts) {
    return [accepts = std::move(accepts)](QChar c) -> std::optional<QChar> {
        // The test sees the character as typed, before it is raised: one that accepts only
        // capitals refuses 'a'.
        if (!accepts(c)) return std::nullopt;
        if (c >= u'a' && c <= u'z') return QChar(static_cast<char16_t>(c.unicode() - u'a' + u'A'));
        return c;
    };
}

TextBox::TextBox(QWidget* parent, int maxTyped, CharRule rule)
    : QLineEdit(parent), maxTyped_(maxTyped), rule_(std::move(rule)) {
    setValidator(new TextBoxValidator(this));
    setAttribute(Qt::WA_InputMethodEnabled, false);
    connect(this, &QLineEdit::textChanged, this, [this](const QString& t) { acceptedText_ = t; });
}

std::optional<QChar> TextBox::Filter(QChar c) const {
    const char16_t code = c.unicode();
    // Printable ASCII is the outer bound whatever the rule says; a box without a rule takes all of
    // it.
    if (code < 32 || code > 126) return std::nullopt;
    if (!rule_) return c;
    return rule_(c);
}

void TextBox::setText(const QString& text) {
    settingByCode_ = true;
    QLineEdit::setText(text);
    settingByCode_ = false;
    // Set again here because textChanged does not reach the box when its signals are blocked.
    acceptedText_ = QLineEdit::text();
}

void TextBox::Detach() {
    rule_ = {};
    KeyPress = {};
    AfterKey = {};
    EnterHandler = {};
    GotFocus = {};
    LostFocus = {};
}

bool TextBox::event(QEvent* event) {
    // Enter and the clipboard keys come to the box (its handlers) before any shortcut of the
    // window can take them.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const std::optional<int> code = KeyAsciiOf(key);
        if (code && (*code == kKeyEnter || IsClipboardKey(*code))) {
            key->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

// KeyPress may change the code it is given: 0 drops the key, and turning 97 into 65 types 'A' for
// 'a'. AfterKey gets the final code, and does not run for a key that was dropped, swallowed or
// taken by EnterHandler.
void TextBox::keyPressEvent(QKeyEvent* event) {
    std::optional<int> code = KeyAsciiOf(event);
    bool changed = false;
    if (code && KeyPress) {
        int key = *code;
        KeyPress(key);
        if (key == 0) {
            event->accept();
            return;
        }
        changed = key != *code;
        code = key;
    }
    // Tested after KeyPress, so a handler still sees the clipboard keys of a box that swallows
    // them.
    if (code && clipboardKeysSwallowed_ && IsClipboardKey(*code)) {
        event->accept();
        return;
    }
    if (code == kKeyEnter && EnterHandler) {
        event->accept();
        EnterHandler();
        return;
    }
    if (changed) {
        event->accept();
        // A code changed to something unprintable types nothing and has no editing effect: a key
        // turned into 8 does not delete.
        if (IsPrintableKey(*code)) TypeFiltered(QString(QChar(static_cast<char16_t>(*code))));
    } else if (TypesText(event)) {
        event->accept();
        TypeFiltered(event->text());
    } else {
        QLineEdit::keyPressEvent(event);  // editing keys, Enter without a handler
    }
    if (code && AfterKey) AfterKey(*code);
}

void TextBox::TypeFiltered(const QString& typed) {
    if (isReadOnly()) return;
    QString accepted;
    for (const QChar c : typed) {
        // Refused characters drop out one by one here; left to the validator, a single one would
        // reject the whole insert.
        if (const auto kept = Filter(c)) accepted.append(*kept);
    }
    if (maxTyped_ > 0) {
        // The insert replaces the selection, so selected characters count as room: limit 5,
        // "12345" with two selected leaves 5 - (5 - 2) = 2. A text already over the limit gives a
        // negative room, taken as 0.
        const qsizetype room = maxTyped_ - (text().size() - selectedText().size());
        accepted.truncate(std::max<qsizetype>(0, room));
    }
    // Inserting an empty text would still delete the selection, so a refused key must not get that
    // far.
    if (!accepted.isEmpty()) insert(accepted);
}

void TextBox::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Selects before GotFocus runs, so the handler can set its own selection; after a mouse click
    // the delayed second selection overrides it.
    if (selectOnFocus_) SelectWholeText(this, event->reason());
    if (GotFocus) GotFocus();
}

void TextBox::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    if (IsControlFocusChange(event->reason()) && LostFocus) LostFocus();
}

void SetCodeBoxHabits(TextBox* box) {
    box->SetClipboardKeysSwallowed(true);
    // The context menu has its own cut, copy and paste, which swallowing the keys does not cover.
    box->setContextMenuPolicy(Qt::NoContextMenu);
    // Replaces any EnterHandler set earlier, so a box that needs another must get it after this
    // call.
    box->EnterHandler = [box] { SendTabKey(box); };
}

TextBox* NewRowBox(QWidget* parent, const QString& objectName, int left, int top, int width,
                   int maxTyped, bool (*accepts)(QChar)) {
    auto* box = NewRowControl<TextBox>(parent, objectName, left, top, width);
    // Without `accepts`, the box keeps the rule it was built with.
    if (accepts != nullptr) box->SetRule(TextBox::Accepting(accepts));
    box->SetMaxTyped(maxTyped);
    box->SetSelectOnFocus(false);
    return box;
}

}  // namespace meridant
