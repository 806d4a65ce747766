#pragma once
// Registration of the 5-tone pages that the main window opens by name.
#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace meridant {

// Registers "Frm5Tone" through `registerPage` (the main window's page registry): the factory
// builds the page, loaded and not yet shown, with the given parent.
void RegisterFiveTonePages(
    const std::function<void(const QString&, std::function<QDialog*(QWidget*)>)>& registerPage);

}  // namespace meridant
