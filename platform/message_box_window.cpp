/*
 * Turns a message box request into a modal QMessageBox and the button clicked back into a
 * MsgResult. The button set decides three things that must agree: the buttons shown, the one
 * Escape stands for and the default. MsgBox reaches this code only after InstallMessageBoxWindow
 * has run, and only while no hook is set.
 */
#include "platform/message_box_window.h"

#include <QMessageBox>

#include "platform/modal_service.h"

namespace meridant {

namespace {

QMessageBox::Icon ToQtIcon(MsgIcon icon) {
    switch (icon) {
        case MsgIcon::Question:
            return QMessageBox::Question;
        case MsgIcon::Exclamation:
            return QMessageBox::Warning;
        case MsgIcon::Critical:
            return QMessageBox::Critical;
        case MsgIcon::Information:
            return QMessageBox::Information;
        case MsgIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

// `closeResult` covers a value that is none of the five buttons the sets use.
MsgResult FromQtButton(int button, MsgResult closeResult) {
    switch (button) {
        case QMessageBox::Ok:
            return MsgResult::OK;
        case QMessageBox::Cancel:
            return MsgResult::Cancel;
        case QMessageBox::Retry:
            return MsgResult::Retry;
        case QMessageBox::Yes:
            return MsgResult::Yes;
        case QMessageBox::No:
            return MsgResult::No;
        default:
            return closeResult;
    }
}

}  // namespace

MsgResult ShowMessageBoxWindow(const QString& text, MsgButtons buttons, MsgIcon icon) {
    // These starting values are already the OK-only set, so its case below changes nothing.
    QMessageBox::StandardButtons set = QMessageBox::Ok;
    QMessageBox::StandardButton escape = QMessageBox::Ok;
    switch (buttons) {
        case MsgButtons::OK:
            break;
        case MsgButtons::OKCancel:
            set = QMessageBox::Ok | QMessageBox::Cancel;
            escape = QMessageBox::Cancel;
            break;
        case MsgButtons::YesNoCancel:
            set = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
            escape = QMessageBox::Cancel;
            break;
        case MsgButtons::YesNo:
            set = QMessageBox::Yes | QMessageBox::No;
            // Must stay in step with MsgBoxCloseResult, which also gives No for this set.
            escape = QMessageBox::No;
            break;
        case MsgButtons::RetryCancel:
            set = QMessageBox::Retry | QMessageBox::Cancel;
            escape = QMessageBox::Cancel;
            break;
    }

    // The title and parent are read afresh for each box, so a later SetProgramTitle shows from the
    // next box on.
    QMessageBox box(ToQtIcon(icon), ProgramTitle(), text, set, ModalParent());
    box.setEscapeButton(escape);
    // The first button of the set is the default, as in the program's boxes.
    switch (buttons) {
        case MsgButtons::OK:
        case MsgButtons::OKCancel:
            box.setDefaultButton(QMessageBox::Ok);
            break;
        case MsgButtons::RetryCancel:
            box.setDefaultButton(QMessageBox::Retry);
            break;
        case MsgButtons::YesNoCancel:
        case MsgButtons::YesNo:
            box.setDefaultButton(QMessageBox::Yes);
            break;
    }
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    // Qt reports Escape as a click on the escape button, so a Yes/No box normally gives No (7)
    // through FromQtButton; a box that ended with no button recorded gets the same answer here.
    if (clicked == nullptr) return MsgBoxCloseResult(buttons);
    return FromQtButton(box.standardButton(clicked), MsgBoxCloseResult(buttons));
}

// Replaces the window installed before; a hook still answers first.
void InstallMessageBoxWindow() { SetMsgBoxWindow(ShowMessageBoxWindow); }

}  // namespace meridant
