#pragma once
// Helpers for the program's lists (drop-down combo boxes), the OK and Cancel captions of
// dialogs and the suppression of the context menu of chosen text boxes.
//
// Lists follow the rules the program relies on: setting the item at position k of a list that
// holds exactly k items appends it, setting an item below the count replaces it, and reading
// an item at a position outside the list (a negative one included) gives an empty text.
#include <QString>

class QComboBox;
class QWidget;

namespace meridant {

// The item at `index`, or an empty text when the index lies outside the list.
QString ComboList(const QComboBox* combo, int index);
// Sets the item at `index`: appends it when `index` equals the item count, replaces the item
// below the count; an index past the end or negative changes nothing.
void SetComboList(QComboBox* combo, int index, const QString& text);

// The list text equal to `text` (exact comparison); else the text at position 0; an empty text
// for an empty list.
QString FindComboItem(const QComboBox* combo, const QString& text);
// Selects the item FindComboItem finds (the first item equal to it); when FindComboItem gives
// an empty text, the list gets no selection (position -1).
void SelectComboText(QComboBox* combo, const QString& text);
// The text at `index`; the text at position 0 when the index is negative or past the end; an
// empty text for an empty list.
QString ComboItemAt(const QComboBox* combo, int index);
// The list's item at `index` when it lies within the list, otherwise its item at `fallback`
// (an empty text when that too lies outside).
QString ComboItemOrDefault(int index, const QComboBox* list, int fallback);
// The position of the first item equal to `text`; 0 when none is; `defaultIndex` when the list
// or the text is empty.
int ComboIndexOf(const QComboBox* combo, const QString& text, int defaultIndex);
// Appends `text` unless an equal item is in the list.
void AddComboItemOnce(QComboBox* combo, const QString& text);

// Selects item `index` when it lies within the list, otherwise item `fallback`; the list gets
// no selection when that too lies outside (an empty list).
void SelectIndexOr(QComboBox* combo, int index, int fallback = 0);
// Selects the first item equal to `text` (exact comparison), otherwise item 0; the list gets no
// selection when it is empty.
void SelectTextOrFirst(QComboBox* combo, const QString& text);

// The window's buttons named "CommandOK" and "CommandCancel" get language texts 101 and 102.
void SetOkCancelCaptions(QWidget* window);

// Suppresses the context menu of a text box (neither the right mouse button nor the keyboard
// opens it) while its window is open; the box's own former setting is kept and given back by
// UnhookTextMenu. Hooking a box twice keeps its first former setting. Both return 0.
int HookTextMenu(QWidget* textBox);
int UnhookTextMenu(QWidget* textBox);

}  // namespace meridant
