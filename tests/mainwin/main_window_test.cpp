// The main window's shell: placement in the per-user store, the splitter, the least width,
// the bar toggles, the look-up lists, the caption, the About dialog, the commit of an open
// grid editor before a command, and closing during an exchange.
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QToolBar>
#include <QTreeWidget>
#include <functional>

#include "link/exchange/radio_exchange.h"
#include "main_window_fixture.h"
#include "mainwin/about_dialog.h"
#include "mainwin/channel_grid.h"
#include "mainwin/grid_host.h"
#include "mainwin/list_grids.h"
#include "mainwin/window_placement.h"
#include "model/list_helpers.h"
#include "model/records.h"
#include "model/value_texts.h"
#include "platform/app_services.h"
#include "platform/flex_grid.h"
#include "platform/grid_editors.h"
#include "support/message_box_script.h"

namespace meridant::test {
namespace {

const QString kApp = QStringLiteral("MERIDANT");
const QString kSection = QStringLiteral("Settings");

// A key that was never stored reads as an empty text, which is how a test sees that nothing was
// written.
QString Stored(const char* key) { return GetSetting(kApp, kSection, QString::fromLatin1(key)); }

// Placement values are kept as text in twips, 15 to the pixel, so "1500" is pixel 100.
void Store(const char* key, const QString& value) {
    SaveSetting(kApp, kSection, QString::fromLatin1(key), value);
}

class PlacementTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // The window reads the store when it is built, so the file has to go before the first
        // Window().
        QFile::remove(SettingsFilePath(kApp));
    }
    void TearDown() override {
        MainWindowTest::TearDown();
        SetDesktopScreensHook({});
    }
};

// A 1366 x 768 screen with a panel of 40 pixels along its bottom edge.
const ScreenArea kSmallScreen{QRect(0, 0, 1366, 768), QRect(0, 0, 1366, 728)};

TEST_F(PlacementTest, FirstRunFillsTheUsableAreaFrameIncluded) {
    // The second screen has its usable area at (60, 30), reaching to 60 + 1540 = 1600 and 30 + 970
    // = 1000, so a window that is sized right but placed at the origin fails.
    for (const ScreenArea& screen :
         {kSmallScreen, ScreenArea{QRect(0, 0, 1600, 1000), QRect(60, 30, 1540, 970)}}) {
        SetDesktopScreensHook([screen] { return std::vector<ScreenArea>{screen}; });
        window_.reset();  // closing stores the placement: start again from an empty store
        QFile::remove(SettingsFilePath(kApp));
        frmMain& window = Window();
        // 2400 twips at 15 to the pixel make the tree 160 pixels wide.
        EXPECT_DOUBLE_EQ(window.SplitterPosition(), 2400);
        window.show();
        QCoreApplication::processEvents();
        // The whole window, frame included, lies in the usable area and fills it, so the status
        // bar stands above the panel.
        EXPECT_EQ(window.frameGeometry(), screen.available);
        const QRect statusBar(window.sbStatusBar->mapToGlobal(QPoint(0, 0)),
                              window.sbStatusBar->size());
        EXPECT_TRUE(screen.available.contains(statusBar));
    }
}

// The first-run size waits for the frame; a size given to the window meanwhile stands.
TEST_F(PlacementTest, SizeGivenBeforeTheWindowIsFramedIsKept) {
    SetDesktopScreensHook([] { return std::vector<ScreenArea>{kSmallScreen}; });
    frmMain& window = Window();
    window.resize(900, 600);
    window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(window.size(), QSize(900, 600));
}

TEST_F(PlacementTest, PlacementOnAnUnpluggedMonitorComesBackToThePrimaryScreen) {
    SetDesktopScreensHook([] { return std::vector<ScreenArea>{kSmallScreen}; });
    Store("MainLeft", QString::number(2000 * 15));  // on a monitor right of the screen
    // 1500 twips is pixel 100, which the screen does have, yet the top goes to 0 as well: the
    // position is dropped as a whole, while 12000 x 9000 twips stay 800 x 600 pixels.
    Store("MainTop", QStringLiteral("1500"));
    Store("MainWidth", QStringLiteral("12000"));
    Store("MainHeight", QStringLiteral("9000"));
    frmMain& window = Window();
    EXPECT_EQ(window.pos(), QPoint(0, 0));
    EXPECT_EQ(window.size(), QSize(800, 600));
}

