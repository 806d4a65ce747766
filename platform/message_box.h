#pragma once
// The program's message boxes: button sets, icons and results as the program uses them,
// always titled with the program's title. The box on the screen belongs to the window layer,
// which installs it at start-up (platform/message_box_window.h); a program without windows has
// none, and each box then answers as closing it does. Tests replace the box with a script.
#include <QString>
#include <functional>

namespace meridant {

enum class MsgButtons { OK, OKCancel, YesNoCancel, YesNo, RetryCancel };
enum class MsgIcon { None, Question, Exclamation, Critical, Information };
enum class MsgResult { OK = 1, Cancel = 2, Retry = 4, Yes = 6, No = 7 };

// Shows a modal message box (parented to the main window when one is registered) and
// returns the button pressed. Closing the box answers as the set's cancel button does, and so
// does a box that no window shows (no hook and no window installed).
MsgResult MsgBox(const QString& text, MsgButtons buttons = MsgButtons::OK,
                 MsgIcon icon = MsgIcon::None);

// The answer a box gives when it is closed without a button (Escape or the title bar's close
// button): the set's cancel button, OK for an OK-only box and No for a Yes/No box.
MsgResult MsgBoxCloseResult(MsgButtons buttons);

// The program's title, shown in every message box ("MERIDANT" unless set).
void SetProgramTitle(const QString& title);
QString ProgramTitle();

// A hook that answers message boxes in place of the real box (tests). An empty hook restores
// the real box.
using MsgBoxHook = std::function<MsgResult(const QString& text, MsgButtons, MsgIcon)>;
void SetMsgBoxHook(MsgBoxHook hook);

// The box on the screen, shown where no hook answers: installed by the window layer. An empty
// one leaves the boxes without a window.
void SetMsgBoxWindow(MsgBoxHook window);

}  // namespace meridant
