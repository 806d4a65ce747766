/*
 * Ties the name of each program page to the function that builds it and to the places in the main
 * window from which it is reached. The table holds no page objects, only factories and member
 * pointers into frmMain, so building it creates no dialog. Start-up calls InstallProgramPages
 * before it creates the main window, and pages are later opened by name.
 */
#include "app/program_pages.h"

#include "channels/batch_dialog.h"
#include "channels/channel_dialog.h"
#include "fivetone/fivetone_page.h"
#include "link/dialogs/com_set_dialog.h"
#include "link/dialogs/factory_test_data_page.h"
#include "link/dialogs/password_dialog.h"
#include "mainwin/language_dialog.h"
#include "mainwin/main_window.h"
#include "mainwin/model_dialog.h"
#include "report/print_list_dialog.h"
#include "settings/alarm_page.h"
#include "settings/key_page.h"
#include "settings/option_page.h"
#include "settings/radio_info_page.h"
#include "settings/scan_page.h"
#include "signalling/comm_book_page.h"
#include "signalling/dtmf_page.h"
#include "signalling/msk_page.h"
#include "signalling/two_tone_page.h"

namespace meridant {

namespace {

// Builds page P with the given parent.
template <typename P>
QDialog* Build(QWidget* parent) {
    // P must derive from QDialog and be constructible from a QWidget pointer, otherwise the row
    // that names it does not compile. Each call makes a new page.
    return new P(parent);
}

}  // namespace

// Returns a reference to a function-local static, so it stays valid until the program ends and
// repeated calls give the same rows. Row order carries meaning and does not follow the key
// numbers: N17 stands before N4, so sorting by treeKey would reorder the nodes.
const std::vector<ProgramPage>& ProgramPageTable() {
    using enum NodeShown;
    // Filled once, on the first call. Designated initializers must keep the order in which
    // ProgramPage declares its fields, and a field left out takes its default: the kFrmCHEdit row
    // gives only a name and a factory.
    static const std::vector<ProgramPage> table = {
        {.name = kFrmMSK,
         .factory = Build<FrmMSK>,
         .treeKey = "N17",
         .treeText = 7500,
         .treeShown = kSisterModel,
         .menuItem = &frmMain::MnuViewMSK},
        {.name = kFrmOption,
         .factory = Build<FrmOption>,
         .treeKey = "N4",
         .treeText = 5021,
         .menuItem = &frmMain::MnuViewSetMode},
        {.name = kFrmKey,
         .factory = Build<FrmKey>,
         .treeKey = "N18",
         .treeText = 2500,
         .menuItem = &frmMain::MnuViewSetKey},
        {.name = kFrmDTMF,
         .factory = Build<FrmDTMF>,
         .treeKey = "N5",
         .treeText = 5023,
         .menuItem = &frmMain::MnuViewDTMF},
        {.name = kFrm2Tone,
         .factory = Build<Frm2Tone>,
         .treeKey = "N6",
         .treeText = 5024,
         .treeShown = kSisterModel,
         .menuItem = &frmMain::MnuView2Tone},
        {.name = kFrm5Tone,
         .factory = Build<Frm5Tone>,
         .treeKey = "N7",
         .treeText = 5025,
         .menuItem = &frmMain::MnuView5Tone},
        {.name = kFrmScan,
         .factory = Build<FrmScan>,
         .treeKey = "N10",
         .treeText = 2400,
         .menuItem = &frmMain::MnuViewScan},
        {.name = kFrmAlert,
         .factory = Build<FrmAlert>,
         .treeKey = "N11",
         .treeText = 2600,
         .menuItem = &frmMain::MnuViewAlert},
        {.name = kFrmCommuBook,
         .factory = Build<FrmCommuBook>,
         .treeKey = "N8",
         .treeText = 5804,
         .menuItem = &frmMain::MnuCommBook},
        // The radio-information page opens once a radio-information read has ended.
        {.name = kFrmEMG,
         .factory = Build<FrmEMG>,
         .treeKey = "N9",
         .treeText = 5028,
         .treeCommand = &frmMain::MnuEMg_Click},
        {.name = kFrmTestData,
         .factory = Build<FrmTestData>,
         .treeKey = "N14",
         .treeText = 8000,
         .treeShown = kTestMode,
         .menuItem = &frmMain::mnuTestData},
        // Pages without a node: the channel grid opens the channel dialog; the other pages
        // have commands of their own.
        {.name = kFrmCHEdit, .factory = Build<FrmCHEdit>},
        {.name = kFrmCHBatch, .factory = Build<FrmCHBatch>, .menuItem = &frmMain::MnuCHBatch},
        {.name = kFrmPrintList, .factory = Build<FrmPrintList>},
        {.name = kFrmComSet, .factory = Build<FrmComSet>},
        {.name = kFrmLanguage, .factory = Build<FrmLanguage>},
        {.name = kFrmModel, .factory = Build<FrmModel>},
        {.name = kFrmPassWord, .factory = Build<FrmPassWord>},
    };
    return table;
}

// The order matters: the registration takes no argument and works from the table installed just
// before it.
void InstallProgramPages() {
    SetProgramPages(ProgramPageTable());
    RegisterProgramPages();
}

}  // namespace meridant
