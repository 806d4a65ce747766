/*
 * Builds the main window around a tree, four grid places and a draggable splitter, and passes list
 * work on to the grid host. Construction makes the controls, menus and bars first and then runs
 * Form_Load, which reads the stored placement, sets up the grids and fills them. Resizing,
 * switching a bar and releasing the splitter lead to SizeControls, which works in twips, stores
 * the resulting splitter position and has ApplyLayout set the pixel geometry. Form_Unload does its
 * work once, whether closing or destruction comes first, and writes the placement back.
 */
#include "mainwin/main_window.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QLocale>
#include <QMenuBar>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QShowEvent>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "link/exchange/radio_link.h"
#include "mainwin/about_dialog.h"
#include "mainwin/grid_host.h"
#include "model/data_files.h"
#include "model/language.h"
#include "model/program_settings.h"
#include "model/window_translation.h"
#include "platform/app_services.h"
#include "platform/modal_service.h"
#include "platform/numbers.h"

namespace meridant {

namespace {

// Reading and saving the placement share these two names. Changing either one makes the program
// lose the position and size its users have stored.
const QString kPlacementApp = QStringLiteral("MERIDANT");
const QString kPlacementSection = QStringLiteral("Settings");

// The 51 CTCSS tones, by tone index.
const char* const kCtcssTones[] = {
    "62.5",  "67.0",  "69.3",  "71.9",  "74.4",  "77.0",  "79.7",  "82.5",  "85.4",
    "88.5",  "91.5",  "94.8",  "97.4",  "100.0", "103.5", "107.2", "110.9", "114.8",
    "118.8", "123.0", "127.3", "131.8", "136.5", "141.3", "146.2", "151.4", "156.7",
    "159.8", "162.2", "165.5", "167.9", "171.3", "173.8", "177.3", "179.9", "183.5",
    "186.2", "189.9", "192.8", "196.6", "199.5", "203.5", "206.5", "210.7", "218.1",
    "225.7", "229.1", "233.6", "241.8", "250.3", "254.1"};

// A stored placement value, kept in twips, in pixels; empty when it is absent or no number.
std::optional<int> PlacementValue(const QString& key) {
    // The default is an empty string, so a missing key and a blank value both end as nullopt in
    // the next line.
    const QString text = GetSetting(kPlacementApp, kPlacementSection, key, QString());
    if (text.trimmed().isEmpty()) return std::nullopt;
    const auto value = ParseNumber(text);
    // The limit of ten million twips either way is tested before rounding, so that a damaged
    // setting cannot give a number too large for an int.
    if (!value || *value < -1.0e7 || *value > 1.0e7) return std::nullopt;
    return TwipsToPixels(RoundHalfEven(*value));
}

}  // namespace

// The splitter between the tree and the grids: a press starts the drag bar, moves carry it
// along, the release lays the window out at the bar's place.
class SplitterBar : public QWidget {
public:
    // The window pointer is only borrowed. The bar is a child of the client area and goes when the
    // window destroys its children.
    SplitterBar(frmMain* window, QWidget* parent) : QWidget(parent), window_(window) {
        setObjectName(QStringLiteral("imgSplitter"));
        setCursor(Qt::SplitHCursor);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) window_->imgSplitter_MouseDown();
    }
    // Mouse tracking is not switched on here, so moves arrive only while a button is held. The x
    // passed on is relative to this bar, which stays where it is during a drag; only the grey drag
    // bar moves.
    void mouseMoveEvent(QMouseEvent* event) override {
        window_->imgSplitter_MouseMove(PixelsToTwips(static_cast<int>(event->position().x())));
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) window_->imgSplitter_MouseUp();
    }

private:
    frmMain* window_;
};

// The order matters: Form_Load uses the link's timer, the menu items, both bars and the grids, so
// it has to come last. The window is also registered as main window and modal parent before
// loading starts.
frmMain::frmMain(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("MERIDANT"));
    setWindowIcon(ProgramIcon());
    // The serial port and the time-out timer of the radio link belong to the main window.
    link_ = std::make_unique<RadioLink>();
    services_ = DefaultCommandServices();
    BuildControls();
    BuildMenus();
    BuildToolBar();
    BuildStatusBar();
    SetMainWindow(this);
    SetModalParent(this);
    Form_Load();
}

