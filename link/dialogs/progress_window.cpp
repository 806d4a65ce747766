/*
 * Shows the progress of a transfer in a single modal window that the user cannot close. A guarded
 * pointer holds the loaded window: loading sets it, showing checks it and unloading clears it.
 * Loading comes before showing, and the modal display lasts until the window is unloaded.
 */
#include "link/dialogs/progress_window.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>

#include "link/exchange/radio_exchange.h"
#include "model/message_tables.h"
#include "model/program_settings.h"
#include "platform/controls.h"
#include "platform/modal_service.h"
#include "platform/numbers.h"

namespace meridant {

namespace {

// QPointer turns null by itself when the window is destroyed, for example by its parent, so no
// dangling pointer is handed out.
QPointer<FrmProgress>& Loaded() {
    static QPointer<FrmProgress> window;
    return window;
}

}  // namespace

FrmProgress::FrmProgress(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmProgress"));
    // No buttons, not even in the title bar beyond the (inactive) close box.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(Px(5400), Px(1500));

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setGeometry(Px(240), Px(240), Px(4920), Px(375));
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(Px(3240), Px(840), Px(900), Px(255));
}

void FrmProgress::Form_Load() {
    const int32_t running = CommOperation();
    // An operation other than a read or a write becomes 0 and leaves the window title unset.
    const int op = running == kCommRead || running == kCommWrite ? running : 0;
    const int lang = LangIndex == 2 ? 2 : 1;
    if (op != 0) setWindowTitle(MsgTables.TransferTitle[op][lang]);
    // Set before the width is measured, because the size hint depends on the text.
    Label1->setText(MsgTables.ProgressLabelText[lang]);
    // The label ends 10 twips left of the percentage.
    const int width = Label1->sizeHint().width();
    Label1->setGeometry(Label2->x() - width - Px(10), Label2->y(), width, Label2->height());
    ProgressBar1->setValue(0);
    Label2->setText(QStringLiteral("0%"));
}

bool FrmProgress::SetProgressValue(int32_t rValue) {
    if (rValue < 0 || rValue > 100) return false;
    ProgressBar1->setValue(rValue);
    Label2->setText(IntText(rValue) + QStringLiteral("%"));
    return true;
}

void FrmProgress::Unload() {
    // Set first: from here on reject and closeEvent let the window close.
    unloading_ = true;
    // Cleared only if it still points here, so that a newer window stays registered.
    if (Loaded() == this) Loaded() = nullptr;
    done(QDialog::Accepted);
    hide();
    // Deleted later, from the event loop, because the call can come while this window's modal loop
    // is still running.
    deleteLater();
}

void FrmProgress::reject() {
    // Escape does nothing: only the end of the exchange closes the window.
    if (unloading_) QDialog::reject();
}

void FrmProgress::closeEvent(QCloseEvent* event) {
    if (unloading_)
        event->accept();
    else
        event->ignore();
}

FrmProgress* LoadProgressWindow() {
    if (FrmProgress* old = Loaded()) old->Unload();
    auto* window = new FrmProgress(ModalParent());
    Loaded() = window;
    window->Form_Load();
    return window;
}

void ShowProgressWindow(FrmProgress* window) {
    // Only the pointers are compared, so a window that was unloaded and deleted in the meantime is
    // not touched.
    if (window == nullptr || Loaded() != window) return;
    RunModal(window);
}

FrmProgress* LoadedProgressWindow() { return Loaded(); }

void UnloadProgressWindow() {
    if (FrmProgress* window = Loaded()) window->Unload();
}

}  // namespace meridant
