#pragma once
// What the function settings pages share: twips, label placement, drop-down lists
// shown by position, Enter moving to the next control, and a one-line text box whose typed
// keys go through the page's key handler first.
#include <QLineEdit>
#include <QString>
#include <functional>

class QComboBox;
class QLabel;
class QKeyEvent;

namespace meridant {

inline constexpr int kTwipsPerPixel = 15;
inline constexpr int TwipsToPx(int twips) { return twips / kTwipsPerPixel; }

// A caption label: plain text (a language text is never read as markup), right-aligned.
QLabel* NewCaptionLabel(QWidget* parent, const QString& objectName);

// A drop-down list (the user can only pick a listed item).
QComboBox* NewDropDown(QWidget* parent, const QString& objectName);

// Right-aligns `label` so that it ends `gapTwips` left of the left edge `controlLeft` (pixels,
// in the label's parent), on the row of `rowTop` with `rowHeight` (pixels); its width is what
// its caption needs.
void PlaceLabelBefore(QLabel* label, int controlLeft, int rowTop, int rowHeight, int gapTwips);
// The same against a control of the label's parent.
void PlaceLabelBefore(QLabel* label, const QWidget* control, int gapTwips);

// Shows entry `index` of the list: the entry at that position, or the first entry when the
// position lies outside the list; no selection for an empty list.
void ShowEntry(QComboBox* list, int index);
// Selects the first entry whose text equals `text`, else the first entry; no selection for an
// empty list.
void ShowEntryText(QComboBox* list, const QString& text);

// Gives the focus to the control after `from` in its window's focus order, skipping controls
// that are hidden, disabled or take no focus from the keyboard.
void FocusNextControl(QWidget* from);

// Enter and Return pressed on `control` (a closed list or a check box) run `handler` and are
// consumed; other keys pass.
void OnEnterKey(QWidget* control, std::function<void()> handler);

// No push button of `window` takes Enter for itself (Enter moves on in the pages).
void ClearDefaultButtons(QWidget* window);

// The key code a typed key gives to a page's key handler: 13 for Enter, 8 for Backspace, 3, 22
// and 24 for copy, paste and cut, otherwise the code of the typed character; -1 for a key that
// types nothing (arrows, Delete, function keys).
int KeyAsciiOf(const QKeyEvent* event);

// A one-line text box whose keys go through `KeyPress` first: the handler may set the code to
// 0 to swallow the key; a key it lets pass is handled by the box and `AfterKey` runs with it.
// Copy, paste and cut keys reach the handler as 3, 22 and 24 and do nothing unless it lets
// them pass. `Accepts` (when set) decides which characters may stand in the box's text for
// every way text gets in (typing, paste, drag and drop, input methods); text set by code is
// kept whole. Getting the focus selects the whole text.
class KeyHandledBox : public QLineEdit {
    Q_OBJECT
public:
    KeyHandledBox(int maxTyped, std::function<bool(QChar)> accepts, QWidget* parent = nullptr);

    std::function<void(int& keyAscii)> KeyPress;
    std::function<void(int keyAscii)> AfterKey;
    std::function<void()> GotFocus;

    int MaxTyped() const { return maxTyped_; }
    bool AcceptsChar(QChar c) const { return !accepts_ || accepts_(c); }
    // The text set from code, kept as it is.
    void SetTextByCode(const QString& text);

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    friend class KeyHandledValidator;
    int maxTyped_;
    std::function<bool(QChar)> accepts_;
    QString acceptedText_;
    bool settingByCode_ = false;
};

}  // namespace meridant
