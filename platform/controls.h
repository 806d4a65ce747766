#pragma once
// The habits of the original platform's controls that the program's windows rely on: layout
// given in twips, caption labels placed before their controls, the character code a key press
// hands to a key handler, Enter moving the focus on as Tab does, windows without a default
// button, and TextBox: a one-line text box whose key handler sees every key first and whose
// character rule and typing limit hold for every way text gets in.
#include <QLineEdit>
#include <QRect>
#include <QString>
#include <functional>
#include <optional>

class QComboBox;
class QKeyEvent;
class QLabel;
class QPushButton;

namespace meridant {

// ---- Twips ----------------------------------------------------------------------------------

// Layout is given in twips; 15 twips make one pixel at 96 dpi.
constexpr int TwipsToPx(int twips) { return twips / 15; }
constexpr int Px(int twips) { return TwipsToPx(twips); }
// A rectangle given in twips, in pixels.
inline QRect TwipsRect(int left, int top, int width, int height) {
    return QRect(Px(left), Px(top), Px(width), Px(height));
}

// ---- Captions and lists ---------------------------------------------------------------------

// A caption label: plain text (a language text is never read as markup), right-aligned and
// centred vertically on its row.
QLabel* NewCaptionLabel(QWidget* parent, const QString& objectName);

// Places `label` on the row of `rowTop` and `rowHeight` (pixels, in the label's parent) so that
// it ends `gapTwips` left of the left edge `controlLeft`; it is as wide as its caption needs.
void PlaceLabelBefore(QLabel* label, int controlLeft, int rowTop, int rowHeight, int gapTwips);
// The same on the row of `control`, a child of the label's parent.
void PlaceLabelBefore(QLabel* label, const QWidget* control, int gapTwips);

// A drop-down list: the user can only pick one of its items.
QComboBox* NewDropDown(QWidget* parent, const QString& objectName);

// ---- Room for texts -------------------------------------------------------------------------
// The positions and sizes in twips are the design; where a text in the font a control uses is
// wider than its control, the control grows to the right just enough (never narrower).

// The width `list` needs to show `text` whole in its closed box: the text in the list's font
// with the style's frame, margins and arrow.
int ListWidthFor(const QComboBox* list, const QString& text);
// The width `list` needs for the widest of its items and of `laterTexts` (items it may hold
// later).
int ListWidthForItems(const QComboBox* list, const QStringList& laterTexts = {});
// Widens `list` to ListWidthForItems, and its popup to show every item whole, and keeps it at
// least that wide (in a layout, or placed over a grid cell); returns how many pixels the list
// grew (0 when it was wide enough).
int WidenListToItems(QComboBox* list, const QStringList& laterTexts = {});
// Gives every list of `lists` the width of the widest one after each has been widened to its
// items, so that a column of lists keeps one right edge; returns how many pixels they grew.
int WidenListColumn(const QList<QComboBox*>& lists);

// Moves every child of `parent` whose left edge stands at `fromX` pixels or further right by
// `dx` pixels (a control that grew pushes what stands right of it).
void PushRightFrom(QWidget* parent, int fromX, int dx);
// Makes `parent` (a frame or a window of fixed size) wide enough for every child it shows,
// with `marginTwips` to spare beyond the right-most one; returns how many pixels it grew.
int WidenToHoldChildren(QWidget* parent, int marginTwips);
// Widens a window of fixed size by `dx` pixels.
void WidenFixedWindow(QWidget* window, int dx);

// Every printable ASCII character that `accepts` takes (the characters a box of that rule can
// hold), for reserving room for the widest text a user can type.
QString CharsAccepted(bool (*accepts)(QChar));

// ---- Control factories -----------------------------------------------------------------------

// A new control of type W in `parent`, named `objectName`, placed at the rectangle given in
// twips and shown (it is not hidden: it shows with its window).
template <typename W>
W* NewShownControl(QWidget* parent, const QString& objectName, int left, int top, int width,
                   int height) {
    auto* control = new W(parent);
    control->setObjectName(objectName);
    control->setGeometry(TwipsRect(left, top, width, height));
    control->setVisible(true);
    return control;
}

// The height of a one-line control (list, text box, check box, option button, label) on a row
// of a dialog whose rows are laid out in twips.
inline constexpr int kRowControlHeight = 300;

// A shown control of type W one row high, `width` twips wide, its top left corner at (`left`,
// `top`) in twips.
template <typename W>
W* NewRowControl(QWidget* parent, const QString& objectName, int left, int top, int width) {
    return NewShownControl<W>(parent, objectName, left, top, width, kRowControlHeight);
}

// ---- OK and Cancel --------------------------------------------------------------------------

// Which of a window's OK and Cancel buttons Enter presses.
enum class OkCancelEnter {
    kOk,       // OK is the window's default button: Enter presses it wherever the focus is
    kFocused,  // the dialog's habit: Enter presses the button that has the focus
    kNeither,  // neither button takes Enter for itself (the window's key rules move on)
};

// Builds a window's OK and Cancel buttons into `ok` and `cancel`, named "CommandOK" and
// "CommandCancel", in that order (so in that focus order), with Enter as `enter` says. Each is
// placed at its rectangle in pixels (TwipsRect), or left to a layout when it is empty. Their
// captions are SetOkCancelCaptions'; their click handlers are the window's.
void NewOkCancelButtons(QWidget* window, QPushButton*& ok, QPushButton*& cancel,
                        OkCancelEnter enter, const QRect& okRect = QRect(),
                        const QRect& cancelRect = QRect());

// ---- Keys -----------------------------------------------------------------------------------

// Character codes that key handlers test.
inline constexpr int kKeyBackspace = 8;
inline constexpr int kKeyEnter = 13;
inline constexpr int kKeyCtrlC = 3;
inline constexpr int kKeyCtrlV = 22;
inline constexpr int kKeyCtrlX = 24;

// The character code a key press hands to a key handler: 13 for Enter, 1..26 for Ctrl with a
// letter (Ctrl+C 3, Ctrl+V 22, Ctrl+X 24), 8 for Backspace, otherwise the code of the typed
// character (above 127 for a character outside ASCII; a composed text with such a character
// counts as that character). A key that types nothing (arrows, Tab, Delete, function keys, Ctrl
// with another key) gives nothing: it reaches no key handler.
std::optional<int> KeyAsciiOf(const QKeyEvent* event);

// True for the copy (3), paste (22) and cut (24) codes.
bool IsClipboardKey(int keyAscii);
// True for a printable ASCII character (32..126).
bool IsPrintableKey(int keyAscii);

// ---- Focus ----------------------------------------------------------------------------------

// Gives the focus to the control after `from` in its window's focus order, passing over
// controls that are hidden, disabled or take no focus from the keyboard.
void FocusNextControl(QWidget* from);

// Moves the focus on from `widget` as a Tab key pressed there does (its containers see the
// key too: a grid's viewport hands it to the grid).
void SendTabKey(QWidget* widget);

// Enter and Return pressed on `control` (a closed list, a check box, a button) run `handler`
// and go no further; every other key passes.
void OnEnterKey(QWidget* control, std::function<void()> handler);
// Enter and Return on `control` move the focus on as Tab does.
void EnterMovesFocus(QWidget* control);

// No push button of `window` takes Enter for itself: none is the default button.
void ClearDefaultButtons(QWidget* window);

// Selects the whole text of `box`; a box that got the focus by a mouse click is selected again
// once the click has placed the cursor.
void SelectWholeText(QLineEdit* box, Qt::FocusReason reason);

// True for a focus change that counts as a control losing the focus: the focus moved to another
// control, rather than the window losing activity or a menu or list popping up.
bool IsControlFocusChange(Qt::FocusReason reason);

// Cuts the ties of a window's controls to the window before it is destroyed: the text boxes'
// rules and handlers and every connection from a control to the window. A window calls it first
// in its destructor, so that no focus change while its controls go can reach it.
void DetachPageControls(QWidget* page);

// ---- Character sets -------------------------------------------------------------------------

bool IsDigitChar(QChar c);          // "0".."9"
bool IsDecimalChar(QChar c);        // "0".."9" and "."
bool IsHexDigitChar(QChar c);       // "0".."9", "A".."F", "a".."f"
bool IsNameChar(QChar c);           // printable ASCII except "\" and "~"
bool IsLetterOrDigitChar(QChar c);  // "A".."Z", "a".."z", "0".."9"

// ---- The text box ---------------------------------------------------------------------------

// A one-line text box with the program's key rules.
//
// Keys: a key that has a character code (KeyAsciiOf) goes to KeyPress first, which may set the
// code to 0 to swallow the key or to another printable character to type that one instead.
// With SetClipboardKeysSwallowed, Ctrl+C, Ctrl+V and Ctrl+X then do nothing. Enter runs
// EnterHandler and goes no further when one is set; otherwise it passes on to the window.
// Typed characters pass the box's character rule (Filter): codes outside 32..126 are refused,
// the others pass the rule, which may change them (raise "a" to "A") or refuse them. At most
// MaxTyped characters can be typed (0: no limit). Editing keys (Backspace, Delete, arrows,
// Ctrl+A) work as in any text box. AfterKey then runs with the key's code (as KeyPress left it)
// for every key that has one and was neither swallowed nor taken by EnterHandler.
//
// Every other way text gets in (paste, drag and drop, input methods, insert from code) follows
// the same rules through the box's validator: it may not add a character the rule refuses, nor
// lengthen the text past the limit. Text set by code (TextBox::setText, which hides the one of
// QLineEdit) is kept whole, whatever its length and characters, and stays editable: it can
// always get shorter.
//
// Focus: getting it selects the whole text (unless switched off) and runs GotFocus; losing it
// to another control runs LostFocus (not when the window loses activity or a list pops up).
// Input methods are off: every character the box takes is on the keyboard.
class TextBox : public QLineEdit {
    Q_OBJECT
public:
    // The rule for one printable character: the character to put into the box, or nullopt to
    // refuse it.
    using CharRule = std::function<std::optional<QChar>(QChar c)>;
    // The rule that takes the characters `accepts` is true for, as they are.
    static CharRule Accepting(std::function<bool(QChar)> accepts);
    // The same, with the letters "a".."z" it takes raised to capitals.
    static CharRule AcceptingRaised(std::function<bool(QChar)> accepts);