// A window destroyed without having been closed is unloaded here. The two global registrations are
// cleared only while they still point to this window, so that another window registered since
// keeps its place.
frmMain::~frmMain() {
    if (!unloaded_) Form_Unload();
    if (MainWindow() == this) SetMainWindow(nullptr);
    if (ModalParent() == this) SetModalParent(nullptr);
}

void frmMain::BuildControls() {
    central_ = new QWidget(this);
    central_->setObjectName(QStringLiteral("ClientArea"));
    setCentralWidget(central_);
    // The client area can change size while the window does not, for instance when a bar appears
    // or goes. The filter catches that and lays the controls out again.
    central_->installEventFilter(this);

    // Stacking order, back to front: background, splitter, tree, grids, drag bar.
    Image1 = new QWidget(central_);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAutoFillBackground(true);

    imgSplitter = new SplitterBar(this, central_);

    // Qt puts a newer sibling above the older ones, so the order of creation in this method is
    // what gives the stacking described above. Moving a block changes what covers what.
    tvTreeView = new QTreeWidget(central_);
    tvTreeView->setObjectName(QStringLiteral("tvTreeView"));
    tvTreeView->setHeaderHidden(true);
    tvTreeView->setColumnCount(1);
    tvTreeView->setRootIsDecorated(true);
    // A node text wider than the tree is shown whole, with a horizontal scroll bar, not cut.
    tvTreeView->setTextElideMode(Qt::ElideNone);
    tvTreeView->header()->setStretchLastSection(false);
    tvTreeView->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    connect(tvTreeView, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item, int) {
        if (item == nullptr) return;
        // The key is taken out of the item and captured by value, so the command does not need the
        // tree item to exist any longer once it runs.
        const QString key = item->data(0, Qt::UserRole).toString();
        RunCommand([this, key] { tvTreeView_NodeClick(key); });
    });

    // The position in MSFlexGrid1 is the grid index used throughout, with 0 for the channels, 2
    // for FM and 3 for AM. Each place gets an empty layout without margins for its grid to fill,
    // and only place 0 starts visible.
    for (int i = 0; i < 4; ++i) {
        auto* place = new QWidget(central_);
        place->setObjectName(QStringLiteral("MSFlexGrid1_%1").arg(i));
        auto* box = new QVBoxLayout(place);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(0);
        place->setVisible(i == 0);
        MSFlexGrid1[static_cast<std::size_t>(i)] = place;
    }

    picSplitter = new QFrame(central_);
    picSplitter->setObjectName(QStringLiteral("picSplitter"));
    picSplitter->setFrameShape(QFrame::NoFrame);
    picSplitter->setAutoFillBackground(true);
    QPalette barPalette = picSplitter->palette();
    barPalette.setColor(QPalette::Window, QColor(128, 128, 128));
    picSplitter->setPalette(barPalette);
    picSplitter->hide();

    // The look-up lists: never shown, read by index.
    ComboCTCSS = new QComboBox(central_);
    ComboCTCSS->setObjectName(QStringLiteral("ComboCTCSS"));
    ComboCTCSS->hide();
    ComboDCS = new QComboBox(central_);
    ComboDCS->setObjectName(QStringLiteral("ComboDCS"));
    ComboDCS->hide();

    // The host is handed the four places, so they must have been created by now.
    grids_ = std::make_unique<GridHost>(this, MSFlexGrid1);
}

void frmMain::BuildStatusBar() {
    sbStatusBar = new QStatusBar(this);
    sbStatusBar->setObjectName(QStringLiteral("sbStatusBar"));
    setStatusBar(sbStatusBar);
    statusText_ = new QLabel(QStringLiteral("Status"), sbStatusBar);
    statusText_->setObjectName(QStringLiteral("StatusText"));
    statusDate_ = new QLabel(sbStatusBar);
    statusDate_->setObjectName(QStringLiteral("StatusDate"));
    statusTime_ = new QLabel(sbStatusBar);
    statusTime_->setObjectName(QStringLiteral("StatusTime"));
    for (QLabel* panel : {statusDate_, statusTime_}) {
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
    }
    statusText_->setFrameShape(QFrame::Panel);
    statusText_->setFrameShadow(QFrame::Sunken);
    // The stretch of 1 gives the text panel all the width the other two leave. Date and time are
    // permanent widgets, which temporary status messages do not cover.
    sbStatusBar->addWidget(statusText_, 1);
    sbStatusBar->addPermanentWidget(statusDate_);
    sbStatusBar->addPermanentWidget(statusTime_);

    // The date and time panels show the clock, as a status bar's date and time panels do.
    auto showClock = [this] {
        const QLocale locale = QLocale::system();
        statusDate_->setText(locale.toString(QDate::currentDate(), QLocale::ShortFormat));
        statusTime_->setText(locale.toString(QTime::currentTime(), QLocale::ShortFormat));
    };
    // Called once directly, because the timer first fires after a second and the panels would stay
    // blank until then.
    showClock();
    clockTimer_ = new QTimer(this);
    clockTimer_->setInterval(1000);
    connect(clockTimer_, &QTimer::timeout, this, showClock);
    clockTimer_->start();
}

