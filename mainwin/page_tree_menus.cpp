// The main window's menus, toolbar and page tree, and the commands that open a page.
#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>

#include "link/exchange/exchange_end.h"
#include "mainwin/about_dialog.h"
#include "mainwin/grid_host.h"
#include "mainwin/main_window.h"
#include "mainwin/page_service.h"
#include "model/language.h"
#include "model/message_tables.h"
#include "model/program_settings.h"
#include "model/window_translation.h"
#include "platform/modal_service.h"
#include "platform/numbers.h"

namespace meridant {

namespace {

const QString kVirovi = QStringLiteral("VIROVI");

// The nodes of the grids, which come first in the page tree; the grid type each one shows.
struct GridNode {
    // Stored in the tree item and compared on a click. The grid nodes are searched before the page
    // table, so a table row that reused one of these keys would never be reached.
    const char* key;
    int textNumber;  // 0: the fixed text
    const char* fixedText;
    bool viroviOnly;
    // The argument for ShowGridType: 0, 2 or 3, as grid 1 is never shown.
    int gridType;
};
// Each row has either a text number or a fixed text. A row with text number 0 needs a fixed text,
// since LoadShowTree then reads that pointer.
const GridNode kGridNodes[] = {
    {"N1", 0, "CH", false, 0},
    {"N3", 0, "Radio", false, 2},
    {"N16", 3400, nullptr, true, 3},
};

// A menu item: its caption is language text `textNumber`.
QAction* AddItem(QMenu* menu, const char* name, int textNumber,
                 const QKeySequence& shortcut = QKeySequence()) {
    auto* action = new QAction(IntText(textNumber), menu);
    action->setObjectName(QString::fromLatin1(name));
    // The number stays with the action because the caption alone does not tell which language text
    // it came from.
    action->setProperty(kTagProperty, textNumber);
    if (!shortcut.isEmpty()) {
        action->setShortcut(shortcut);
        // The keys work while the menu's window is the active one, so they do not fire from
        // another active window.
        action->setShortcutContext(Qt::WindowShortcut);
    }
    menu->addAction(action);
    return action;
}

QAction* AddSeparator(QMenu* menu, const char* name) {
    QAction* separator = menu->addSeparator();
    separator->setObjectName(QString::fromLatin1(name));
    return separator;
}

QMenu* AddMenu(QMenuBar* bar, const char* name, int textNumber) {
    auto* menu = new QMenu(IntText(textNumber), bar);
    menu->setObjectName(QString::fromLatin1(name));
    menu->setProperty(kTagProperty, textNumber);
    bar->addMenu(menu);
    return menu;
}

// A small picture for the toolbar buttons that have no standard one: a radio with an arrow
// into it (read) or out of it (write), or a plug (serial port).
QIcon DrawnIcon(const QString& kind) {
    QPixmap pixmap(24, 24);
    // A new pixmap has undefined content, so it must be cleared before anything is painted.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor body(40, 60, 90);
    // Any kind other than "read" gets the second colour; "port" returns before the arrow colour is
    // used.
    const QColor arrow(kind == QLatin1String("read") ? QColor(20, 140, 40) : QColor(200, 60, 30));
    if (kind == QLatin1String("port")) {
        painter.setPen(QPen(body, 2));
        painter.setBrush(QColor(200, 200, 210));
        painter.drawRoundedRect(QRectF(4, 7, 16, 10), 2, 2);
        painter.setBrush(body);
        // The dots stand at x = 8, 12 and 16, centred in the 16-wide body that starts at x = 4.
        for (int i = 0; i < 3; ++i) painter.drawEllipse(QPointF(8 + 4 * i, 12), 1.2, 1.2);
        painter.drawLine(QPointF(12, 17), QPointF(12, 22));
        return QIcon(pixmap);
    }
    // The radio: a body with an antenna.
    painter.setPen(Qt::NoPen);
    painter.setBrush(body);
    painter.drawRoundedRect(QRectF(3, 7, 9, 15), 2, 2);
    painter.drawRect(QRectF(5, 1, 2, 7));
    painter.setBrush(QColor(180, 220, 240));
    painter.drawRect(QRectF(5, 9, 5, 4));
    // The arrow between the radio and the computer side.
    painter.setBrush(arrow);
    QPolygonF head;
    // The radio body covers x = 3 to 12. For "read" the shaft runs from 13 to 19 with the tip at
    // 23, pointing away from the body; otherwise the shaft runs from 17 to 23 with the tip at 13,
    // pointing at it.
    if (kind == QLatin1String("read")) {
        painter.drawRect(QRectF(13, 13, 6, 3));
        head << QPointF(19, 10) << QPointF(23, 14.5) << QPointF(19, 19);
    } else {
        painter.drawRect(QRectF(17, 13, 6, 3));
        head << QPointF(17, 10) << QPointF(13, 14.5) << QPointF(17, 19);
    }
    painter.drawPolygon(head);
    return QIcon(pixmap);
}

}  // namespace

// Creates all the items first and connects them afterwards, because the command list and the page
// table both refer to the item members, which are null until then. An item that is not connected
// by name here, such as MnuViewScan, does nothing unless a row of the page table names it as its
// menuItem.
void frmMain::BuildMenus() {
    QMenuBar* bar = menuBar();
    bar->setObjectName(QStringLiteral("MenuBar"));

    mnuFile = AddMenu(bar, "mnuFile", 1000);
    mnuFileNew = AddItem(mnuFile, "mnuFileNew", 1001, QKeySequence(Qt::CTRL | Qt::Key_N));
    mnuFileOpen = AddItem(mnuFile, "mnuFileOpen", 1002, QKeySequence(Qt::CTRL | Qt::Key_O));
    mnuFileSave = AddItem(mnuFile, "mnuFileSave", 1003, QKeySequence(Qt::CTRL | Qt::Key_S));
    mnuFileSaveAs = AddItem(mnuFile, "mnuFileSaveAs", 1004);
    mnuFileBar0 = AddSeparator(mnuFile, "mnuFileBar0");
    mnuFilePrint = AddItem(mnuFile, "mnuFilePrint", 1005);
    mnuFileBar1 = AddSeparator(mnuFile, "mnuFileBar1");
    mnuFileExit = AddItem(mnuFile, "mnuFileExit", 1006);

    MnuModel = AddMenu(bar, "MnuModel", 1060);
    MnuModelInfo = AddItem(MnuModel, "MnuModelInfo", 1061);

    mnuEdit = AddMenu(bar, "mnuEdit", 1010);
    mnuEditCH = AddItem(mnuEdit, "mnuEditCH", 1011);
    MnuViewSetMode = AddItem(mnuEdit, "MnuViewSetMode", 1021);
    MnuViewSetKey = AddItem(mnuEdit, "MnuViewSetKey", 2501);
    MnuViewRadio = AddItem(mnuEdit, "MnuViewRadio", 1022);
    MnuViewAM = AddItem(mnuEdit, "MnuViewAM", 3401);
    MnuViewMSK = AddItem(mnuEdit, "MnuViewMSK", 7501);
    MnuViewDTMF = AddItem(mnuEdit, "MnuViewDTMF", 1023);
    MnuView2Tone = AddItem(mnuEdit, "MnuView2Tone", 1024);
    MnuView5Tone = AddItem(mnuEdit, "MnuView5Tone", 1025);
    MnuViewScan = AddItem(mnuEdit, "MnuViewScan", 2401);
    MnuViewAlert = AddItem(mnuEdit, "MnuViewAlert", 2601);
    MnuCommBook = AddItem(mnuEdit, "MnuCommBook", 1804);
    MnuEMg = AddItem(mnuEdit, "MnuEMg", 1028);
    mnuTestData = AddItem(mnuEdit, "mnuTestData", 8001);
    mnuEditBar0 = AddSeparator(mnuEdit, "mnuEditBar0");
    MnuCHBatch = AddItem(mnuEdit, "MnuCHBatch", 1029);

    MnuSet = AddMenu(bar, "MnuSet", 1030);
    MnuSetCom = AddItem(MnuSet, "MnuSetCom", 1031);
    MnuSetLanguage = AddItem(MnuSet, "MnuSetLanguage", 1032);
    MnuSetInit = AddItem(MnuSet, "MnuSetInit", 1033);

    mnuPro = AddMenu(bar, "mnuPro", 1040);
    mnuProRead = AddItem(mnuPro, "mnuProRead", 1041);
    MnuProWrite = AddItem(mnuPro, "MnuProWrite", 1042);
    MnuProPassWord = AddItem(mnuPro, "MnuProPassWord", 1043);

    MnuView = AddMenu(bar, "MnuView", 1020);
    MnuViewToolBar = AddItem(MnuView, "MnuViewToolBar", 1026);
    MnuViewToolBar->setCheckable(true);
    MnuViewStatusBar = AddItem(MnuView, "MnuViewStatusBar", 1027);
    MnuViewStatusBar->setCheckable(true);

    MnuHelp = AddMenu(bar, "MnuHelp", 1050);
    MnuHelpContent = AddItem(MnuHelp, "MnuHelpContent", 1051);
    MnuHelpAbout = AddItem(MnuHelp, "MnuHelpAbout", 1052);

    // Each item runs its command once the grid editors are committed.
    const std::pair<QAction*, void (frmMain::*)()> commands[] = {
        {mnuFileNew, &frmMain::mnuFileNew_Click},
        {mnuFileOpen, &frmMain::mnuFileOpen_Click},
        {mnuFileSave, &frmMain::mnuFileSave_Click},
        {mnuFileSaveAs, &frmMain::mnuFileSaveAs_Click},
        {mnuFilePrint, &frmMain::mnuFilePrint_Click},
        {mnuFileExit, &frmMain::mnuFileExit_Click},
        {MnuModelInfo, &frmMain::MnuModelInfo_Click},
        {mnuEditCH, &frmMain::mnuEditCH_Click},
        {MnuEMg, &frmMain::MnuEMg_Click},
        {MnuSetCom, &frmMain::MnuSetCom_Click},
        {MnuSetLanguage, &frmMain::MnuSetLanguage_Click},
        {MnuSetInit, &frmMain::MnuSetInit_Click},
        {mnuProRead, &frmMain::mnuProRead_Click},
        {MnuProWrite, &frmMain::MnuProWrite_Click},
        {MnuProPassWord, &frmMain::MnuProPassWord_Click},
        {MnuHelpContent, &frmMain::MnuHelpContent_Click},
        {MnuHelpAbout, &frmMain::MnuHelpAbout_Click},
    };
    // The handler is captured by an initialiser because C++17 does not let a lambda capture a
    // structured binding directly. The copy also outlives the local array.
    for (const auto& [action, handler] : commands) {
        connect(action, &QAction::triggered, this,
                [this, handler = handler] { RunCommand([this, handler] { (this->*handler)(); }); });
    }
    // The pages of the page table: each registered, and opened by its menu item.
    RegisterProgramPages();
    // The table has to be installed before the window is built: rows added later get no menu
    // connection, although LoadShowTree reads the table afresh each time. A row that names an item
    // from the command list above would make one click run both actions.
    for (const ProgramPage& page : ProgramPages()) {
        if (page.menuItem == nullptr) continue;
        // The lambda keeps its own copy of the name and so does not depend on the table row
        // staying in place.
        const QString name = QString::fromLatin1(page.name);
        connect(this->*page.menuItem, &QAction::triggered, this,
                [this, name] { RunCommand([this, name] { OpenPageCommand(name); }); });
    }
    // The radio-information page, shown at the end of a radio-information read.
    SetRadioInfoPageService([] { OpenPage(kFrmEMG); });
    connect(MnuViewRadio, &QAction::triggered, this,
            [this] { RunCommand([this] { ShowGridType(2); }); });
    connect(MnuViewAM, &QAction::triggered, this,
            [this] { RunCommand([this] { ShowGridType(3); }); });
    // The check mark is inverted by the handler itself.
    MnuViewToolBar->setAutoRepeat(false);
    // Qt flips a checkable action before it emits triggered, so the flip is undone first and the
    // handler sees the state from before the click. With the bar's item checked, the click
    // unchecks it, the next line checks it again, and the handler's own inversion leaves it
    // unchecked. Calling setChecked does not emit triggered, so this does not loop.
    connect(MnuViewToolBar, &QAction::triggered, this, [this](bool) {
        MnuViewToolBar->setChecked(!MnuViewToolBar->isChecked());
        RunCommand([this] { MnuViewToolBar_Click(); });
    });
    // Undoes Qt's flip in the same way; without that the handler's inversion would cancel the
    // user's click.
    connect(MnuViewStatusBar, &QAction::triggered, this, [this](bool) {
        MnuViewStatusBar->setChecked(!MnuViewStatusBar->isChecked());
        RunCommand([this] { MnuViewStatusBar_Click(); });
    });
}

void frmMain::BuildToolBar() {
    tbToolBar = new QToolBar(this);
    tbToolBar->setObjectName(QStringLiteral("tbToolBar"));
    tbToolBar->setMovable(false);
    tbToolBar->setFloatable(false);
    tbToolBar->setIconSize(QSize(24, 24));
    // QMainWindow offers a popup of its own that shows and hides tool bars. Hiding this action
    // takes the bar off that popup, and the policy on the next line stops a right click on the bar
    // from being passed on to the window.
    tbToolBar->toggleViewAction()->setVisible(false);
    tbToolBar->setContextMenuPolicy(Qt::PreventContextMenu);
    addToolBar(Qt::TopToolBarArea, tbToolBar);

    QStyle* style = QApplication::style();
    struct Button {
        const char* key;
        int tipNumber;  // 0: no tool tip
        QIcon icon;
    };
    // A key serves as the action's object name, as the argument of ToolButton and as the value
    // tested in tbToolBar_ButtonClick, so a new button needs a branch there as well. The tips
    // reuse the text numbers of the matching menu items, such as 1001 for mnuFileNew.
    const Button buttons[] = {
        {"TNewFile", 1001, style->standardIcon(QStyle::SP_FileIcon)},
        {"TOpenFile", 1002, style->standardIcon(QStyle::SP_DialogOpenButton)},
        {"TSaveFile", 1003, style->standardIcon(QStyle::SP_DialogSaveButton)},
        {"TCommRead", 1041, DrawnIcon(QStringLiteral("read"))},
        {"TCommPort", 0, DrawnIcon(QStringLiteral("port"))},
        {"TCommWrite", 1042, DrawnIcon(QStringLiteral("write"))},
        {"TAbout", 1052, style->standardIcon(QStyle::SP_MessageBoxInformation)},
    };
    for (const Button& button : buttons) {
        // The text stays empty so that a button without a tip shows none.
        auto* action = new QAction(button.icon, QString(), tbToolBar);
        const QString key = QString::fromLatin1(button.key);
        action->setObjectName(key);
        if (button.tipNumber > 0) {
            // Keeps the tip's text number under a property separate from the caption's, as these
            // buttons have a tip but no caption.
            action->setProperty(kToolTipTagProperty, button.tipNumber);
            action->setToolTip(IntText(button.tipNumber));
        }
        tbToolBar->addAction(action);
        // Divides the seven buttons into groups of three, three and one.
        if (key == QLatin1String("TSaveFile") || key == QLatin1String("TCommWrite")) {
            tbToolBar->addSeparator();
        }
        connect(action, &QAction::triggered, this,
                [this, key] { RunCommand([this, key] { tbToolBar_ButtonClick(key); }); });
    }
}

// Looks the button up by the object name BuildToolBar gave it, and returns nullptr for an unknown
// key. The tool bar must already exist.
QAction* frmMain::ToolButton(const QString& key) const {
    for (QAction* action : tbToolBar->actions()) {
        if (action->objectName() == key) return action;
    }
    return nullptr;
}

// A shortcut such as Ctrl+S does not take the focus from an open grid editor, so the typed value
// has to be committed here before the command reads the data. New items and buttons should be
// connected through this method, as tbToolBar_ButtonClick does not commit by itself.
void frmMain::RunCommand(const std::function<void()>& command) {
    CommitGridEditors();
    command();
}

// Drops the page's result, so an unregistered name, for which OpenPage returns -1, passes
// silently.
void frmMain::OpenPageCommand(const QString& pageName) { OpenPage(pageName); }

// Calls the same methods as the menu items, so a button and its item cannot drift apart. An
// unknown key does nothing.
void frmMain::tbToolBar_ButtonClick(const QString& key) {
    if (key == QLatin1String("TNewFile")) {
        mnuFileNew_Click();
    } else if (key == QLatin1String("TOpenFile")) {
        mnuFileOpen_Click();
    } else if (key == QLatin1String("TSaveFile")) {
        mnuFileSave_Click();
    } else if (key == QLatin1String("TCommRead")) {
        mnuProRead_Click();
    } else if (key == QLatin1String("TCommPort")) {
        MnuSetCom_Click();
    } else if (key == QLatin1String("TCommWrite")) {
        MnuProWrite_Click();
    } else if (key == QLatin1String("TAbout")) {
        MnuHelpAbout_Click();
    }
}

// Rebuilds the tree from nothing, so it has to run again whenever the model, the language or the
// test mode changes what the nodes show.
void frmMain::LoadShowTree() {
    dlgFilter_ = CurrentMsg(MsgTables.DataFileText) + QStringLiteral(" (*.dat)|*.dat");

    // Deletes the old items, so no pointer to a tree item may be kept across this call.
    tvTreeView->clear();
    auto* root = new QTreeWidgetItem(tvTreeView, QStringList{ModelDisplayName});
    // The root's key matches no grid node, so a click on it goes on to the page table and does
    // nothing unless a row there uses that key.
    root->setData(0, Qt::UserRole, QStringLiteral("N0"));

    const bool viroviModel = ModelName == kVirovi;
    // Each node is appended under the root, so the order of the calls is the order on the screen.
    const auto addNode = [root](const char* key, const QString& text) {
        auto* item = new QTreeWidgetItem(root, QStringList{text});
        item->setData(0, Qt::UserRole, QString::fromLatin1(key));
    };
    for (const GridNode& node : kGridNodes) {
        // With the model code VIROVI all three grid nodes appear; with another code the tree has
        // just N1 and N3 before the pages.
        if (node.viroviOnly && !viroviModel) continue;
        addNode(node.key, node.textNumber > 0 ? LangText(node.textNumber)
                                              : QString::fromLatin1(node.fixedText));
    }
    for (const ProgramPage& page : ProgramPages()) {
        if (page.treeKey == nullptr) continue;
        if (page.treeShown == NodeShown::kSisterModel && !viroviModel) continue;
        if (page.treeShown == NodeShown::kTestMode && !TestModeIsOn()) continue;
        addNode(page.treeKey, LangText(page.treeText));
    }
    root->setExpanded(true);
    // Leaves no node marked as current after a rebuild.
    tvTreeView->setCurrentItem(nullptr);
}

// The first match wins, grids before pages, and an unknown key does nothing. The model and
// test-mode conditions are applied when the tree is built and are not checked again here: the key
// N16 shows grid 3 under any model.
void frmMain::tvTreeView_NodeClick(const QString& key) {
    for (const GridNode& node : kGridNodes) {
        if (key == QLatin1String(node.key)) {
            ShowGridType(node.gridType);
            return;
        }
    }
    for (const ProgramPage& page : ProgramPages()) {
        // The null test has to come first, since rows without a tree node have no key to compare.
        if (page.treeKey == nullptr || key != QLatin1String(page.treeKey)) continue;
        // A row with a command of its own runs that method in place of opening its page, so any
        // checks made there also apply to a click in the tree.
        if (page.treeCommand != nullptr) {
            (this->*page.treeCommand)();
        } else {
            OpenPage(QString::fromLatin1(page.name));
        }
        return;
    }
}

void frmMain::mnuEditCH_Click() {
    // The item can be chosen while the FM or AM list is showing, so the channel grid is brought up
    // before editing starts.
    ShowGridType(0);
    grids_->EditCurrentCell();
}

// Like the four short commands below, this goes through the registry by name, so a test hook sees
// the call and the factory can be replaced.
void frmMain::mnuFilePrint_Click() { OpenPage(kFrmPrintList); }

void frmMain::MnuModelInfo_Click() { OpenPage(kFrmModel); }

void frmMain::MnuSetCom_Click() { OpenPage(kFrmComSet); }

void frmMain::MnuSetLanguage_Click() { OpenPage(kFrmLanguage); }

void frmMain::MnuProPassWord_Click() { OpenPage(kFrmPassWord); }

void frmMain::MnuHelpAbout_Click() {
    // This dialog bypasses the registry and the page hook. It lives on the stack until RunModal
    // returns, so it must not be set to delete itself on closing.
    frmAbout about(this);
    RunModal(&about);
}

}  // namespace meridant