TEST_F(PlacementTest, StoredPlacementIsUsedAndWrittenBackInTwips) {
    Store("MainLeft", QStringLiteral("1500"));
    Store("MainTop", QStringLiteral("750"));
    Store("MainWidth", QStringLiteral("12000"));
    Store("MainHeight", QStringLiteral("9000"));
    frmMain& window = Window();
    EXPECT_EQ(window.pos(), QPoint(100, 50));
    EXPECT_EQ(window.size(), QSize(800, 600));

    // Closing writes the current placement: 20 and 30 pixels become 300 and 450 twips, 700 x 500
    // becomes 10500 x 7500.
    window.move(20, 30);
    window.resize(700, 500);
    window.close();
    EXPECT_EQ(Stored("MainLeft"), QStringLiteral("300"));
    EXPECT_EQ(Stored("MainTop"), QStringLiteral("450"));
    EXPECT_EQ(Stored("MainWidth"), QStringLiteral("10500"));
    EXPECT_EQ(Stored("MainHeight"), QStringLiteral("7500"));
}

TEST_F(PlacementTest, ValueThatIsNoNumberGivesItsDefault) {
    // Each value is judged alone: the unreadable left edge falls to 0 while the top, 150 twips, is
    // still used as pixel 10.
    Store("MainLeft", QStringLiteral("left"));
    Store("MainTop", QStringLiteral("150"));
    frmMain& window = Window();
    EXPECT_EQ(window.pos(), QPoint(0, 10));
}

TEST_F(PlacementTest, ClosingWhileMinimisedKeepsTheStoredPlacement) {
    Store("MainLeft", QStringLiteral("1500"));
    frmMain& window = Window();
    window.move(40, 40);
    // Closing in this state leaves the store alone: the left edge keeps its old value in spite of
    // the move, and the width, never stored, stays empty.
    window.setWindowState(Qt::WindowMinimized);
    window.close();
    EXPECT_EQ(Stored("MainLeft"), QStringLiteral("1500"));
    EXPECT_EQ(Stored("MainWidth"), QString());
}

TEST_F(PlacementTest, ClosingWhileMaximisedStoresTheMaximisedRectangle) {
    Store("MainWidth", QStringLiteral("6000"));
    Store("MainHeight", QStringLiteral("4500"));
    frmMain& window = Window();
    window.showMaximized();
    QCoreApplication::processEvents();
    const QSize maximised = window.size();
    // The stored 6000 twips are 400 pixels. Unless the window really grew past them, the checks
    // below could pass on the ordinary size.
    ASSERT_GT(maximised.width(), 400);
    window.close();
    EXPECT_EQ(Stored("MainWidth"), QString::number(PixelsToTwips(maximised.width())));
    EXPECT_EQ(Stored("MainHeight"), QString::number(PixelsToTwips(maximised.height())));

    // The next run opens a normal window of that size.
    window_.reset();
    frmMain& next = Window();
    EXPECT_FALSE(next.isMaximized());
    EXPECT_EQ(next.size(), maximised);
}

class ShownWindowTest : public MainWindowTest {
protected:
    // The tests below compare positions and sizes, so the window gets a fixed size and is shown
    // with its events handled, which lets the layout run before the first check.
    frmMain& Shown() {
        frmMain& window = Window();
        window.resize(1200, 800);  // 18000 x 12000 twips
        window.show();
        QCoreApplication::processEvents();
        return window;
    }
};