// ---------------------------------------------------------------------------------------
// Loading and unloading

void frmMain::Form_Load() {
    // Both loaded flags, the window's and the grids', stay false until the lists are filled at the
    // end of this method, so code that tests them can tell loading from use.
    FormLoaded_ = false;
    grids_->SetFormLoaded(false);
    ComboSetting = false;

    mnuTestData->setVisible(TestModeIsOn());
    MnuHelpContent->setVisible(HelpFileOn);
    mnuFilePrint->setVisible(PrintMenuOn);
    MnuView2Tone->setVisible(ModelName == QLatin1String("VIROVI"));

    picSplitter->raise();
    Image1->lower();

    TranslateForm(this);

    MnuViewToolBar->setChecked(true);
    MnuViewStatusBar->setChecked(true);

    link_->WaitTimer()->Stop();

    LoadPlacement();

    FillLookupLists();

    SetupGrids();
    grids_->HookEditors();

    // The model settings come before the lists: they give the grids their signalling choices and
    // set FmLow, and the lists are filled afterwards.
    LoadShowByModel();
    ShowListByData();

    FormLoaded_ = true;
    grids_->SetFormLoaded(true);
}

// Each of the four values may be missing on its own. PlanWindowPlacement receives them as
// optionals together with the present screens and decides on the rectangle.
void frmMain::LoadPlacement() {
    StoredPlacement stored;
    stored.left = PlacementValue(QStringLiteral("MainLeft"));
    stored.top = PlacementValue(QStringLiteral("MainTop"));
    stored.width = PlacementValue(QStringLiteral("MainWidth"));
    stored.height = PlacementValue(QStringLiteral("MainHeight"));
    ApplyPlacement(PlanWindowPlacement(stored, DesktopScreens()));
}

// The placement's width and height may each include the window frame, as its flags tell, while
// resize() takes the size without it. An outer width of 1000 with 8 pixels of frame on both sides
// gives an inner width of 984. move() needs no such correction, since it places the frame's
// corner.
void frmMain::ApplyPlacement(const WindowPlacement& placement) {
    const QMargins frame = FrameMargins();
    QSize inner = placement.rect.size();
    if (placement.outerWidth) inner.rwidth() -= frame.left() + frame.right();
    if (placement.outerHeight) inner.rheight() -= frame.top() + frame.bottom();
    // Cleared before moving and resizing, because on a shown window both can raise events that
    // call FitFrameOnceKnown, which would come back here while a fit was still pending.
    pendingFrameFit_.reset();
    move(placement.rect.topLeft());
    resize(std::max(inner.width(), 1), std::max(inner.height(), 1));
    // A window is framed only once it is shown (and never without a window manager): an outer
    // size is fitted again when the frame appears, unless the window was sized otherwise since.
    if ((placement.outerWidth || placement.outerHeight) && frame.isNull()) {
        pendingFrameFit_ = placement;
        pendingFrameFitSize_ = size();
    }
}

// Run from the resize, move and show events, since it is not known which of them first finds the
// frame in place. It does nothing unless ApplyPlacement left a fit pending.
void frmMain::FitFrameOnceKnown() {
    if (!pendingFrameFit_) return;
    if (isMinimized() || isMaximized() || isFullScreen() || size() != pendingFrameFitSize_) {
        pendingFrameFit_.reset();  // the window is placed otherwise now
        return;
    }
    // Still no frame: the fit stays pending for the next event.
    if (FrameMargins().isNull()) return;
    // This must be a copy. ApplyPlacement takes its argument by reference and resets
    // pendingFrameFit_ at once, so passing the stored value itself would leave it reading a
    // destroyed object.
    const WindowPlacement placement = *pendingFrameFit_;
    ApplyPlacement(placement);
}

