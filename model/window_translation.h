#pragma once
// The translation of a window: its controls carry the numbers of their texts, which are
// replaced by the language texts (model/language.h) when the window loads and again after the
// language was switched.
//
// How a control carries its text numbers (dynamic properties):
//   "Tag"         the number of the control's caption (window title, label text, button text,
//                 group box title, menu title or action text, tab caption on a tab page).
//   "ToolTipTag"  the number of the control's tool tip. A widget whose design tool tip is a
//                 number has that number moved into "ToolTipTag" by the first translation, so
//                 that every later pass (after a language switch) translates the tip again.
// A menu (QMenu) or an action whose design text is a number has that number moved into its
// "Tag" the same way.
class QWidget;

namespace meridant {

// Names of the dynamic properties that hold text numbers.
inline constexpr const char* kTagProperty = "Tag";
inline constexpr const char* kToolTipTagProperty = "ToolTipTag";

// Replaces the window's title, font and the captions and tool tips of its controls by the
// texts of the numbers they carry. Other top-level windows parented to `window` (open dialogs)
// are left alone. Every step that does not apply to a control is skipped.
void TranslateForm(QWidget* window);

// The window's button named "CommandClose" gets CaptionClose(LangIndex).
void SetCloseCaption(QWidget* window);
// The window's button named "CommandHelp" gets CaptionHelp(LangIndex).
void SetHelpCaption(QWidget* window);
// SetCloseCaption, then SetHelpCaption.
void SetCloseHelpCaptions(QWidget* window);

}  // namespace meridant
