#pragma once
// Opening the program's pages by name. The main window's menus, toolbar, page tree and grids
// reach every page through this registry. The program's page table (ProgramPage rows, one for
// each page) gives each page its name, the factory that builds it and where the main window
// offers it: start-up installs the table and registers its factories. A page whose name is not
// registered does nothing.
#include <QString>
#include <functional>
#include <vector>

class QAction;
class QDialog;
class QWidget;

namespace meridant {

class frmMain;

// The names of the pages: each is the object name of the page's window.
inline constexpr char kFrmCHEdit[] = "FrmCHEdit";
inline constexpr char kFrmCHBatch[] = "FrmCHBatch";
inline constexpr char kFrm5Tone[] = "Frm5Tone";
inline constexpr char kFrmDTMF[] = "FrmDTMF";
inline constexpr char kFrm2Tone[] = "Frm2Tone";
inline constexpr char kFrmMSK[] = "FrmMSK";
inline constexpr char kFrmCommuBook[] = "FrmCommuBook";
inline constexpr char kFrmOption[] = "FrmOption";
inline constexpr char kFrmKey[] = "FrmKey";
inline constexpr char kFrmScan[] = "FrmScan";
inline constexpr char kFrmAlert[] = "FrmAlert";
inline constexpr char kFrmEMG[] = "FrmEMG";
inline constexpr char kFrmPrintList[] = "FrmPrintList";
inline constexpr char kFrmTestData[] = "FrmTestData";
inline constexpr char kFrmComSet[] = "FrmComSet";
inline constexpr char kFrmLanguage[] = "FrmLanguage";
inline constexpr char kFrmModel[] = "FrmModel";
inline constexpr char kFrmPassWord[] = "FrmPassWord";

// Builds a page, not yet shown, with `parent` as its parent window. The page is shown modally
// and deleted once it has closed.
using PageFactory = std::function<QDialog*(QWidget* parent)>;

// When the page tree shows a page's node.
enum class NodeShown {
    kAlways,
    kSisterModel,  // while the model code is VIROVI
    kTestMode,     // in the factory test-data mode
};

// One page of the program: its name and factory, and where the main window offers it.
struct ProgramPage {
    const char* name = nullptr;
    PageFactory factory;
    // Its node in the main window's page tree (none when the key is nullptr): the key, the
    // caption's language text and when it is shown. The pages' nodes follow the grids' nodes
    // in the order of the table.
    const char* treeKey = nullptr;
    int treeText = 0;
    NodeShown treeShown = NodeShown::kAlways;
    // What a click on the node runs in place of opening the page (nullptr: the page opens).
    void (frmMain::*treeCommand)() = nullptr;
    // The main window's menu item that opens the page (nullptr: none).
    QAction* frmMain::*menuItem = nullptr;
};

// The program's page table; empty until start-up installs it.
void SetProgramPages(std::vector<ProgramPage> pages);
const std::vector<ProgramPage>& ProgramPages();
// Registers the factory of every page of the table that has none yet.
void RegisterProgramPages();

// Registers (or replaces) the factory of a page.
void RegisterPage(const QString& name, PageFactory factory);
// Registers the factory only when the page has none yet.
void RegisterPageIfMissing(const QString& name, PageFactory factory);
bool IsPageRegistered(const QString& name);
// Forgets every registered page (tests); the page table stays.
void ClearPages();

// Builds the named page, shows it modally over the main window (RunModal) and deletes it.
// Returns the dialog's result, or -1 when no page of that name is registered (nothing is done).
int OpenPage(const QString& name);

// A hook that runs in place of OpenPage (tests record the pages opened); it returns what
// OpenPage returns. An empty hook restores the registry.
using PageOpenHook = std::function<int(const QString& name)>;
void SetPageOpenHook(PageOpenHook hook);

}  // namespace meridant