// Gives the thickness of the frame on each side, all zero while the window has none. With the
// outer left edge at 100 and the inner one at 108, the left margin is 8.
QMargins frmMain::FrameMargins() const {
    const QRect outer = frameGeometry();
    const QRect inner = geometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(),
                    outer.right() - inner.right(), outer.bottom() - inner.bottom());
}

void frmMain::SavePlacement() {
    // A minimised window keeps the placement stored earlier.
    if (isMinimized()) return;
    // pos() is the corner of the frame, which is what move() expects on loading, whereas size()
    // leaves the frame out.
    const QPoint place = pos();
    const QSize extent = size();
    SaveSetting(kPlacementApp, kPlacementSection, QStringLiteral("MainLeft"),
                IntText(PixelsToTwips(place.x())));
    SaveSetting(kPlacementApp, kPlacementSection, QStringLiteral("MainTop"),
                IntText(PixelsToTwips(place.y())));
    SaveSetting(kPlacementApp, kPlacementSection, QStringLiteral("MainWidth"),
                IntText(PixelsToTwips(extent.width())));
    SaveSetting(kPlacementApp, kPlacementSection, QStringLiteral("MainHeight"),
                IntText(PixelsToTwips(extent.height())));
}

void frmMain::FillLookupLists() {
    // Cleared first, so that filling again does not double the entries. The item index equals the
    // tone index: item 13 is "100.0".
    ComboCTCSS->clear();
    for (const char* tone : kCtcssTones) ComboCTCSS->addItem(QString::fromLatin1(tone));
    ComboCTCSS->hide();
    ComboDCS->clear();
    for (int code = 0; code < 512; ++code) {
        // The index is the code itself, written as three octal digits: 19 is 2 * 8 + 3 and becomes
        // "023N", and the last one, 511, becomes "777N".
        ComboDCS->addItem(QStringLiteral("%1N").arg(code, 3, 8, QLatin1Char('0')));
    }
    ComboDCS->hide();
}

void frmMain::SetupGrids() { grids_->SetupColumns(); }

bool frmMain::TestModeIsOn() const { return TestModeOn; }

// Closing is never refused. The unloading runs before the event is accepted, while the window is
// still there to have its placement read.
void frmMain::closeEvent(QCloseEvent* event) {
    Form_Unload();
    event->accept();
}

void frmMain::Form_Unload() {
    if (unloaded_) return;
    // Set before anything else, so that a call arriving while the other windows are closing, or
    // later from the destructor, returns at once.
    unloaded_ = true;

    // A running exchange with the radio ends first: timers stopped and the port closed.
    if (services_.AbortExchange) services_.AbortExchange();

    // Done before the other windows close and the placement is saved, so the editors are unhooked
    // for the rest of the shutdown.
    grids_->UnhookEditors();

    // Every other window goes too, the newest first.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        QWidget* other = *it;
        if (other == this || other->isHidden()) continue;
        other->close();
    }

    SavePlacement();
    clockTimer_->stop();
}

// ---------------------------------------------------------------------------------------
// Resizing, layout and the splitter

void frmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    FitFrameOnceKnown();
    Form_Resize();
}

void frmMain::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    FitFrameOnceKnown();
}

void frmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    FitFrameOnceKnown();
}

bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    if (watched == central_ && event->type() == QEvent::Resize) {
        // SizeControls writes the corrected position back through its reference, so it gets a
        // local copy here; it stores the result in splitterLeft_ itself.
        double position = splitterLeft_;
        SizeControls(position);
    }
    // The resize is only observed: the event goes on to its normal handling.
    return QMainWindow::eventFilter(watched, event);
}

// The minimum applies to the width including the frame, but resize() sets the width without it, so
// the frame's share is taken off. A minimum of 300 pixels with 16 pixels of frame asks for 284. A
// minimised window is not laid out.
void frmMain::Form_Resize() {
    if (isMinimized()) return;
    if (PixelsToTwips(frameGeometry().width()) < kMinWindowWidth) {
        const int extra = frameGeometry().width() - width();
        resize(TwipsToPixels(kMinWindowWidth) - extra, height());
        return;  // the resize that follows lays the window out
    }
    double position = splitterLeft_;
    SizeControls(position);
}

