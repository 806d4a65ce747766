#pragma once
// The text boxes of the 5-tone pages. Each box takes its own characters: codes above 127 are
// refused, printable codes (32..126) pass only when the box's rule accepts them (letters the
// box raises are raised), and control codes (Backspace and the other editing keys) pass. The
// most characters that can be typed is a limit on typing only: a longer text set by code is
// kept whole. The same character and length rules hold for every way text gets in (typing,
// paste, drag and drop, input methods). Getting the focus selects the whole text.
#include <QLineEdit>
#include <functional>

class QComboBox;
class QFocusEvent;
class QKeyEvent;

namespace meridant {

class FilteredTextBox : public QLineEdit {
    Q_OBJECT
public:
    using CharRule = std::function<bool(char16_t code)>;

    // `raise` turns typed lower-case letters into capitals. With `swallowClipboardKeys`,
    // Ctrl+C, Ctrl+V and Ctrl+X do nothing.
    FilteredTextBox(int maxTyped, CharRule rule, bool raise, bool swallowClipboardKeys,
                    QWidget* parent = nullptr);

    int MaxTyped() const { return maxTyped_; }
    // True when the character (after raising) may stand in the box's text.
    bool Accepts(QChar c) const;
    // Sets the text from code; it is kept whole, whatever its length and characters.
    void setText(const QString& text);

    // Enter: when set, the key is consumed and this runs; otherwise Enter passes on.
    std::function<void()> EnterHandler;
    // Runs after the box got the focus.
    std::function<void()> GotFocusHandler;
    // Runs when the focus moved from the box to another control of the program (not when
    // another window, a message box or a list's popup took it). `next` is the control that has
    // the focus now (nullptr when none).
    std::function<void(QWidget* next)> LostFocusHandler;

    // Rules of the boxes.
    static bool Digit(char16_t code);         // "0".."9"
    static bool HexDigit(char16_t code);      // "0".."9", "A".."F", "a".."f"
    static bool NameChar(char16_t code);      // all but "\" and "~"
    static bool AnyChar(char16_t code);       // every printable character
    static bool DecimalChar(char16_t code);   // "0".."9" and "."
    static bool CalledIdChar(char16_t code);  // "0".."9", "A", "a"
    static bool MessageChar(char16_t code);   // "A".."Z", "a".."z", "0".."9"

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    friend class FilteredTextValidator;
    QChar Raised(QChar c) const;

    int maxTyped_;
    CharRule rule_;
    bool raise_;
    bool swallowClipboardKeys_;
    QString acceptedText_;  // the text as it stood before the change being validated
    bool settingByCode_ = false;
};

// Runs `handler` for Enter and Return pressed on the closed list (the key is consumed); every
// other key passes. Used by the drop-down lists that move on with Enter.
void OnComboEnter(QComboBox* combo, std::function<void()> handler);

// Makes every push button of `window` leave Enter alone (no button is the default).
void NoDefaultButtons(QWidget* window);

}  // namespace meridant
