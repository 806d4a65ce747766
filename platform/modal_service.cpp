#include "platform/modal_service.h"

#include <QDialog>
#include <QPointer>
#include <QWidget>

namespace meridant {

namespace {

QPointer<QWidget>& ParentWindow() {
    static QPointer<QWidget> parent;
    return parent;
}

ModalHook& Hook() {
    static ModalHook hook;
    return hook;
}

}  // namespace

void SetModalParent(QWidget* parent) { ParentWindow() = parent; }

QWidget* ModalParent() { return ParentWindow().data(); }

int RunModal(QDialog* dialog) {
    if (dialog == nullptr) return QDialog::Rejected;
    QWidget* parent = ModalParent();
    if (parent != nullptr && dialog->parentWidget() == nullptr && parent != dialog) {
        // setParent resets the window flags: keep the dialog a window of its own.
        dialog->setParent(parent, dialog->windowFlags() | Qt::Dialog);
    }
    if (Hook()) {
        // Copy, so that a hook that replaces itself does not destroy the running function.
        const ModalHook hook = Hook();
        return hook(dialog);
    }
    return dialog->exec();
}

void SetModalHook(ModalHook hook) { Hook() = std::move(hook); }

}  // namespace meridant