TEST_F(ShownWindowTest, SplitterDragStopsAtItsLimits) {
    frmMain& window = Shown();
    EXPECT_EQ(window.tvTreeView->width(), 160);

    // A drag goes through press, move and release. The moving bar shows only between press and
    // release, and a move is held within 30 twips on the left and half the window width on the
    // right.
    window.imgSplitter_MouseDown();
    EXPECT_TRUE(window.picSplitter->isVisibleTo(&window));
    EXPECT_EQ(window.picSplitter->width(), 5);  // 150 \ 2 twips
    window.imgSplitter_MouseMove(-5000);
    EXPECT_EQ(window.picSplitter->x(), 2);  // 30 twips
    window.imgSplitter_MouseUp();
    EXPECT_FALSE(window.picSplitter->isVisibleTo(&window));
    EXPECT_DOUBLE_EQ(window.SplitterPosition(), 30);
    EXPECT_EQ(window.tvTreeView->width(), 2);

    window.imgSplitter_MouseDown();
    window.imgSplitter_MouseMove(100000);
    window.imgSplitter_MouseUp();
    // Half the window, frame included (the platform may draw a frame around the 1200 pixels).
    const double half = PixelsToTwips(window.frameGeometry().width()) / 2.0;
    // Without a frame, 1200 pixels are 18000 twips and the limit is 9000, which makes the tree 600
    // pixels wide and starts the grid at 9040 twips.
    EXPECT_DOUBLE_EQ(window.SplitterPosition(), half);
    EXPECT_EQ(window.tvTreeView->width(), TwipsToPixels(half));
    EXPECT_EQ(window.MSFlexGrid1[0]->x(), TwipsToPixels(half + 40));

    // A move without a press does nothing.
    window.imgSplitter_MouseMove(-100000);
    EXPECT_DOUBLE_EQ(window.SplitterPosition(), half);
}

TEST_F(ShownWindowTest, NarrowWindowSpringsBackAndChannelGridKeepsItsWidth) {
    frmMain& window = Shown();
    // 100 pixels are 1500 twips, half of the least width.
    window.resize(100, 600);
    QCoreApplication::processEvents();
    // Back to at least 3000 twips (the platform may keep a wider least size of its own).
    EXPECT_GE(window.frameGeometry().width(), 200);
    // The grid's width does not follow the window: it stays at 11438 twips, and 11438 / 15 = 762.5
    // is rounded up to 763 pixels.
    EXPECT_EQ(window.LastLayout().grids[0].width, 11438);
    EXPECT_EQ(window.MSFlexGrid1[0]->width(), 763);
}

TEST_F(ShownWindowTest, HidingTheBarsGivesTheTreeTheirPlace) {
    frmMain& window = Shown();
    const TwipRect before = window.LastLayout().tree;
    const int toolBar = PixelsToTwips(window.tbToolBar->height());
    EXPECT_EQ(before.top, toolBar);

    window.MnuViewToolBar_Click();
    EXPECT_FALSE(window.MnuViewToolBar->isChecked());
    EXPECT_TRUE(window.tbToolBar->isHidden());
    EXPECT_EQ(window.LastLayout().tree.top, 0);
    // The tree moves up by the tool bar's height and grows by the same amount, so its lower edge
    // stays where it was. Hiding the status bar then adds height only, downwards.
    EXPECT_EQ(window.LastLayout().tree.height, before.height + toolBar);
    EXPECT_EQ(window.LastLayout().grids[2].top, 0);

    const int statusBar = PixelsToTwips(window.sbStatusBar->height());
    window.MnuViewStatusBar_Click();
    EXPECT_TRUE(window.sbStatusBar->isHidden());
    EXPECT_EQ(window.LastLayout().tree.height, before.height + toolBar + statusBar);

    window.MnuViewToolBar_Click();
    window.MnuViewStatusBar_Click();
    EXPECT_TRUE(window.MnuViewToolBar->isChecked());
    EXPECT_EQ(window.LastLayout().tree, before);
}

