/*
 * Gives the caller's registration function a page name and a dialog factory; an empty function
 * registers nothing.
 */
#include "report/report_pages.h"

#include "report/print_list_dialog.h"

namespace meridant {

void RegisterReportPages(
    const std::function<void(const QString&, std::function<QDialog*(QWidget*)>)>& registerPage) {
    if (!registerPage) return;
    // With a null parent, the factory's caller must delete the dialog.
    registerPage(QStringLiteral("FrmPrintList"),
                 [](QWidget* parent) -> QDialog* { return new FrmPrintList(parent); });
}

}  // namespace meridant