    explicit TextBox(QWidget* parent = nullptr, int maxTyped = 0, CharRule rule = {});

    void SetRule(CharRule rule) { rule_ = std::move(rule); }
    void SetMaxTyped(int maxTyped) { maxTyped_ = maxTyped; }
    int MaxTyped() const { return maxTyped_; }
    void SetClipboardKeysSwallowed(bool swallowed) { clipboardKeysSwallowed_ = swallowed; }
    void SetSelectOnFocus(bool select) { selectOnFocus_ = select; }

    // The character as the rule lets it stand in the box, or nullopt when it may not.
    std::optional<QChar> Filter(QChar c) const;
    bool Accepts(QChar c) const { return Filter(c).has_value(); }

    // Sets the text from code: kept as it stands, whatever its length and characters.
    void setText(const QString& text);

    // Forgets the rule and the handlers (the window that set them is being destroyed).
    void Detach();

    std::function<void(int& keyAscii)> KeyPress;
    std::function<void(int keyAscii)> AfterKey;
    std::function<void()> EnterHandler;
    std::function<void()> GotFocus;
    std::function<void()> LostFocus;

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    friend class TextBoxValidator;
    // Types `typed` as far as the rule and the limit let it in.
    void TypeFiltered(const QString& typed);

    int maxTyped_;
    CharRule rule_;
    bool clipboardKeysSwallowed_ = false;
    bool selectOnFocus_ = true;
    QString acceptedText_;  // the text as it stood before the change being validated
    bool settingByCode_ = false;
};

// A shown text box one row high (kRowControlHeight) whose window selects its text on focus
// itself (its GotFocus handler), taking at most `maxTyped` characters (0: no limit) that
// `accepts` is true for (nullptr: every character).
TextBox* NewRowBox(QWidget* parent, const QString& objectName, int left, int top, int width,
                   int maxTyped = 0, bool (*accepts)(QChar) = nullptr);

// The habits of a box that holds a code: Ctrl+C, Ctrl+V and Ctrl+X do nothing, the box has no
// context menu, and Enter moves the focus on as Tab does.
void SetCodeBoxHabits(TextBox* box);

}  // namespace meridant