void frmMain::SizeControls(double& position) {
    // Qt lays out bars and client area lazily. Activating the layout now makes the sizes read
    // below current, for example right after a bar was switched on or off.
    if (layout() != nullptr) layout()->activate();
    // isHidden() tells whether the bar itself was switched off. isVisible() would also be false as
    // long as the window has not been shown, and the layout would then leave out bars that are
    // about to appear.
    const bool toolBarShown = !tbToolBar->isHidden();
    const bool statusBarShown = !sbStatusBar->isHidden();
    const int toolBarHeight = toolBarShown ? PixelsToTwips(tbToolBar->height()) : 0;
    const int statusBarHeight = statusBarShown ? PixelsToTwips(sbStatusBar->height()) : 0;

    LayoutInput in;
    in.splitter = position;
    in.windowWidth = PixelsToTwips(frameGeometry().width());
    in.clientWidth = PixelsToTwips(central_->width());
    // The calculation counts both bars as part of the client area, but the central widget lies
    // between them, so their heights are added back: 6000 twips with a bar of 600 and one of 300
    // give 6900.
    in.clientHeight = PixelsToTwips(central_->height()) + toolBarHeight + statusBarHeight;
    in.toolBarVisible = toolBarShown;
    in.toolBarTop = 0;
    in.toolBarHeight = toolBarHeight;
    in.statusBarVisible = statusBarShown;
    in.statusBarHeight = statusBarHeight;

    // The namespace is needed, because inside the class the plain name finds this method instead
    // of the free function.
    const LayoutResult out = meridant::SizeControls(in);
    position = out.splitter;
    // The calculated position is kept rather than the requested one, so the next layout and the
    // next drag start from where the splitter really is.
    splitterLeft_ = out.splitter;
    lastLayout_ = out;
    ApplyLayout(out, toolBarHeight);
}

// With a toolbar of 600 twips, a rectangle whose top is 600 lands at y = 0 of the client-area
// widget. Negative widths and heights become 0.
void frmMain::ApplyLayout(const LayoutResult& layout, int toolBarOffset) {
    // Client coordinates include the toolbar; the client-area widget starts below it.
    auto place = [toolBarOffset](QWidget* widget, const TwipRect& r) {
        if (widget == nullptr) return;
        widget->setGeometry(TwipsToPixels(r.left), TwipsToPixels(r.top - toolBarOffset),
                            std::max(TwipsToPixels(r.width), 0),
                            std::max(TwipsToPixels(r.height), 0));
    };
    place(Image1, layout.background);
    place(tvTreeView, layout.tree);
    place(imgSplitter, layout.splitterBar);
    for (std::size_t i = 0; i < 4; ++i) {
        place(MSFlexGrid1[i], layout.grids[i]);
        // Only grids 0 and 1 can have their last column adjusted, and only when the layout
        // calculated a width for it.
        if (i < 2 && layout.lastColumnWidth[i]) {
            grids_->SetLastColumnWidth(static_cast<int>(i),
                                       TwipsToPixels(*layout.lastColumnWidth[i]));
        }
    }
    // Comes last, because the editors are positioned over cells that have just moved with their
    // grids.
    grids_->PlaceEditors();
}

// Shows the drag bar over the splitter at half its width. The drag position starts at the present
// splitter position, so a press and release without a move leaves the splitter where it was.
void frmMain::imgSplitter_MouseDown() {
    const QRect bar = imgSplitter->geometry();
    const int height = PixelsToTwips(bar.height()) - kDragBarHeightMargin;
    picSplitter->setGeometry(bar.x(), bar.y(), TwipsToPixels(PixelsToTwips(bar.width()) / 2),
                             std::max(TwipsToPixels(height), 0));
    picSplitterLeft_ = splitterLeft_;
    picSplitter->show();
    picSplitter->raise();
    SplitterMoving = true;
}

void frmMain::imgSplitter_MouseMove(double xInSplitter) {
    if (!SplitterMoving) return;
    // splitterLeft_ does not change during the drag, so each move is measured from the same start
    // and offsets do not add up: from 3000, moves of 450 and then 600 give 3450 and then 3600,
    // before clamping.
    const double p = splitterLeft_ + xInSplitter;
    picSplitterLeft_ = ClampDragPosition(p, PixelsToTwips(frameGeometry().width()));
    picSplitter->move(TwipsToPixels(picSplitterLeft_), picSplitter->y());
}

