#pragma once
// Registration of the function settings pages that the main window opens by name.
#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace meridant {

// Registers "FrmOption", "FrmKey", "FrmScan" and "FrmAlert" through `registerPage` (the main
// window's page registry): each factory builds its page, loaded and not yet shown, with the
// given parent.
void RegisterSettingsPages(
    const std::function<void(const QString&, std::function<QDialog*(QWidget*)>)>& registerPage);

}  // namespace meridant
