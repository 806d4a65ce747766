#pragma once
// Small pieces the signalling pages share: twips, label placement, the text box with its key
// rules, Enter that moves on like Tab, and selection of list items by position.
#include <QLineEdit>
#include <QString>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QWidget;

namespace meridant {

// Layout is given in twips; 15 twips make one pixel at 96 dpi.
constexpr int Px(int twips) { return twips / 15; }

// Places `label` right-aligned so that it ends `gapTwips` left of `control` (both children of
// the same parent), as wide as its caption and vertically centred on the control.
void PlaceLabelLeftOf(QLabel* label, const QWidget* control, int gapTwips = 100);

// A label with its object name, plain text, right-aligned.
QLabel* NewLabel(QWidget* parent, const QString& name);

// Moves the focus on from `widget` as the Tab key does.
void MoveFocusLikeTab(QWidget* widget);

// Enter (Return or the keypad's Enter) on `widget` moves the focus on as Tab does and is
// consumed, so that it never presses a dialog button.
void EnterMovesFocus(QWidget* widget);

// Cuts the ties of a page's controls to the page before it is destroyed: the text boxes'
// rules and handlers and every connection from a control to the page. A page calls it first in
// its destructor, so that no focus change while its controls go can reach the page.
void DetachPageControls(QWidget* page);

// Selects item `index` when it lies within the list, otherwise item `fallback` (no selection
// when that too lies outside).
void SelectIndex(QComboBox* combo, int index, int fallback = 0);
// Selects the first item whose text equals `text`, otherwise item 0.
void SelectFoundItem(QComboBox* combo, const QString& text);

// A text box with the program's key rules. Typed characters: codes above 127 are dropped;
// printable ones (32..126) pass through the box's rule, which may change them (raise "a" to
// "A") or drop them; control codes (Backspace and the other editing keys) pass. At most
// MaxTyped characters can be typed (0: no limit); a longer text set by code is kept whole.
// The same rules hold for every other way text gets in (paste, drag and drop, input methods):
// such a change may not add a character the rule refuses, nor lengthen the text past the
// limit. Ctrl+C, Ctrl+V and Ctrl+X are swallowed and the box has no context menu. Enter runs
// EnterHandler (by default the focus moves on as with Tab). Getting the focus selects the
// whole text and runs GotFocus; losing it runs LostFocus.
class CodeBox : public QLineEdit {
    Q_OBJECT
public:
    // The rule for one printable character: the character to insert, or nullopt to drop it.
    using CharRule = std::function<std::optional<QChar>(QChar c)>;

    explicit CodeBox(QWidget* parent = nullptr, int maxTyped = 0, CharRule rule = {});

    void SetRule(CharRule rule) { rule_ = std::move(rule); }
    // Forgets the rule and the handlers (a page that is being destroyed).
    void Detach();
    void SetMaxTyped(int maxTyped) { maxTyped_ = maxTyped; }
    int MaxTyped() const { return maxTyped_; }

    // The character as the rule lets it stand, or nullopt when it may not stand in the box.
    std::optional<QChar> Filter(QChar c) const;

    // Sets the text from code: kept as it stands, whatever its length and characters.
    void setText(const QString& text);

    std::function<void()> GotFocus;
    std::function<void()> LostFocus;
    std::function<void()> EnterHandler;

    // Common rules.
    static std::optional<QChar> Digits(QChar c);
    static std::optional<QChar> DigitsAndPoint(QChar c);
    static std::optional<QChar> AnyPrintable(QChar c);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    friend class CodeBoxValidator;
    int CountRefused(const QString& text) const;

    int maxTyped_;
    CharRule rule_;
    QString acceptedText_;  // the text as it stood before the change being validated
    bool settingByCode_ = false;
};

}  // namespace meridant