TEST_F(ShownWindowTest, FileShortcutsAreLeftToTheWindowWhereverTheFocusIs) {
    frmMain& window = Shown();
    window.ShowGridType(2);
    ListGridsController* lists = window.Grids().Lists();
    // Setting the current cell opens the FM editor, so that the text box can be asked as well as
    // the tree and the grids.
    lists->FmGrid()->SetCurrentCell(2, 1);
    ASSERT_FALSE(lists->Text2->isHidden());
    QWidget* const places[] = {window.tvTreeView, window.Grids().Channels()->Grid(),
                               lists->FmGrid(), lists->Text2};
    const std::pair<Qt::Key, QAction*> shortcuts[] = {{Qt::Key_N, window.mnuFileNew},
                                                      {Qt::Key_O, window.mnuFileOpen},
                                                      {Qt::Key_S, window.mnuFileSave}};
    for (const auto& [key, action] : shortcuts) {
        EXPECT_EQ(action->shortcutContext(), Qt::WindowShortcut);
        EXPECT_TRUE(action->isEnabled());
        // No control of the window claims the key for itself, so the window's shortcut runs.
        for (QWidget* place : places) {
            // Qt offers a key to the focused widget as a ShortcutOverride before it runs a
            // shortcut; a widget that accepts the event keeps the key. Key events start out
            // accepted, so the event is first set to ignored, or the check would fail for widgets
            // that never touch it.
            QKeyEvent override(QEvent::ShortcutOverride, key, Qt::ControlModifier);
            override.ignore();
            QCoreApplication::sendEvent(place, &override);
            EXPECT_FALSE(override.isAccepted()) << place->metaObject()->className() << " " << key;
        }
    }
}

TEST_F(MainWindowTest, LookupListsAndCaption) {
    frmMain& window = Window();
    EXPECT_EQ(ComboList(window.ComboCTCSS, 0), QStringLiteral("62.5"));
    EXPECT_EQ(ComboList(window.ComboCTCSS, 50), QStringLiteral("254.1"));
    EXPECT_EQ(ComboList(window.ComboCTCSS, -1), QString());
    // The codes are three octal digits, 8 * 8 * 8 = 512 of them, and the index is the code's
    // value: 023 is 2 * 8 + 3 = 19 and 777 is 511. An index below 0 or past the end gives an empty
    // text.
    EXPECT_EQ(window.ComboDCS->count(), 512);
    EXPECT_EQ(ComboList(window.ComboDCS, 19), QStringLiteral("023N"));
    EXPECT_EQ(ComboList(window.ComboDCS, 511), QStringLiteral("777N"));
    EXPECT_EQ(ComboList(window.ComboDCS, 512), QString());
    EXPECT_TRUE(window.ComboCTCSS->isHidden());

    DataFileName = QStringLiteral("/radio/a.dat");
    window.ReShowListByData();
    EXPECT_EQ(window.windowTitle(), QStringLiteral("MERIDANT[MERI-DANT:") + BandText +
                                        QStringLiteral("][E2012:/radio/a.dat]"));
}

TEST_F(MainWindowTest, EveryWayToACommandCommitsTheOpenGridEditorFirst) {
    frmMain& window = Window();
    ListGridsController* lists = window.Grids().Lists();
    // What the FM entry being edited holds when the command runs.
    int row = 1;
    QString seen;
    // The probe takes row by reference and reads CurData at the moment the command runs, so text
    // still sitting in the editor does not show up in seen.
    auto look = [&seen, &row] {
        seen =
            StoredToFmFreqText(CurData.FmRadioChannels[static_cast<size_t>(row - 1)].Freq.Text());
    };
    // Toolbar and menu end in a save and the tree in a page, so the probe sits in both places.
    window.Services().SaveDataFile = [&look](const QString&) {
        look();
        return true;
    };
    SetPageOpenHook([&look](const QString&) {
        look();
        return 0;
    });
    QTreeWidgetItem* optionsNode = nullptr;
    const QTreeWidgetItem* root = window.tvTreeView->topLevelItem(0);
    for (int i = 0; i < root->childCount(); ++i) {
        if (root->child(i)->data(0, Qt::UserRole).toString() == QLatin1String("N4")) {
            optionsNode = root->child(i);
        }
    }
    ASSERT_NE(optionsNode, nullptr);

    const std::pair<const char*, std::function<void()>> ways[] = {
        {"toolbar", [&window] { window.ToolButton(QStringLiteral("TSaveFile"))->trigger(); }},
        {"menu", [&window] { window.mnuFileSave->trigger(); }},
        {"tree", [&window, optionsNode] { emit window.tvTreeView->itemClicked(optionsNode, 0); }},
    };
    for (const auto& [way, run] : ways) {
        window.ShowGridType(2);
        lists->FmGrid()->SetCurrentCell(++row, 1);  // a new row opens the editor
        ASSERT_FALSE(lists->Text2->isHidden()) << way;
        // Rows 2, 3 and 4 get 102.5, 103.5 and 104.5, so a value left from an earlier way cannot
        // satisfy the check.
        const QString value = QStringLiteral("%1.5").arg(100 + row);
        // The text is set without Enter, which leaves the commit to the command alone.
        lists->Text2->setText(value);
        // An untitled document makes the save ask for a file name, hence the queued answer, which
        // is renewed for each way and cleared at the end because a way without a dialog leaves it
        // unused.
        IsUntitled = true;
        dialogAnswers_ = {QStringLiteral("/x/a.dat")};
        seen.clear();
        run();
        EXPECT_TRUE(seen.startsWith(value)) << way << ": " << seen.toStdString();
        EXPECT_TRUE(lists->Text2->isHidden()) << way;
        dialogAnswers_.clear();
    }
}

