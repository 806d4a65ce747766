#include "platform/message_box.h"

#include <QMessageBox>

#include "platform/modal_service.h"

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

MsgResult MsgBoxCloseResult(MsgButtons buttons) {
    switch (buttons) {
        case MsgButtons::OK:
            return MsgResult::OK;
        case MsgButtons::YesNo:
            return MsgResult::No;
        case MsgButtons::OKCancel:
        case MsgButtons::YesNoCancel:
        case MsgButtons::RetryCancel:
            break;
    }
    return MsgResult::Cancel;
}

MsgResult MsgBox(const QString& text, MsgButtons buttons, MsgIcon icon) {
    if (Hook()) {
        const MsgBoxHook hook = Hook();
        return hook(text, buttons, icon);
    }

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
            escape = QMessageBox::No;
            break;
        case MsgButtons::RetryCancel:
            set = QMessageBox::Retry | QMessageBox::Cancel;
            escape = QMessageBox::Cancel;
            break;
    }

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
    if (clicked == nullptr) return MsgBoxCloseResult(buttons);
    return FromQtButton(box.standardButton(clicked), MsgBoxCloseResult(buttons));
}

void SetProgramTitle(const QString& title) { Title() = title; }

QString ProgramTitle() { return Title(); }

void SetMsgBoxHook(MsgBoxHook hook) { Hook() = std::move(hook); }

}  // namespace meridant
