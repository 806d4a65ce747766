#pragma once
// The main window: the page tree on the left, the splitter, the channel, FM and AM grids on
// the right, the menus, the toolbar and the status bar. It is the program's only modeless
// window and stays open for the whole run; closing it ends the program.
#include <QMainWindow>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "link/dialogs/exchange_start.h"
#include "mainwin/layout.h"
#include "mainwin/window_placement.h"
#include "platform/main_window_api.h"

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QMenu;
class QStatusBar;
class QTimer;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;

namespace meridant {

class SplitterBar;
class GridHost;
class RadioLink;

// The calls the file and radio commands make into the configuration and the radio link.
// The window starts with the program's own routines; tests replace them to record the calls.
struct CommandServices {
    std::function<bool()> IsDataModified;
    // Saves the configuration as the file pair `path`; false when it was not written (the
    // message has been shown).
    std::function<bool(const QString& path)> SaveDataFile;
    // Opens the file pair `path`; false when it could not be taken over (the message has been
    // shown and the current document is kept).
    std::function<bool(const QString& path)> OpenDataFile;
    std::function<void()> NewDataAndRefresh;
    // Starts operation `op` (1 read, 2 write, 3 radio information) that asks and tells
    // `questions`: a radio-information read still running is ended first; false while a read
    // or a write runs.
    std::function<bool(int op, ExchangeQuestions& questions)> BeginCommOperation;
    // Opens the serial port for the operation; false when it failed (the message was shown).
    std::function<bool()> InitComm;
    // Gives up an operation before its first frame: port closed, CommOperation 0.
    std::function<void()> AbandonComm;
    // After the user agreed: the image's start pattern, the packing of a write, the plan;
    // false when the packing failed (the operation is given up).
    std::function<bool()> PrepareExchange;
    // Starts the exchange: the progress window of a read or a write shows while it runs; the
    // radio-information read starts at once.
    std::function<void()> RunExchange;
    // Ends a running exchange at once when the window closes.
    std::function<void()> AbortExchange;
    std::function<bool(const QString& path)> OpenHelp;
};

// The program's own routines for the commands.
CommandServices DefaultCommandServices();

class frmMain : public QMainWindow, public MainWindowApi {
    Q_OBJECT
public:
    explicit frmMain(QWidget* parent = nullptr);
    ~frmMain() override;

    // --- Public methods, as the rest of the program calls them --------------------------
    // Translates the window again, rebuilds the tree and refills the grids (language switch).
    void Form_ReLoad() override;
    // Shows the items of the current model and rebuilds the tree.
    void LoadShowByModel() override;
    void ReShowListByData() override;
    void ReShowRadioListByData() override;
    void ReShowAMListByData() override;
    void ShowListByData() override;
    void InitShowListContent();
    void LoadShowList();
    // Sets the file-dialog filter and rebuilds the page tree for the model and language.
    void LoadShowTree() override;
    // Lays out the controls for a splitter at `position` (twips); writes the clamped position
    // back into it.
    void SizeControls(double& position);
    // Starts the radio-information read and returns at once.
    void ReadRMGDataFromRadio();
    void SaveOldData();
    void ReShowGrid(int row, int channelNo) override;
    void SaveOldGridData(int gridIndex);
    // Shows grid 0 (channels), 2 (FM list) or 3 (AM list).
    void ShowGridType(int gridIndex);

    // --- Commands (menus, toolbar, tree) ------------------------------------------------
    void mnuFileNew_Click();
    void MnuSetInit_Click();
    void mnuFileOpen_Click();
    void mnuFileSave_Click();
    void mnuFileSaveAs_Click();
    void mnuFilePrint_Click();
    void mnuFileExit_Click();
    void mnuProRead_Click();
    void MnuProWrite_Click();
    void MnuProPassWord_Click();
    void MnuEMg_Click();
    void MnuHelpContent_Click();
    void MnuHelpAbout_Click();
    void MnuSetCom_Click();
    void MnuSetLanguage_Click();
    void MnuModelInfo_Click();
    void mnuEditCH_Click();
    void MnuViewToolBar_Click();
    void MnuViewStatusBar_Click();
    // The toolbar's click: runs the command of the button `key` ("TNewFile" ...).
    void tbToolBar_ButtonClick(const QString& key);
    // The tree's click: runs the action of the node `key` ("N1" ...).
    void tvTreeView_NodeClick(const QString& key);
    // Commits whatever a grid editor holds, so that a command works on the typed value.
    void CommitGridEditors();
    // The radio link the window owns (its serial port and time-out timer); the program's
    // start-up has it serve the program's exchange.
    RadioLink& Link() const { return *link_; }

    // --- Services and state visible to tests ------------------------------------------
    CommandServices& Services() { return services_; }
    // The filter of the file dialog ("Data File (*.dat)|*.dat").
    QString DialogFilter() const { return dlgFilter_; }
    // The splitter position (left edge of imgSplitter), twips.
    double SplitterPosition() const { return splitterLeft_; }
    bool FormLoaded() const { return FormLoaded_; }
    // The last layout applied (twips, client coordinates).
    const LayoutResult& LastLayout() const { return lastLayout_; }
    // The grid currently shown (0, 2 or 3).
    int ShownGrid() const { return shownGrid_; }
    // The grid controllers.
    GridHost& Grids() const { return *grids_; }

