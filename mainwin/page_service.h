#pragma once
// Opening the program's pages by name. The main window's menus, toolbar, page tree and grids
// reach every page through this registry; the subsystems that build the pages register a
// factory for each of them at start-up. A page whose name is not registered does nothing.
//
// Page names: "FrmCHEdit", "FrmCHBatch", "Frm5Tone", "FrmDTMF", "Frm2Tone", "FrmMSK",
// "FrmCommuBook", "FrmOption", "FrmKey", "FrmScan", "FrmAlert", "FrmPrintList",
// "FrmTestData", "FrmComSet", "FrmLanguage", "FrmModel", "FrmPassWord".
#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace meridant {

// Builds a page, not yet shown, with `parent` as its parent window. The page is shown modally
// and deleted once it has closed.
using PageFactory = std::function<QDialog*(QWidget* parent)>;

// Registers (or replaces) the factory of a page.
void RegisterPage(const QString& name, PageFactory factory);
// Registers the factory only when the page has none yet.
void RegisterPageIfMissing(const QString& name, PageFactory factory);
bool IsPageRegistered(const QString& name);
// Forgets every registered page (tests).
void ClearPages();

// Builds the named page, shows it modally over the main window (RunModal) and deletes it.
// Returns the dialog's result, or -1 when no page of that name is registered (nothing is done).
int OpenPage(const QString& name);

// A hook that runs in place of OpenPage (tests record the pages opened); it returns what
// OpenPage returns. An empty hook restores the registry.
using PageOpenHook = std::function<int(const QString& name)>;
void SetPageOpenHook(PageOpenHook hook);

}  // namespace meridant
