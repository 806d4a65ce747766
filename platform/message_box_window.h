#pragma once
// The message box on the screen: a QMessageBox titled with the program's title, parented to the
// main window when one is registered, with the set's first button as default and its cancel
// button on Escape. Start-up installs it as the box MsgBox shows (platform/message_box.h).
#include <QString>

#include "platform/message_box.h"

namespace meridant {

// Shows the box modally and returns the button pressed; closing it answers as MsgBoxCloseResult.
MsgResult ShowMessageBoxWindow(const QString& text, MsgButtons buttons, MsgIcon icon);

// MsgBox shows ShowMessageBoxWindow from now on.
void InstallMessageBoxWindow();

}  // namespace meridant
