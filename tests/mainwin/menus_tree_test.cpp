// The page tree, the menus and the toolbar: what exists for each model code and in the
// factory test mode, where each entry leads, and a language switch.
#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QTreeWidget>

#include "main_window_fixture.h"
#include "mainwin/channel_grid.h"
#include "mainwin/grid_host.h"
#include "model/data_files.h"
#include "platform/flex_grid.h"
#include "platform/grid_editors.h"

namespace meridant::test {
namespace {

// Collects the keys of the root's direct children in display order. The root's own key and deeper
// nodes are left out, and a tree without a root gives an empty list, so a comparison fails instead
// of crashing.
QStringList TreeKeys(const frmMain& window) {
    QStringList keys;
    const QTreeWidgetItem* root = window.tvTreeView->topLevelItem(0);
    if (root == nullptr) return keys;
    for (int i = 0; i < root->childCount(); ++i) {
        keys << root->child(i)->data(0, Qt::UserRole).toString();
    }
    return keys;
}

QString NodeText(const frmMain& window, const QString& key) {
    const QTreeWidgetItem* root = window.tvTreeView->topLevelItem(0);
    for (int i = 0; root != nullptr && i < root->childCount(); ++i) {
        if (root->child(i)->data(0, Qt::UserRole).toString() == key) return root->child(i)->text(0);
    }
    return QStringLiteral("<none>");
}

// One run of the parameterised test. `name` becomes part of the GoogleTest case name, so it must
// be unique and hold only letters, digits and underscores; `keys` gives the expected nodes in
// their order.
struct ModelCase {
    const char* name;
    const char* model;
    bool testMode;
    QStringList keys;
};

class TreePerModel : public MainWindowTest, public ::testing::WithParamInterface<ModelCase> {
protected:
    // The flag is cleared here because it is set by hand in the test body. Left on, it would add
    // the N14 node to the tree of a later test.
    void TearDown() override {
        MainWindowTest::TearDown();
        TestModeOn = false;
    }
};

// The model values are set before Window() is called, since the checks expect tree and menus to
// match them without a separate LoadShowByModel call.
TEST_P(TreePerModel, NodesAndMenuItems) {
    const ModelCase& c = GetParam();
    ModelName = QString::fromLatin1(c.model);
    // A caption that differs from every model code shows that the root takes its text from
    // ModelDisplayName and not from ModelName.
    ModelDisplayName = QStringLiteral("SHOWN-NAME");
    TestModeOn = c.testMode;
    frmMain& window = Window();

    ASSERT_EQ(window.tvTreeView->topLevelItemCount(), 1);
    const QTreeWidgetItem* root = window.tvTreeView->topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("SHOWN-NAME"));
    EXPECT_EQ(root->data(0, Qt::UserRole).toString(), QStringLiteral("N0"));
    EXPECT_TRUE(root->isExpanded());
    // The list comparison covers the order too, so a node moved to another place fails just like a
    // missing one.
    EXPECT_EQ(TreeKeys(window), c.keys);

