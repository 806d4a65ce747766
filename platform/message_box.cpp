/*
 * Sends each message box to the first of two callbacks that is set, the hook and then the window,
 * and answers as a closed box when both are empty. The title and both callbacks are process-wide
 * state in function-local statics, built on first use, so the setters can run even before main.
 * They are plain variables without a lock.
 */
#include "platform/message_box.h"

#include <utility>

namespace meridant {

namespace {

QString& Title() {
    static QString title = QStringLiteral("MERIDANT");
    return title;
}

MsgBoxHook& Hook() {
    static MsgBoxHook hook;
    return hook;
}

MsgBoxHook& Window() {
    static MsgBoxHook window;
    return window;
}

}  // namespace

MsgResult MsgBoxCloseResult(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::OK:
            return MsgResult::OK;
        case MsgButtons::YesNo:
            return MsgResult::No;
        case MsgButtons::OKCancel:
        case MsgButtons::YesNoCancel:
        case MsgButtons::RetryCancel:
            // Sets with a Cancel button share the return below, so closing Retry/Cancel gives
            // Cancel (2).
            break;
    }
    return MsgResult::Cancel;
}

MsgResult MsgBox(const QString& text, MsgButtons buttons, MsgIcon icon) {
    // Called through a copy: a box may replace the hook or the window while it is open.
    if (Hook()) {
        const MsgBoxHook hook = Hook();
        return hook(text, buttons, icon);
    }
    if (Window()) {
        const MsgBoxHook window = Window();
        return window(text, buttons, icon);
    }
    return MsgBoxCloseResult(buttons);
}

void SetProgramTitle(const QString& title) { Title() = title; }

QString ProgramTitle() { return Title(); }

void SetMsgBoxHook(MsgBoxHook hook) { Hook() = std::move(hook); }

void SetMsgBoxWindow(MsgBoxHook window) { Window() = std::move(window); }

}  // namespace meridant
