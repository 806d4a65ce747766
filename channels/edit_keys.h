#pragma once
// Keyboard and input helpers shared by the channel editors: the character code a key press
// hands to a key handler, moving the focus on as a Tab key does, selecting a box's text when
// it gains the focus, and the validator that keeps pasted, dropped or composed text to the
// same characters and length as typing.
#include <QValidator>
#include <functional>
#include <optional>

class QKeyEvent;
class QLineEdit;
class QWidget;

namespace meridant::editkeys {

// Character codes the key handlers test.
inline constexpr int kKeyCtrlC = 3;
inline constexpr int kKeyCtrlV = 22;
inline constexpr int kKeyCtrlX = 24;
inline constexpr int kKeyEnter = 13;

// The character code of a key press as a key handler receives it: 13 for Enter, 1..26 for
// Ctrl with a letter (Ctrl+C 3, Ctrl+V 22, Ctrl+X 24), 8 for Backspace, otherwise the code of
// the typed character (above 127 for a character outside ASCII). Keys that type no character
// (arrows, Tab, function keys) give nothing: they reach no key handler.
std::optional<int> KeyAsciiOf(const QKeyEvent* event);

// True for the copy, paste and cut codes that the editors' text boxes swallow.
bool IsClipboardKey(int keyAscii);
// True for a printable ASCII character (32..126).
bool IsPrintableKey(int keyAscii);

// Moves the focus from `widget` to the next control in its window's tab order, as a Tab key
// pressed there does.
void SendTabKey(QWidget* widget);

// Selects the whole text of the box (selection start 0, length the text's length); a box
// focused by the mouse is selected again once the click has been handled.
void SelectWholeText(QLineEdit* box, Qt::FocusReason reason);

// True for a focus change that the program treats as the box losing the focus: moving to
// another control of the window, not the window itself losing activity or a menu popping up.
bool IsControlFocusChange(Qt::FocusReason reason);

// Accepts a text when it is at most `maxLength` characters long and every character passes
// `allowed`; anything else is refused whole. Text set by the program is not checked.
class CharSetValidator : public QValidator {
public:
    CharSetValidator(std::function<bool(QChar)> allowed, int maxLength, QObject* parent);
    State validate(QString& input, int& pos) const override;

private:
    std::function<bool(QChar)> allowed_;
    int maxLength_;
};

// Character sets of the editors' boxes.
bool IsDigitChar(QChar c);
bool IsFreqChar(QChar c);           // digits and "."
bool IsNameChar(QChar c);           // printable ASCII except "\" and "~"
bool IsLetterOrDigitChar(QChar c);  // a-z, A-Z, 0-9

// Gives `box` a CharSetValidator and turns off input methods, whose text would not pass.
void LimitBoxInput(QLineEdit* box, std::function<bool(QChar)> allowed, int maxLength);

}  // namespace meridant::editkeys
