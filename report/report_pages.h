#pragma once
// Registration of the print selection dialog with the main window's page registry. The main
// window links after this library, so it hands its registration function in.
#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace meridant {

// Registers "FrmPrintList" through `registerPage`: the factory builds the dialog, loaded and
// not yet shown, with the given parent.
void RegisterReportPages(
    const std::function<void(const QString&, std::function<QDialog*(QWidget*)>)>& registerPage);

}  // namespace meridant
