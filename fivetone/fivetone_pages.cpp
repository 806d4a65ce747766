/*
 * Adds one factory to the page registry; no page exists until it runs, and each run makes a new
 * one.
 */
#include "fivetone/fivetone_pages.h"

#include "fivetone/fivetone_page.h"

namespace meridant {

void RegisterFiveTonePages(
    const std::function<void(const QString&, std::function<QDialog*(QWidget*)>)>& registerPage) {
    registerPage(QStringLiteral("Frm5Tone"),
                 [](QWidget* parent) -> QDialog* { return new Frm5Tone(parent); });
}

}  // namespace meridant