TEST_F(MainWindowTest, ClosingDuringAnExchangeEndsItFirst) {
    // Built directly and not through Window(), so the window keeps the program's own services and
    // closing acts on the real exchange state.
    auto window = std::make_unique<frmMain>();
    ASSERT_TRUE(BeginCommOperation(kCommInfo, DialogQuestions()));
    ASSERT_TRUE(CommBusy());
    window->show();
    window->close();
    EXPECT_FALSE(CommBusy());
    EXPECT_EQ(CommOperation(), kCommNone);
}

TEST_F(MainWindowTest, AboutShowsVersionAndTextsOfTheLanguage) {
    SetLanguage(2);
    frmAbout about;
    EXPECT_EQ(about.windowTitle(), QStringLiteral("C5052"));
    EXPECT_EQ(about.cmdOK->text(), QStringLiteral("C101"));
    EXPECT_EQ(about.cmdSysInfo->text(), QStringLiteral("C1036"));
    // The program name and the version number are the same in each language; the other texts come
    // from the file of language 2, with its prefix C.
    EXPECT_EQ(about.lblTitle->text(), QStringLiteral("MERIDANT"));
    EXPECT_EQ(about.lblVersion->text(), QStringLiteral("C2200 1.0.0"));
    EXPECT_EQ(about.lblDisclaimer->text(), QStringLiteral("C2100"));
    EXPECT_EQ(about.lblDescription->text(), QStringLiteral("C2101"));
}

TEST_F(MainWindowTest, AboutClosesWithEnterAndEscape) {
    for (const int key : {Qt::Key_Return, Qt::Key_Escape}) {
        frmAbout about;
        about.show();
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&about, &press);
        EXPECT_FALSE(about.isVisible()) << key;
    }
}

TEST_F(MainWindowTest, ExchangeCommandDuringRadioInfoReadRestartsTheLink) {
    // The program's own services, not the recorded ones.
    auto window = std::make_unique<frmMain>();
    CommandServices& services = window->Services();
    // The exchange state is global. An information read gives way to a read command, which takes
    // over as the current operation.
    ASSERT_TRUE(BeginCommOperation(kCommInfo, DialogQuestions()));
    EXPECT_TRUE(services.BeginCommOperation(kCommRead, DialogQuestions()));
    EXPECT_EQ(CommOperation(), kCommRead);
    // A read or a write is never given up for another command.
    EXPECT_FALSE(services.BeginCommOperation(kCommWrite, DialogQuestions()));
    EXPECT_FALSE(services.BeginCommOperation(kCommInfo, DialogQuestions()));
    EXPECT_EQ(CommOperation(), kCommRead);
    // The read is still running at this point; it is ended here so that the next test finds the
    // link idle.
    AbandonComm();
}

// The system information program as the registry names it: what is read, what is started and
// whether the message comes.
struct SysInfoCase {
    // Also becomes part of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    std::optional<QString> pathValue = std::nullopt;      // "PATH" of the first key
    std::optional<QString> locationValue = std::nullopt;  // "MSINFO" of the second key;
                                                          // "<folder>": one with MSINFO32.EXE
    bool starts = true;                                   // the start succeeds
    QStringList valuesRead = {};
    QStringList started = {};
    bool message = false;
};

