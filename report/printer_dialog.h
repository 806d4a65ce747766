#pragma once
// The printer dialogs of the print selection dialog and the opening of a print job, each
// behind a hook so that tests choose the printer's answers and the surface the report is
// printed on without a real dialog or printer.
#include <QString>
#include <functional>
#include <memory>

#include "report/report_printer.h"

class QPrinter;
class QWidget;

namespace meridant {

// The two forms of the printer dialog: the print form (printer, pages, copies) and the
// print set-up form (printer and page settings).
enum class PrinterDialogForm { Print, Setup };

// The flag that asks the printer dialog for its set-up form.
inline constexpr int kPrintSetupFlag = 64;

// Shows the printer dialog of `form` for `printer` over `parent`; the user's choices go into
// the printer. Returns false when the user cancels (the printer is then left as it was).
bool ShowPrinterDialog(QPrinter& printer, PrinterDialogForm form, QWidget* parent);
using PrinterDialogHook = std::function<bool(QPrinter& printer, PrinterDialogForm form)>;
void SetPrinterDialogHook(PrinterDialogHook hook);

// Opens a print job on `printer` and gives its surface. Throws ReportPrintError when the
// printer cannot be opened.
std::unique_ptr<ReportPrinterApi> OpenReportPrinter(QPrinter& printer);
using ReportPrinterHook = std::function<std::unique_ptr<ReportPrinterApi>(QPrinter& printer)>;
void SetReportPrinterHook(ReportPrinterHook hook);

// Thrown by CommonPrinterDialog::ShowPrinter when the user cancels while CancelError is set.
class PrinterDialogCancelled : public ReportPrintError {
public:
    PrinterDialogCancelled() : ReportPrintError("the printer dialog was cancelled") {}
};

// The print selection dialog's printer dialog control: it keeps the printer the report prints
// on and the flags of the dialog it shows, for as long as the selection dialog is open.
class CommonPrinterDialog {
public:
    CommonPrinterDialog();
    ~CommonPrinterDialog();
    CommonPrinterDialog(const CommonPrinterDialog&) = delete;
    CommonPrinterDialog& operator=(const CommonPrinterDialog&) = delete;

    // When set, a cancelled dialog throws PrinterDialogCancelled.
    bool CancelError = false;
    // kPrintSetupFlag gives the set-up form; 0 the print form.
    int Flags = 0;

    // The printer of the dialog (made when first asked for).
    QPrinter& Printer();

    // Shows the dialog of the form that Flags gives, over `parent`. Returns false when the
    // user cancels and CancelError is not set.
    bool ShowPrinter(QWidget* parent);

private:
    std::unique_ptr<QPrinter> printer_;
};

}  // namespace meridant