    // Splitter drag, in twips along the window (press, move, release).
    void imgSplitter_MouseDown();
    void imgSplitter_MouseMove(double xInSplitter);
    void imgSplitter_MouseUp();

    // Controls, by their names in the program.
    QTreeWidget* tvTreeView = nullptr;
    QToolBar* tbToolBar = nullptr;
    QStatusBar* sbStatusBar = nullptr;
    QComboBox* ComboCTCSS = nullptr;
    QComboBox* ComboDCS = nullptr;
    QWidget* Image1 = nullptr;
    SplitterBar* imgSplitter = nullptr;
    QFrame* picSplitter = nullptr;
    // The places of the four grids (0 channels, 1 never shown, 2 FM list, 3 AM list).
    std::array<QWidget*, 4> MSFlexGrid1{};

    QMenu* mnuFile = nullptr;
    QAction* mnuFileNew = nullptr;
    QAction* mnuFileOpen = nullptr;
    QAction* mnuFileSave = nullptr;
    QAction* mnuFileSaveAs = nullptr;
    QAction* mnuFileBar0 = nullptr;
    QAction* mnuFilePrint = nullptr;
    QAction* mnuFileBar1 = nullptr;
    QAction* mnuFileExit = nullptr;
    QMenu* MnuModel = nullptr;
    QAction* MnuModelInfo = nullptr;
    QMenu* mnuEdit = nullptr;
    QAction* mnuEditCH = nullptr;
    QAction* MnuViewSetMode = nullptr;
    QAction* MnuViewSetKey = nullptr;
    QAction* MnuViewRadio = nullptr;
    QAction* MnuViewAM = nullptr;
    QAction* MnuViewMSK = nullptr;
    QAction* MnuViewDTMF = nullptr;
    QAction* MnuView2Tone = nullptr;
    QAction* MnuView5Tone = nullptr;
    QAction* MnuViewScan = nullptr;
    QAction* MnuViewAlert = nullptr;
    QAction* MnuCommBook = nullptr;
    QAction* MnuEMg = nullptr;
    QAction* mnuTestData = nullptr;
    QAction* mnuEditBar0 = nullptr;
    QAction* MnuCHBatch = nullptr;
    QMenu* MnuSet = nullptr;
    QAction* MnuSetCom = nullptr;
    QAction* MnuSetLanguage = nullptr;
    QAction* MnuSetInit = nullptr;
    QMenu* mnuPro = nullptr;
    QAction* mnuProRead = nullptr;
    QAction* MnuProWrite = nullptr;
    QAction* MnuProPassWord = nullptr;
    QMenu* MnuView = nullptr;
    QAction* MnuViewToolBar = nullptr;
    QAction* MnuViewStatusBar = nullptr;
    QMenu* MnuHelp = nullptr;
    QAction* MnuHelpContent = nullptr;
    QAction* MnuHelpAbout = nullptr;

    // The toolbar's buttons by key.
    QAction* ToolButton(const QString& key) const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    void Form_Unload();
    void Form_Resize();
    void BuildControls();
    void BuildMenus();
    void BuildToolBar();
    void BuildStatusBar();
    void ApplyLayout(const LayoutResult& layout, int toolBarOffset);
    void LoadPlacement();
    // Moves and sizes the window as `placement` says, taking the frame off an outer size.
    void ApplyPlacement(const WindowPlacement& placement);
    // Applies the placement whose outer size waits for the frame, once the frame is known.
    void FitFrameOnceKnown();
    // The widths of the window's frame on each side; none before the window is framed.
    QMargins FrameMargins() const;
    void SavePlacement();
    void FillLookupLists();
    void SetupGrids();
    void ShowCaption();
    bool TestModeIsOn() const;
    // Runs a command of the menus, toolbar or tree: the grid editors are committed first.
    void RunCommand(const std::function<void()>& command);
    void OpenPageCommand(const QString& pageName);
    // The save offer of New, Initialise and Read when the document is modified; false when the
    // command must stop (Cancel, or a save that did not complete).
    bool OfferSaveBeforeCommand();
    // The steps by which the commands start an exchange: the services'.
    ExchangeStartSteps ExchangeSteps() const;
    // Writes the configuration as the file pair `path`.
    void SaveFileNow(const QString& path);
    void OpenFileByDialog();

    CommandServices services_;
    QString dlgFilter_;
    double splitterLeft_ = kSplitterStart;
    double picSplitterLeft_ = kSplitterStart;
    LayoutResult lastLayout_;
    std::optional<WindowPlacement> pendingFrameFit_;
    QSize pendingFrameFitSize_;  // the size the window was given with the pending placement
    int shownGrid_ = 0;
    bool lastSaveDone_ = false;  // the last Save wrote the file pair
    QTimer* clockTimer_ = nullptr;
    QLabel* statusText_ = nullptr;
    QLabel* statusDate_ = nullptr;
    QLabel* statusTime_ = nullptr;
    QWidget* central_ = nullptr;
    std::unique_ptr<GridHost> grids_;
    std::unique_ptr<RadioLink> link_;

    // Private state of the window.
    bool FormLoaded_ = false;
    bool ComboSetting = false;
    bool ListFilling = false;
    bool SplitterMoving = false;
    bool unloaded_ = false;
};

}  // namespace meridant