class SysInfoTable : public MainWindowTest, public ::testing::WithParamInterface<SysInfoCase> {
protected:
    void TearDown() override {
        // The hooks refer to variables of the test body and must not stay installed after it.
        SetRegistryValueHook({});
        SetStartProgramHook({});
        MainWindowTest::TearDown();
    }
};

TEST_P(SysInfoTable, FindsAndStartsTheProgram) {
    const SysInfoCase& c = GetParam();
    ASSERT_TRUE(folder_->WriteText(QStringLiteral("msinfo/MSINFO32.EXE"), QStringLiteral("x")));
    const QString withProgram = folder_->Path() + QStringLiteral("/msinfo");
    // The temporary folder's path is known only at run time, so the table carries "<folder>" and
    // this fills in the real path, in the answers as well as in the expected starts.
    auto resolve = [&withProgram](QString text) {
        return text.replace(QStringLiteral("<folder>"), withProgram);
    };
    QStringList read;
    SetRegistryValueHook([&](RegistryRoot root, const QString& key, const QString& value) {
        EXPECT_EQ(root, RegistryRoot::LocalMachine);
        read << key + QLatin1Char(':') + value;
        const std::optional<QString>& answer =
            value == QLatin1String("PATH") ? c.pathValue : c.locationValue;
        return answer ? std::optional<QString>(resolve(*answer)) : std::nullopt;
    });
    QStringList started;
    SetStartProgramHook([&](const QString& path) {
        started << path;
        return c.starts;
    });
    frmAbout about;
    {
        MsgBoxScript script;
        // click() returns after the whole search has run, so the message has to be expected
        // beforehand.
        if (c.message) {
            script.Expect(QStringLiteral("此时系统信息不可用"), MsgResult::OK, MsgButtons::OK,
                          MsgIcon::None);
        }
        about.cmdSysInfo->click();
    }
    // The order counts: PATH is asked for first, and the location only if PATH is missing.
    EXPECT_EQ(read, c.valuesRead);
    QStringList expectedStarts;
    for (const QString& path : c.started) expectedStarts << resolve(path);
    EXPECT_EQ(started, expectedStarts);
}

const QString kPathKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO:PATH");
const QString kLocationKey = QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location:MSINFO");

// A PATH value has its backslashes turned into slashes: C:\x\msinfo.exe starts as C:/x/msinfo.exe.
// A location gets /MSINFO32.EXE added and counts only if that file is there. The message comes
// when neither key leads to a program, and a start that fails shows it too, without falling back
// to the second key.
INSTANTIATE_TEST_SUITE_P(
    Registry, SysInfoTable,
    ::testing::Values(
        // This platform: no registry at all.
        SysInfoCase{.name = "no_registry", .valuesRead = {kPathKey, kLocationKey}, .message = true},
        // The full path is started as it is, without a look for the file, and the second key
        // is not read; the text ends at its first NUL.
        SysInfoCase{.name = "path_value",
                    .pathValue = QStringLiteral("C:\\x\\msinfo.exe"),
                    .valuesRead = {kPathKey},
                    .started = {"C:/x/msinfo.exe"}},
        SysInfoCase{.name = "path_value_cut_at_nul",
                    .pathValue = QStringLiteral("/bin/info") + QChar(u'\0') + QStringLiteral("x"),
                    .valuesRead = {kPathKey},
                    .started = {"/bin/info"}},
        SysInfoCase{.name = "location_with_program",
                    .locationValue = QStringLiteral("<folder>"),
                    .valuesRead = {kPathKey, kLocationKey},
                    .started = {"<folder>/MSINFO32.EXE"}},
        SysInfoCase{.name = "location_without_program",
                    .locationValue = QStringLiteral("/nowhere"),
                    .valuesRead = {kPathKey, kLocationKey},
                    .message = true},
        SysInfoCase{.name = "start_fails",
                    .pathValue = QStringLiteral("/bin/info"),
                    .starts = false,
                    .valuesRead = {kPathKey},
                    .started = {"/bin/info"},
                    .message = true}),
    [](const ::testing::TestParamInfo<SysInfoCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace meridant::test
