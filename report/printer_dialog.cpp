/*
 * Sends dialogs and print jobs either to an installed hook or to the Qt classes.
 * CommonPrinterDialog lends the same QPrinter to each dialog it shows, so choices made in one
 * carry over to the next and to a job opened on that printer.
 */
#include "report/printer_dialog.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

#include "platform/modal_service.h"

namespace meridant {

namespace {

// A local static is built on first use, so a hook can be set even during static initialisation.
PrinterDialogHook& DialogHook() {
    static PrinterDialogHook hook;
    return hook;
}

ReportPrinterHook& PrinterHook() {
    static ReportPrinterHook hook;
    return hook;
}

}  // namespace

void SetPrinterDialogHook(PrinterDialogHook hook) { DialogHook() = std::move(hook); }

void SetReportPrinterHook(ReportPrinterHook hook) { PrinterHook() = std::move(hook); }

bool ShowPrinterDialog(QPrinter& printer, PrinterDialogForm form, QWidget* parent) {
    if (DialogHook()) {
        // The call runs on a copy, so a hook that replaces itself does not destroy the function
        // being executed.
        const PrinterDialogHook hook = DialogHook();
        return hook(printer, form);
    }
    if (parent == nullptr) parent = ModalParent();
    if (form == PrinterDialogForm::Setup) {
        QPageSetupDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    }
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

std::unique_ptr<ReportPrinterApi> OpenReportPrinter(QPrinter& printer) {
    if (PrinterHook()) {
        const ReportPrinterHook hook = PrinterHook();
        std::unique_ptr<ReportPrinterApi> surface = hook(printer);
        // A hook that gives no surface counts as a failure, so callers never receive null.
        if (!surface) throw ReportPrintError("the printer cannot be opened");
        return surface;
    }
    return std::make_unique<QPrinterReportPrinter>(printer);
}

CommonPrinterDialog::CommonPrinterDialog() = default;
// Defined where QPrinter is a complete type, which unique_ptr needs to delete it.
CommonPrinterDialog::~CommonPrinterDialog() = default;

QPrinter& CommonPrinterDialog::Printer() {
    if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

bool CommonPrinterDialog::ShowPrinter(QWidget* parent) {
    const PrinterDialogForm form =
        (Flags & kPrintSetupFlag) != 0 ? PrinterDialogForm::Setup : PrinterDialogForm::Print;
    if (ShowPrinterDialog(Printer(), form, parent)) return true;
    if (CancelError) throw PrinterDialogCancelled();
    return false;
}

}  // namespace meridant
