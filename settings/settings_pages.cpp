/*
 * Supplies the main window's registry with four named factories. Registering constructs no page:
 * each lambda allocates one when it is called, and a Qt parent then deletes it. With a null parent
 * the caller must delete the returned dialog itself.
 */
#include "settings/settings_pages.h"

#include "settings/alarm_page.h"
#include "settings/key_page.h"
#include "settings/option_page.h"
#include "settings/scan_page.h"

namespace meridant {

void RegisterSettingsPages(
    const std::function<void(const QString&, std::function<QDialog*(QWidget*)>)>& registerPage) {
    registerPage(QStringLiteral("FrmOption"),
                 [](QWidget* parent) -> QDialog* { return new FrmOption(parent); });
    registerPage(QStringLiteral("FrmKey"),
                 [](QWidget* parent) -> QDialog* { return new FrmKey(parent); });
    registerPage(QStringLiteral("FrmScan"),
                 [](QWidget* parent) -> QDialog* { return new FrmScan(parent); });
    registerPage(QStringLiteral("FrmAlert"),
                 [](QWidget* parent) -> QDialog* { return new FrmAlert(parent); });
}

}  // namespace meridant