    const bool virovi = ModelName == QLatin1String("VIROVI");
    EXPECT_EQ(window.MnuViewAM->isVisible(), virovi);
    EXPECT_EQ(window.MnuViewMSK->isVisible(), virovi);
    EXPECT_EQ(window.MnuView2Tone->isVisible(), virovi);
    // This entry depends on the test mode alone, unlike the three above, which depend on the model
    // alone.
    EXPECT_EQ(window.mnuTestData->isVisible(), c.testMode);
    EXPECT_DOUBLE_EQ(FmLow, virovi ? 64.0 : 76.0);
    // The channel grid's signalling list: "none", then the kinds of the model.
    const QComboBox* signalling = window.Grids().Channels()->ComboOptSig;
    QStringList kinds;
    for (int i = 0; i < signalling->count(); ++i) kinds << signalling->itemText(i);
    // 5Tone sits at index 3 for VIROVI but at index 2 for the other models, because 2Tone comes
    // before it. A list index therefore says nothing about the kind unless the model is known.
    const QStringList expectedKinds = virovi ? QStringList{"E1206", "DTMF", "2Tone", "5Tone", "MSK"}
                                             : QStringList{"E1206", "DTMF", "5Tone"};
    EXPECT_EQ(kinds, expectedKinds);
    // The switches of the print and help commands are off in every run.
    EXPECT_FALSE(window.mnuFilePrint->isVisible());
    EXPECT_FALSE(window.MnuHelpContent->isVisible());
}

// The keys stand in display order, which is not numeric: N18 follows N4, and N8 and N9 come last.
// VIROVI has the same ten nodes in the same order, with N16 and N17 inserted after N3 and N6
// before N7.
const QStringList kOther = {"N1", "N3", "N4", "N18", "N5", "N7", "N10", "N11", "N8", "N9"};
const QStringList kVirovi = {"N1", "N3", "N16", "N17", "N4", "N18", "N5",
                             "N6", "N7", "N10", "N11", "N8", "N9"};

// VIROVI runs with and without the test mode, which shows that the mode only appends N14 at the
// end. ZIRIRE checks that a model code other than VIROVI gets the common list.
INSTANTIATE_TEST_SUITE_P(
    Models, TreePerModel,
    ::testing::Values(ModelCase{"RIDANT", "RIDANT", false, kOther},
                      ModelCase{"VIROVI", "VIROVI", false, kVirovi},
                      ModelCase{"VIROVI_test_mode", "VIROVI", true, kVirovi + QStringList{"N14"}},
                      ModelCase{"ZIRIRE_test_mode", "ZIRIRE", true, kOther + QStringList{"N14"}}),
    [](const ::testing::TestParamInfo<ModelCase>& info) { return std::string(info.param.name); });

// Works on one window throughout. Going back to RIDANT is the stricter half: the reload has to
// remove N16, N17 and N6 and hide the menu entries again, and nodes added on top of the old ones
// would make the list too long.
TEST_F(MainWindowTest, ModelChangeRebuildsTreeAndMenus) {
    frmMain& window = Window();
    EXPECT_EQ(TreeKeys(window), kOther);
    ModelName = QStringLiteral("VIROVI");
    window.LoadShowByModel();
    EXPECT_EQ(TreeKeys(window), kVirovi);
    EXPECT_TRUE(window.MnuViewAM->isVisible());
    ModelName = QStringLiteral("RIDANT");
    window.LoadShowByModel();
    EXPECT_EQ(TreeKeys(window), kOther);
    EXPECT_FALSE(window.MnuViewMSK->isVisible());
}

// The expected captions are a language letter and a text number: the first menu reads E1000 in
// language 1 and C1000 in language 2. Comparing them checks which text each entry takes. The bar
// is not in numeric order, as E1020 comes after E1040.
TEST_F(MainWindowTest, MenuBarOrderCaptionsAndShortcuts) {
    frmMain& window = Window();
    QStringList titles;
    for (QAction* action : window.menuBar()->actions()) titles << action->text();
    EXPECT_EQ(titles, (QStringList{"E1000", "E1060", "E1010", "E1030", "E1040", "E1020", "E1050"}));

    QStringList fileItems;
    // actions() returns hidden entries too, so this list does not change with visibility.
    // Separators are written as "-" so that their positions are compared as well.
    for (QAction* action : window.mnuFile->actions()) {
        fileItems << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    EXPECT_EQ(fileItems,
              (QStringList{"E1001", "E1002", "E1003", "E1004", "-", "E1005", "-", "E1006"}));

    // Only New, Open and Save have shortcuts.
    for (QAction* action : window.findChildren<QAction*>()) {
        const QString name = action->objectName();
        if (name == QLatin1String("mnuFileNew")) {
            EXPECT_EQ(action->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
        } else if (name == QLatin1String("mnuFileOpen")) {
            EXPECT_EQ(action->shortcut(), QKeySequence(QStringLiteral("Ctrl+O")));
        } else if (name == QLatin1String("mnuFileSave")) {
            EXPECT_EQ(action->shortcut(), QKeySequence(QStringLiteral("Ctrl+S")));
        } else {
            // findChildren searches the whole object tree below the window, so a shortcut on a
            // toolbar button or on an action inside a child widget is caught here too.
            EXPECT_TRUE(action->shortcut().isEmpty()) << name.toStdString();
        }
    }
    EXPECT_TRUE(window.MnuViewToolBar->isChecked());
    EXPECT_TRUE(window.MnuViewStatusBar->isChecked());
}

TEST_F(MainWindowTest, ToolbarButtonsAndTips) {
    frmMain& window = Window();
    QStringList keys;
    QStringList tips;
    for (QAction* action : window.tbToolBar->actions()) {
        if (action->isSeparator()) continue;
        keys << action->objectName();
        tips << action->toolTip();
    }
    EXPECT_EQ(keys, (QStringList{"TNewFile", "TOpenFile", "TSaveFile", "TCommRead", "TCommPort",
                                 "TCommWrite", "TAbout"}));
    // The tips share their text numbers with menu entries; TNewFile, for one, has the text of
    // mnuFileNew. QAction::toolTip() falls back to the action's text when no tip is set, so the
    // empty string for TCommPort means that it has no text to show either.
    EXPECT_EQ(tips, (QStringList{"E1001", "E1002", "E1003", "E1041", "", "E1042", "E1052"}));
}

// SetLanguage has to come before Form_ReLoad, which puts the new texts into the existing window.
// The switch back checks the other direction and leaves language 1 selected, as at the start.
TEST_F(MainWindowTest, LanguageSwitchTranslatesMenusTreeAndTips) {
    frmMain& window = Window();
    EXPECT_EQ(window.DialogFilter(), QStringLiteral("Data File (*.dat)|*.dat"));
    EXPECT_EQ(NodeText(window, QStringLiteral("N4")), QStringLiteral("E5021"));

    SetLanguage(2);
    window.Form_ReLoad();
    EXPECT_EQ(window.mnuFile->title(), QStringLiteral("C1000"));
    EXPECT_EQ(window.mnuFileNew->text(), QStringLiteral("C1001"));
    EXPECT_EQ(window.MnuHelpAbout->text(), QStringLiteral("C1052"));
    EXPECT_EQ(NodeText(window, QStringLiteral("N4")), QStringLiteral("C5021"));
    // N1 and N3 show plain words instead of a numbered text, even in language 2, whereas N4 goes
    // from E5021 to C5021.
    EXPECT_EQ(NodeText(window, QStringLiteral("N1")), QStringLiteral("CH"));
    EXPECT_EQ(NodeText(window, QStringLiteral("N3")), QStringLiteral("Radio"));
    EXPECT_EQ(window.ToolButton(QStringLiteral("TCommRead"))->toolTip(), QStringLiteral("C1041"));
    EXPECT_EQ(window.ToolButton(QStringLiteral("TCommPort"))->toolTip(), QString());
    EXPECT_EQ(window.DialogFilter(), QStringLiteral("数据文件 (*.dat)|*.dat"));

    SetLanguage(1);
    window.Form_ReLoad();
    EXPECT_EQ(window.mnuFile->title(), QStringLiteral("E1000"));
    EXPECT_EQ(window.ToolButton(QStringLiteral("TAbout"))->toolTip(), QStringLiteral("E1052"));
}

// A null page means that the key must open nothing.
struct NodeCase {
    const char* key;
    const char* page;  // the page opened, or "grid<n>"
};

// Calls the click handler directly with a key. N14 opens its page although the tree has that node
// only in the test mode, so the handler goes by the key and not by what the tree shows. The root
// key N0 and the unknown key N99 open nothing.
TEST_F(MainWindowTest, EveryNodeReachesItsPage) {
    ModelName = QStringLiteral("VIROVI");
    frmMain& window = Window();
    const NodeCase cases[] = {
        {"N4", "FrmOption"}, {"N18", "FrmKey"},      {"N5", "FrmDTMF"},  {"N6", "Frm2Tone"},
        {"N7", "Frm5Tone"},  {"N8", "FrmCommuBook"}, {"N10", "FrmScan"}, {"N11", "FrmAlert"},
        {"N17", "FrmMSK"},   {"N14", "FrmTestData"}, {"N0", nullptr},    {"N99", nullptr},
    };
    for (const NodeCase& c : cases) {
        // The record is emptied before each click, so the comparison sees only what this key
        // opened.
        pages_.clear();
        window.tvTreeView_NodeClick(QString::fromLatin1(c.key));
        EXPECT_EQ(pages_, c.page ? QStringList{QString::fromLatin1(c.page)} : QStringList{})
            << c.key;
    }
    // These nodes switch the grid inside the window instead of opening a page: N3 shows grid 2,
    // N16 grid 3 and N1 grid 0. isVisibleTo asks whether the grid would be visible if the window
    // were, so the answer does not depend on the window being on the screen.
    window.tvTreeView_NodeClick(QStringLiteral("N3"));
    EXPECT_EQ(window.ShownGrid(), 2);
    EXPECT_FALSE(window.MSFlexGrid1[0]->isVisibleTo(&window));
    EXPECT_TRUE(window.MSFlexGrid1[2]->isVisibleTo(&window));
    window.tvTreeView_NodeClick(QStringLiteral("N16"));
    EXPECT_EQ(window.ShownGrid(), 3);
    window.tvTreeView_NodeClick(QStringLiteral("N1"));
    EXPECT_EQ(window.ShownGrid(), 0);
    EXPECT_TRUE(window.MSFlexGrid1[0]->isVisibleTo(&window));
    EXPECT_FALSE(window.MSFlexGrid1[1]->isVisibleTo(&window));
}

// Two of these commands are hidden in an ordinary run, mnuFilePrint and, outside the test mode,
// mnuTestData. Triggering them must still open their pages, so visibility is not what guards a
// command.
TEST_F(MainWindowTest, EveryMenuItemReachesItsPage) {
    ModelName = QStringLiteral("VIROVI");
    frmMain& window = Window();
    const std::pair<QAction*, const char*> cases[] = {
        {window.MnuModelInfo, "FrmModel"},      {window.MnuViewSetMode, "FrmOption"},
        {window.MnuViewSetKey, "FrmKey"},       {window.MnuViewMSK, "FrmMSK"},
        {window.MnuViewDTMF, "FrmDTMF"},        {window.MnuView2Tone, "Frm2Tone"},
        {window.MnuView5Tone, "Frm5Tone"},      {window.MnuViewScan, "FrmScan"},
        {window.MnuViewAlert, "FrmAlert"},      {window.MnuCommBook, "FrmCommuBook"},
        {window.mnuTestData, "FrmTestData"},    {window.MnuCHBatch, "FrmCHBatch"},
        {window.MnuSetCom, "FrmComSet"},        {window.MnuSetLanguage, "FrmLanguage"},
        {window.MnuProPassWord, "FrmPassWord"}, {window.mnuFilePrint, "FrmPrintList"},
    };
    for (const auto& [action, page] : cases) {
        pages_.clear();
        action->trigger();
        EXPECT_EQ(pages_, QStringList{QString::fromLatin1(page)})
            << action->objectName().toStdString();
    }
    // Each of the three commands asks for a different grid than the one before, so none can pass
    // just because its grid was already shown.
    window.MnuViewRadio->trigger();
    EXPECT_EQ(window.ShownGrid(), 2);
    window.MnuViewAM->trigger();
    EXPECT_EQ(window.ShownGrid(), 3);
    window.mnuEditCH->trigger();
    EXPECT_EQ(window.ShownGrid(), 0);
    // About opens over the main window.
    window.MnuHelpAbout->trigger();
    // About is recorded in modals_ and not in pages_. The list is not cleared in this test, so the
    // comparison also shows that the commands above added nothing to it.
    EXPECT_EQ(modals_, QStringList{"frmAbout"});
}

TEST_F(MainWindowTest, EditChannelOpensTheEditorOfTheCurrentCell) {
    frmMain& window = Window();
    // Starting from grid 2 makes the command do both steps: go back to the channel grid and open
    // the editor there.
    window.ShowGridType(2);
    // Right after loading, the current cell is the receive frequency of channel "0".
    window.mnuEditCH->trigger();
    EXPECT_EQ(window.ShownGrid(), 0);
    EXPECT_TRUE(window.Grids().Channels()->TextFreRx->isVisibleTo(&window));
}

// Uses no fixture, so it empties the page registry itself at the start and at the end.
TEST(PageService, RegisteredPagesOpenModallyOthersDoNothing) {
    ClearPages();
    int built = 0;
    QStringList shown;
    // The hook stands in for the modal run, so no dialog waits for input, and its return value
    // comes back as the result of OpenPage. The 7 is an arbitrary value that shows this path.
    SetModalHook([&shown](QDialog* dialog) {
        shown << dialog->objectName();
        return 7;
    });
    RegisterPage(QStringLiteral("FrmScan"), [&built](QWidget* parent) {
        ++built;
        auto* page = new QDialog(parent);
        page->setObjectName(QStringLiteral("FrmScan"));
        return page;
    });
    EXPECT_EQ(OpenPage(QStringLiteral("FrmScan")), 7);
    // FrmKey has no builder yet, so the result is -1 and the hook is not called; the final `shown`
    // list has FrmKey once, from the later opening.
    EXPECT_EQ(OpenPage(QStringLiteral("FrmKey")), -1);
    // A page that deletes itself on closing is not deleted twice.
    RegisterPage(QStringLiteral("FrmKey"), [](QWidget* parent) {
        auto* page = new QDialog(parent);
        page->setObjectName(QStringLiteral("FrmKey"));
        page->setAttribute(Qt::WA_DeleteOnClose);
        return page;
    });
    SetModalHook([&shown](QDialog* dialog) {
        shown << dialog->objectName();
        // Closing a page with WA_DeleteOnClose makes Qt schedule its deletion, so by the time
        // OpenPage continues, the dialog already has someone to delete it.
        dialog->close();
        return 0;
    });
    EXPECT_EQ(OpenPage(QStringLiteral("FrmKey")), 0);
    EXPECT_EQ(built, 1);
    EXPECT_EQ(shown, (QStringList{"FrmScan", "FrmKey"}));
    // The hook and the FrmScan builder hold references to the local variables `shown` and `built`,
    // so both must be dropped before the test returns.
    SetModalHook({});
    ClearPages();
}

}  // namespace
}  // namespace meridant::test