// A release without a started drag is ignored. The layout may still correct the dropped position,
// and the drag bar is hidden only after the controls have moved.
void frmMain::imgSplitter_MouseUp() {
    if (!SplitterMoving) return;
    double position = picSplitterLeft_;
    SizeControls(position);
    picSplitter->hide();
    SplitterMoving = false;
}

// The check mark holds the state: it is flipped first and the toolbar follows it. The explicit
// layout then gives the tree and grids the space gained or lost.
void frmMain::MnuViewToolBar_Click() {
    MnuViewToolBar->setChecked(!MnuViewToolBar->isChecked());
    tbToolBar->setVisible(MnuViewToolBar->isChecked());
    double position = splitterLeft_;
    SizeControls(position);
}

void frmMain::MnuViewStatusBar_Click() {
    MnuViewStatusBar->setChecked(!MnuViewStatusBar->isChecked());
    sbStatusBar->setVisible(MnuViewStatusBar->isChecked());
    double position = splitterLeft_;
    SizeControls(position);
}

// ---------------------------------------------------------------------------------------
// Public methods other windows call

void frmMain::Form_ReLoad() {
    // The texts are translated again first, then the tree is rebuilt and the lists are filled from
    // the data.
    TranslateForm(this);
    LoadShowTree();
    ShowListByData();
}

// The entries' positions depend on the model: "5Tone" is at index 3 in the VIROVI list and at
// index 2 in the other, so an index means nothing without its model. The lower FM limit changes
// with it too, 64 against 76.
void frmMain::LoadShowByModel() {
    const bool viroviModel = ModelName == QLatin1String("VIROVI");
    QStringList signalling{LangText(1206)};
    if (viroviModel) {
        signalling << QStringLiteral("DTMF") << QStringLiteral("2Tone") << QStringLiteral("5Tone")
                   << QStringLiteral("MSK");
    } else {
        signalling << QStringLiteral("DTMF") << QStringLiteral("5Tone");
    }
    grids_->SetSignallingList(signalling);
    MnuView2Tone->setVisible(viroviModel);
    MnuViewAM->setVisible(viroviModel);
    MnuViewMSK->setVisible(viroviModel);
    FmLow = viroviModel ? 64.0 : 76.0;
    LoadShowTree();
}

void frmMain::ReShowListByData() {
    grids_->ReShowListByData();
    ShowCaption();
}

void frmMain::ReShowRadioListByData() { grids_->ReShowRadioListByData(); }

void frmMain::ReShowAMListByData() { grids_->ReShowAMListByData(); }

// The clearing has to come first, since it empties the grids that the three calls after it fill.
void frmMain::ShowListByData() {
    InitShowListContent();
    ReShowListByData();
    ReShowRadioListByData();
    ReShowAMListByData();
}

void frmMain::InitShowListContent() {
    // ListFilling is true only while the grids are cleared and labelled, and is already false
    // again when ShowListByData fills in the values.
    ListFilling = true;
    grids_->InitShowListContent();
    ListFilling = false;
}

void frmMain::LoadShowList() { grids_->LoadShowList(); }

void frmMain::SaveOldData() { grids_->SaveOldData(); }

void frmMain::ReShowGrid(int row, int channelNo) { grids_->ReShowGrid(row, channelNo); }

void frmMain::SaveOldGridData(int gridIndex) { grids_->SaveOldGridData(gridIndex); }

// Pending edits are saved first, and then the FM and AM editors are closed.
void frmMain::CommitGridEditors() {
    SaveOldData();
    grids_->CloseListEditors();
}

void frmMain::ShowGridType(int gridIndex) {
    // Every call commits and closes the grid editors; only a grid that is built is shown.
    CommitGridEditors();
    if (gridIndex == 0 || gridIndex == 2 || gridIndex == 3) {
        for (std::size_t i = 0; i < 4; ++i) {
            MSFlexGrid1[i]->setVisible(static_cast<int>(i) == gridIndex);
        }
        shownGrid_ = gridIndex;
    }
    // Passed on for other values as well. With 1, for example, the editors are committed and this
    // call is made, but the visible place and shownGrid_ stay as they were.
    grids_->ShowGridType(gridIndex);
}

}  // namespace meridant
