// The 5-tone page: its controls and layout, loading (captions, option lists, the code-list
// grid, the working copy), the standards panel and the standard lists, OK and Cancel.
#include "fivetone/fivetone_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "fivetone/fivetone_standards.h"
#include "fivetone/short_id_check.h"
#include "fivetone/user_standard_dialog.h"
#include "model/channel_table.h"
#include "model/language.h"
#include "model/list_helpers.h"
#include "model/records.h"
#include "platform/controls.h"
#include "platform/flex_grid.h"
#include "platform/message_box.h"
#include "platform/modal_service.h"

namespace meridant {

namespace {

constexpr int kLabelGap = 100;  // twips between a label's right edge and its control

// Layout of the page, in twips.
constexpr int kRowHeight = 315;
constexpr int kButtonHeight = 375;
// Top of a settings row. Rows are 390 apart and controls 315 high, so row 3 starts at 1320, and
// row 4 ends at 2025, above the frames at 2150.
int SettingsTop(int row) { return 150 + row * 390; }
constexpr int kColumnA = 2250;   // own ID, standard, response, tone duration, decode time
constexpr int kColumnB = 6400;   // Combo1(4) .. Combo1(8)
constexpr int kColumnC = 10300;  // Combo1(9), Combo1(10), Combo1(12), side tone
constexpr int kWidthA = 1500;
constexpr int kWidthBC = 1300;
constexpr int kFramesTop = 2150;
constexpr int kInfoTop = 3420;
constexpr int kGridTop = 5160;
constexpr int kGridHeight = 3800;
constexpr int kButtonsTop = 9100;
constexpr int kPanelLeft = 11800;
constexpr int kPageWidth = 14950;
constexpr int kPageHeight = 9600;
// Added to the left margin of 150 this gives a right edge of 11600, with which the second PTT-ID
// frame, Frame2, the grid and the buttons line up, 200 short of the standards panel.
constexpr int kLeftWidth = 11450;  // width of the frames and the grid

// Column of each Combo1 member (A, B or C) and its row in that column.
struct Place {
    int left;
    int width;
    int row;
};
// Indexed by the number of the Combo1 member. Entry 0 is a filler, because the members in use run
// from 1 to 12.
constexpr Place kCombo1Places[13] = {
    {0, 0, 0},
    {kColumnA, kWidthA, 1},   // standard
    {kColumnA, kWidthA, 2},   // decode response
    {kColumnA, kWidthA, 3},   // tone duration
    {kColumnB, kWidthBC, 0},  // TimeA
    {kColumnB, kWidthBC, 1},  // tenths time
    {kColumnB, kWidthBC, 2},  // TimeB
    {kColumnB, kWidthBC, 3},  // off or value
    {kColumnB, kWidthBC, 4},  // first-digit delay
    {kColumnC, kWidthBC, 0},  // pause time
    {kColumnC, kWidthBC, 1},  // pause code
    {kColumnA, kWidthA, 4},   // decode time
    {kColumnC, kWidthBC, 2},  // delay after a pause
};

// Layout: every list shows its widest item whole, the lists of a column keeping one width; when
// the code list's columns need more room than the grid has, the grid, the frames beside it and
// the buttons aligned with its right edge move the standards panel and the page's right edge.
void FitPageToTexts(Frm5Tone& page) {
    // The widths come from the items, so the lists and the grid's reserved texts must be in place
    // before this runs. Form_Load calls it after filling both.
    auto combo = [&page](int i) { return page.Combo1[static_cast<size_t>(i)]; };
    WidenListColumn({combo(1), combo(2), combo(3), combo(11)});
    WidenListColumn({combo(4), combo(5), combo(6), combo(7), combo(8)});
    WidenListColumn({combo(9), combo(10), combo(12)});
    for (QComboBox* list :
         {page.Combo2, page.Combo3, page.Combo4[0], page.Combo4[1], page.Combo5[0], page.Combo5[1],
          page.Combo6, page.Combo7[0], page.Combo7[1]}) {
        WidenListToItems(list);
    }
    FlexGrid* grid = page.MSHFlexGrid1;
    const int grow = grid->WidthForAllColumns() - grid->width();
    // When the columns already fit, the page keeps its designed width.
    if (grow <= 0) return;
    // The old right edge is read before anything moves; it separates what is pushed to the right
    // from what is widened in place.
    const int gridRight = grid->x() + grid->width();
    PushRightFrom(&page, gridRight, grow);
    grid->resize(grid->width() + grow, grid->height());
    for (QWidget* frame :
         {static_cast<QWidget*>(page.Frame2), static_cast<QWidget*>(page.Frame1[1])})
        frame->resize(frame->width() + grow, frame->height());
    // These buttons begin left of the grid's old right edge, so they are moved on their own by the
    // same amount to stay aligned with it.
    for (QWidget* button : {page.Command1, page.CommandOK, page.CommandCancel})
        button->move(button->x() + grow, button->y());
    WidenFixedWindow(&page, grow);
}

// The lists are not editable, so their text is one of their items, and the page can work with
// positions as stored values.
QComboBox* NewList(QWidget* parent, const QString& name) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setEditable(false);
    combo->setMaxVisibleItems(16);
    return combo;
}

QPushButton* NewButton(QWidget* parent, const QString& name, const QRect& geometry) {
    auto* button = new QPushButton(parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    return button;
}

// Sets a label's caption and places it so that it ends kLabelGap twips left of its control.
void SetLabel(QLabel* label, const QString& caption, const QWidget* control) {
    label->setText(caption);
    PlaceLabelBefore(label, control, kLabelGap);
}

// Appends without clearing. Item i holds first + i * step, and last is included when the steps
// reach it: 10 to 2550 by 10 gives 255 items.
void FillNumbers(QComboBox* combo, int first, int last, int step) {
    for (int value = first; value <= last; value += step) combo->addItem(QString::number(value));
}

}  // namespace

// The order matters: the handlers are attached to controls that must exist, and loading fills
// those same controls. Choices made from code while loading do not emit activated, so the list
// handlers stay quiet.
Frm5Tone::Frm5Tone(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Frm5Tone"));
    CreateControls();
    ConnectHandlers();
    Form_Load();
}

// Runs while the child controls still exist, since QWidget deletes them after this body. That lets
// Form_Unload still reach the text boxes.
Frm5Tone::~Frm5Tone() {
    DetachPageControls(this);
    Form_Unload();
}

// Builds the controls and their geometry. Captions, most list items and the values come later, in
// Form_Load. The controls are children of the page or of a frame, which deletes them.
void Frm5Tone::CreateControls() {
    setFixedSize(Px(kPageWidth), Px(kPageHeight));

    // Settings.
    for (int i = 0; i <= 12; ++i)
        Label1[static_cast<size_t>(i)] = NewCaptionLabel(this, QStringLiteral("Label1_%1").arg(i));
    // Five digits can be typed, and CommandOK_Click insists on exactly five characters.
    Text2 = new TextBox(this, 5, TextBox::Accepting(IsDigitChar));
    Text2->SetClipboardKeysSwallowed(true);
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setGeometry(TwipsRect(kColumnA, SettingsTop(0), kWidthA, kRowHeight));
    for (int i = 1; i <= 12; ++i) {
        const Place& p = kCombo1Places[i];
        QComboBox* combo = NewList(this, QStringLiteral("Combo1_%1").arg(i));
        combo->setGeometry(TwipsRect(p.left, SettingsTop(p.row), p.width, kRowHeight));
        Combo1[static_cast<size_t>(i)] = combo;
    }
    Check1 = new QCheckBox(this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(TwipsRect(kColumnC, SettingsTop(3), kWidthBC + 200, kRowHeight));
    Command4 =
        NewButton(this, QStringLiteral("Command4"),
                  TwipsRect(kColumnC - 800, SettingsTop(4) - 30, kWidthBC + 800, kButtonHeight));

    // PTT-ID begin and end codes.
    for (int i = 0; i < 2; ++i) {
        auto* frame = new QGroupBox(this);
        frame->setObjectName(QStringLiteral("Frame1_%1").arg(i));
        // The second frame starts at 5950 and is 5650 wide, so it ends at 11600, the right edge of
        // the grid.
        frame->setGeometry(TwipsRect(150 + i * 5800, kFramesTop, 5650, 1170));
        Frame1[static_cast<size_t>(i)] = frame;
        Label2[static_cast<size_t>(i)] = NewCaptionLabel(frame, QStringLiteral("Label2_%1").arg(i));
        auto* code = new TextBox(frame, 24, TextBox::AcceptingRaised(IsHexDigitChar));
        code->SetClipboardKeysSwallowed(true);
        code->setObjectName(QStringLiteral("Text4_%1").arg(i));
        code->setGeometry(TwipsRect(1100, 330, 4400, kRowHeight));
        Text4[static_cast<size_t>(i)] = code;
        QComboBox* standard = NewList(frame, QStringLiteral("Combo4_%1").arg(i));
        standard->setGeometry(TwipsRect(1100, 750, 1700, kRowHeight));
        // The same name list fills Combo2, Combo1[1] and both Combo4 members, so a position means
        // the same standard in all of them.
        standard->addItems(FiveToneStandardNames());
        Combo4[static_cast<size_t>(i)] = standard;
        QComboBox* duration = NewList(frame, QStringLiteral("Combo5_%1").arg(i));
        duration->setGeometry(TwipsRect(2900, 750, 900, kRowHeight));
        Combo5[static_cast<size_t>(i)] = duration;
    }
    Command2 =
        NewButton(Frame1[0], QStringLiteral("Command2"), TwipsRect(3900, 720, 1600, kButtonHeight));
    Command3 =
        NewButton(Frame1[1], QStringLiteral("Command3"), TwipsRect(3900, 720, 1600, kButtonHeight));

    // Information codes.
    Frame2 = new QGroupBox(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(TwipsRect(150, kInfoTop, kLeftWidth, 1200));
    Label3 = NewCaptionLabel(Frame2, QStringLiteral("Label3"));
    Combo6 = NewList(Frame2, QStringLiteral("Combo6"));
    Combo6->setGeometry(TwipsRect(1900, 500, 700, kRowHeight));
    // Shows 1 to kFiveToneSpecialCount; Combo6_Click adds 1 to the list position to get the number
    // shown.
    for (int i = 1; i <= kFiveToneSpecialCount; ++i) Combo6->addItem(QString::number(i));
    Frame3 = new QGroupBox(Frame2);
    Frame3->setObjectName(QStringLiteral("Frame3"));
    Frame3->setGeometry(TwipsRect(2800, 100, 8500, 1020));
    for (int i = 0; i < 4; ++i)
        Label4[static_cast<size_t>(i)] =
            NewCaptionLabel(Frame3, QStringLiteral("Label4_%1").arg(i));
    for (int i = 0; i < 2; ++i) {
        QComboBox* list = NewList(Frame3, QStringLiteral("Combo7_%1").arg(i));
        list->setGeometry(TwipsRect(i == 0 ? 1500 : 5900, 280, 2300, kRowHeight));
        Combo7[static_cast<size_t>(i)] = list;
    }
    Text5 = new TextBox(Frame3, 12, TextBox::AcceptingRaised(IsHexDigitChar));
    Text5->SetClipboardKeysSwallowed(true);
    Text5->setObjectName(QStringLiteral("Text5"));
    Text5->setGeometry(TwipsRect(1500, 640, 2300, kRowHeight));
    Text7 = new TextBox(Frame3, 7);
    Text7->setObjectName(QStringLiteral("Text7"));
    Text7->setGeometry(TwipsRect(5900, 640, 2300, kRowHeight));

    // The code list and its cell editors.
    Command1 = NewButton(this, QStringLiteral("Command1"),
                         TwipsRect(kLeftWidth + 150 - 1700, kGridTop - 450, 1700, kButtonHeight));
    // One row more than there are entries, for the header in row 0.
    MSHFlexGrid1 = new FlexGrid(kFiveToneEntryCount + 1, 6, 2, this);
    MSHFlexGrid1->setObjectName(QStringLiteral("MSHFlexGrid1"));
    MSHFlexGrid1->setGeometry(TwipsRect(150, kGridTop, kLeftWidth, kGridHeight));
    // The cell editors are children of the viewport, so they are clipped to the cell area and
    // cannot be drawn over the grid's surroundings.
    QWidget* cells = MSHFlexGrid1->viewport();
    // The limit of 40 matches the longest CodeLen that CommitGridEditor stores.
    Text3 = new GridTextBox(40, TextBox::AcceptingRaised(IsHexDigitChar), cells);
    Text3->setObjectName(QStringLiteral("Text3"));
    Combo2 = NewList(cells, QStringLiteral("Combo2"));
    Combo2->addItems(FiveToneStandardNames());
    // Left empty here; FillFiveToneLists gives it the durations from 30 to 100.
    Combo3 = NewList(cells, QStringLiteral("Combo3"));
    Text6 = new GridTextBox(7, TextBox::Accepting(IsNameChar), cells);
    Text6->setObjectName(QStringLiteral("Text6"));

    // The standards panel.
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setReadOnly(true);
    Text1->setLineWrapMode(QPlainTextEdit::NoWrap);
    Text1->setGeometry(
        TwipsRect(kPanelLeft, 150, kPageWidth - kPanelLeft - 150, kPageHeight - 300));

    // The standard lists.
    Combo1[1]->addItems(FiveToneStandardNames());

    NewOkCancelButtons(this, CommandOK, CommandCancel, OkCancelEnter::kNeither,
                       TwipsRect(kLeftWidth + 150 - 3350, kButtonsTop, 1600, kButtonHeight),
                       TwipsRect(kLeftWidth + 150 - 1600, kButtonsTop, 1600, kButtonHeight));
    // Comes last, when the page's buttons exist. Enter is used to move between fields, so no
    // button may answer it.
    ClearDefaultButtons(this);
}

// Connects the controls to their handlers. The lists use activated, which is emitted when the user
// picks an item and not when code selects one, so handlers can set other lists without setting off
// a chain of calls.
void Frm5Tone::ConnectHandlers() {
    Text2->GotFocus = [this] { Text2_GotFocus(); };
    Text2->EnterHandler = [this] { focusNextChild(); };
    // Needs the OK and Cancel buttons, so it is created after CreateControls has run.
    ownIdCheck_ =
        std::make_unique<ShortIdCheck>(this, Text2, 5, CommandOK, CommandCancel, closing_);
    Text2->LostFocus = [this] {
        // While the page loads or closes, focus moves on its own, and a short ID must not be
        // complained about then.
        if (closing_ || !FormLoaded) return;
        if (Text2->text().size() >= 5) {
            Text2_LostFocus();
            return;
        }
        // An ID of fewer than five characters is left to the check, which is given
        // RefuseShortOwnId to call; a full one goes straight to Text2_LostFocus.
        ownIdCheck_->BoxLeft([this] { RefuseShortOwnId(); });
    };
    for (int i = 0; i < 2; ++i) {
        Text4[static_cast<size_t>(i)]->LostFocus = [this, i] {
            if (!closing_) Text4_LostFocus(i);
        };
        Text4[static_cast<size_t>(i)]->EnterHandler = [this] { focusNextChild(); };
        connect(Combo4[static_cast<size_t>(i)], &QComboBox::activated, this,
                [this, i] { Combo4_Click(i); });
    }
    Text5->EnterHandler = [this] { focusNextChild(); };
    // The key handlers take the key code by reference and set it to 0 once used, so a local
    // variable carries the 13 for Enter.
    Text3->EnterHandler = [this] {
        int key = 13;
        Text3_KeyPress(key);
    };
    Text6->EnterHandler = [this] {
        int key = 13;
        Text6_KeyPress(key);
    };
    for (int i = 1; i <= 12; ++i)
        connect(Combo1[static_cast<size_t>(i)], &QComboBox::activated, this,
                [this, i] { Combo1_Click(i); });
    connect(Combo2, &QComboBox::activated, this, [this] { Combo2_Click(); });
    // Enter is wired separately from activated: picking an item applies it, while Enter moves the
    // grid to the next cell.
    OnEnterKey(Combo2, [this] {
        int key = 13;
        Combo2_KeyPress(key);
    });
    OnEnterKey(Combo3, [this] {
        int key = 13;
        Combo3_KeyPress(key);
    });
    connect(Combo6, &QComboBox::activated, this, [this] { Combo6_Click(); });
    for (int i = 0; i < 2; ++i)
        connect(Combo7[static_cast<size_t>(i)], &QComboBox::activated, this,
                [this, i] { Combo7_Click(i); });
    // The four grid signals drive the cell editors: the first two open them, a double click resets
    // a special call, and a scroll stores and closes the open one.
    connect(MSHFlexGrid1, &FlexGrid::EnterCell, this, [this] { MSHFlexGrid1_EnterCell(); });
    connect(MSHFlexGrid1, &FlexGrid::CellClick, this, [this] { MSHFlexGrid1_Click(); });
    connect(MSHFlexGrid1, &FlexGrid::DblClick, this, [this] { MSHFlexGrid1_DblClick(); });
    connect(MSHFlexGrid1, &FlexGrid::Scroll, this, [this] { MSHFlexGrid1_Scroll(); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(CommandOK, &QPushButton::clicked, this, [this] { CommandOK_Click(); });
    connect(CommandCancel, &QPushButton::clicked, this, [this] { CommandCancel_Click(); });
}

// Brings the page to its starting state. The steps build on one another: captions before labels
// are placed, lists and grid before widths are measured, and all of these before values are shown,
// because a value can be selected only in a filled list.
void Frm5Tone::Form_Load() {
    // 1. No context menu on the code boxes.
    HookTextMenu(Text2);
    HookTextMenu(Text3);
    HookTextMenu(Text4[0]);
    HookTextMenu(Text4[1]);
    // 2. Page state.
    FormLoaded = false;
    // Row 0 stands for no cell entered and a CurInfoCodeID of 0 for no information code shown, so
    // nothing is stored for either before the user has been there.
    CurTone5Row = 0;
    CurTone5Col = 0;
    CurInfoCodeID = 0;
    pttIdCodeCut_ = {};
    // 3. The cell editors stay hidden until a cell is entered.
    Text3->hide();
    Combo2->hide();
    Combo3->hide();
    // 4, 5. Captions, list texts, grid headers; labels beside their controls.
    SetCaptions();
    PlaceLabels();
    // 6, 7.
    FillFiveToneLists();
    InitFiveToneGrid();
    FitPageToTexts(*this);
    // 8, 9. The working copy into the controls.
    SettingsWork = CurData.SettingsData;
    ShowFiveToneData();
    // 10.
    FormLoaded = true;
}

// Undoes the hooks set at the start of Form_Load, for the same four boxes.
void Frm5Tone::Form_Unload() {
    UnhookTextMenu(Text2);
    UnhookTextMenu(Text3);
    UnhookTextMenu(Text4[0]);
    UnhookTextMenu(Text4[1]);
}

// Sets the texts that come from the language tables. Labels 4 to 12 of Label1 and Label3 are also
// placed here; the remaining ones get their place in PlaceLabels.
void Frm5Tone::SetCaptions() {
    FlexGrid* grid = MSHFlexGrid1;
    Command4->setText(LangText(3104));
    setWindowTitle(OptionText(60052));
    CommandOK->setText(OptionText(60024));
    CommandCancel->setText(OptionText(60025));
    Label1[0]->setText(OptionText(60072));
    Label1[1]->setText(LangText(3004));
    grid->SetTextMatrix(0, 3, OptionText(60061));
    Label1[2]->setText(OptionText(60070));
    Label1[3]->setText(OptionText(60071));
    // The same three texts in the same order as in Combo7_Click, which rebuilds the second of
    // these lists, so the stored numbers keep their meaning.
    const int responses[3] = {60057, 60058, 60059};
    for (int i = 0; i < 3; ++i) {
        SetComboList(Combo1[2], i, OptionText(responses[i]));
        SetComboList(Combo7[1], i, OptionText(responses[i]));
    }
    grid->SetTextMatrix(0, 0, OptionText(60053));
    grid->SetTextMatrix(0, 1, OptionText(60062));
    grid->SetTextMatrix(0, 2, OptionText(60079));
    Label2[0]->setText(OptionText(60079));
    Label2[1]->setText(OptionText(60079));
    Frame1[0]->setTitle(OptionText(60302));
    Frame1[1]->setTitle(OptionText(60303));
    grid->SetTextMatrix(0, 4, OptionText(60080));
    grid->SetTextMatrix(0, 5, OptionText(60305));
    const int timings[9] = {60081, 60307, 60308, 60309, 60310, 60311, 60314, 60315, 60316};
    for (int n = 4; n <= 12; ++n) {
        // Label n pairs with Combo1 member n, and the text table starts at 4: label 4 takes the
        // first entry, label 12 the ninth.
        SetLabel(Label1[static_cast<size_t>(n)], OptionText(timings[n - 4]),
                 Combo1[static_cast<size_t>(n)]);
    }
    Check1->setText(OptionText(60312));
    Command1->setText(OptionText(60062));
    Command2->setText(OptionText(60062));
    Command3->setText(OptionText(60062));
    SetLabel(Label3, OptionText(60095), Combo6);
    Label4[0]->setText(OptionText(60096));
    Label4[1]->setText(OptionText(60070));
    Label4[2]->setText(OptionText(60097));
    Label4[3]->setText(OptionText(60306));
    // The order is fixed, because the position is what SaveInfoCode stores as the function and
    // what Combo7_Click tests.
    const int functions[8] = {60098, 60075, 60074, 60069, 60093, 60082, 60099, 60100};
    for (int i = 0; i < 8; ++i) SetComboList(Combo7[0], i, OptionText(functions[i]));
}

// Gives each label its own text again, which looks idle but places it: the label ends just before
// its control, so its position depends on the width of the caption.
void Frm5Tone::PlaceLabels() {
    SetLabel(Label1[0], Label1[0]->text(), Text2);
    SetLabel(Label4[0], Label4[0]->text(), Combo7[0]);
    SetLabel(Label4[1], Label4[1]->text(), Combo7[1]);
    SetLabel(Label4[2], Label4[2]->text(), Text5);
    SetLabel(Label4[3], Label4[3]->text(), Text7);
    for (int n = 1; n <= 3; ++n) {
        SetLabel(Label1[static_cast<size_t>(n)], Label1[static_cast<size_t>(n)]->text(),
                 Combo1[static_cast<size_t>(n)]);
    }
    for (int i = 0; i < 2; ++i) {
        SetLabel(Label2[static_cast<size_t>(i)], Label2[static_cast<size_t>(i)]->text(),
                 Text4[static_cast<size_t>(i)]);
    }
}

// Fills the numeric lists. Code elsewhere turns positions into values by arithmetic, so a changed
// start or step here has to be matched there.
void Frm5Tone::FillFiveToneLists() {
    // The durations, 30 to 100 ms.
    for (QComboBox* combo : {Combo1[3], Combo3, Combo5[0], Combo5[1]})
        FillNumbers(combo, 30, 100, 1);
    // 0.0 to 25.0 in steps of 0.1.
    for (int tenths = 0; tenths <= 250; ++tenths)
        Combo1[5]->addItem(QStringLiteral("%1.%2").arg(tenths / 10).arg(tenths % 10));
    for (QComboBox* combo : {Combo1[4], Combo1[6], Combo1[8]}) {
        combo->clear();
        // These lists start at 10, not 0, so position p stands for (p + 1) * 10.
        FillNumbers(combo, 10, 2550, 10);
    }
    Combo1[12]->clear();
    FillNumbers(Combo1[12], 0, 2500, 10);
    Combo1[9]->clear();
    FillNumbers(Combo1[9], 0, 2550, 10);
    Combo1[7]->clear();
    // A text comes before the numbers and shifts them by one: position 1 is 5 and position 71 is
    // 75.
    Combo1[7]->addItem(LangText(1755));
    FillNumbers(Combo1[7], 5, 75, 1);
    Combo1[10]->clear();
    // Position 0 is the text; while it is selected, Combo1_Click keeps the pause time disabled.
    // The letters skip E, so a position cannot be turned into a letter by adding an offset.
    Combo1[10]->addItem(LangText(1755));
    Combo1[10]->addItems(
        {QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D"), QStringLiteral("F")});
    FillNumbers(Combo1[11], 0, 2000, 10);
}

// Sets up the grid's look and row numbers. The entries are filled in later, when ShowFiveToneData
// runs.
void Frm5Tone::InitFiveToneGrid() {
    FlexGrid* grid = MSHFlexGrid1;
    grid->SetRowHeight(0, 500);
    const int widths[6] = {400, 1200, 4300, 1600, 1800, 1050};
    for (int c = 0; c < 6; ++c) {
        grid->SetColWidth(c, widths[c]);
        grid->SetColAlignment(c, Qt::AlignHCenter | Qt::AlignVCenter);
        grid->SetCellForeColor(0, c, QColor(0, 0, 155));
    }
    for (int r = 1; r <= kFiveToneEntryCount; ++r) {
        // The visible number counts from 0 and so equals the index into Entries: grid row 1 shows
        // 0.
        grid->SetTextMatrix(r, 0, QString::number(r - 1));
        grid->SetCellForeColor(r, 0, QColor(0, 0, 255));
    }
    // Room for the widest texts the columns can show: the kinds, codes of 40 tones and names
    // of seven characters.
    grid->ReserveColumnTexts(1,
                             {OptionText(60073), QStringLiteral("PTTID"), QStringLiteral("ANI")});
    // The 40 characters here and the 7 below are the typing limits of Text3 and Text6, so a full
    // code or name fits its column.
    grid->ReserveColumnChars(2, QStringLiteral("0123456789ABCDEF"), 40);
    grid->ReserveColumnChars(5, CharsAccepted(IsNameChar), 7);
}

// ---- Standards ----------------------------------------------------------------------------

void Frm5Tone::ShowStandardTones(const QString& name) {
    const QStringList lines = StandardToneLines(name, SettingsWork.FiveTone.UserToneTable);
    panelText_.clear();
    for (const QString& line : lines) panelText_ += line + QStringLiteral("\r\n");
    Text1->setPlainText(lines.join(QLatin1Char('\n')));
}

// Reacts to two of the twelve lists. A new standard updates the panel and resets the tone duration
// to its default; a new pause code turns the pause time on or off.
void Frm5Tone::Combo1_Click(int Index) {
    if (Index == 1) {
        const QString name = Combo1[1]->currentText();
        ShowStandardTones(name);
        // The duration list starts at 30, so a default of 70 selects position 40.
        Combo1[3]->setCurrentIndex(StandardDefaultDuration(name) - 30);
    } else if (Index == 10) {
        Combo1[9]->setEnabled(Combo1[10]->currentIndex() != 0);
    }
}

// The same for a PTT-ID frame: its standard resets the duration beside it and is shown in the
// panel.
void Frm5Tone::Combo4_Click(int Index) {
    if (Index < 0 || Index > 1) return;
    const QString name = Combo4[static_cast<size_t>(Index)]->currentText();
    Combo5[static_cast<size_t>(Index)]->setCurrentIndex(StandardDefaultDuration(name) - 30);
    ShowStandardTones(name);
}

void Frm5Tone::Command4_Click() {
    Frm5ToneDefTS dialog(this);
    RunModal(&dialog);
    // Runs whatever the dialog returned. The user's tone table may have changed, and the panel
    // goes back to the standard chosen for the page.
    ShowStandardTones(Combo1[1]->currentText());
}

// ---- OK and Cancel ------------------------------------------------------------------------

void Frm5Tone::CommandOK_Click() {
    if (Text2->text().size() != 5) {
        MsgBox(MsgText(QStringLiteral("900C")));
        Text2->setFocus();
        return;
    }
    // An open cell editor holds text that is not yet in its entry, so it is stored first.
    CommitGridEditor(CurTone5Row, CurTone5Col);
    SaveFiveToneData();
    // The information code on display has not been saved yet either. It must be in the working
    // copy before the check below, which reads from there.
    if (CurInfoCodeID > 0) SaveInfoCode(CurInfoCodeID);
    if (!IsInfoKillStunWakenOK()) return;
    CurData.SettingsData = SettingsWork;
    // Both run after the assignment, so the new settings are already in CurData when references to
    // them are put right.
    FixChannelSignalRefs();
    FixAlarmFiveToneRef();
    accept();
}

void Frm5Tone::CommandCancel_Click() { reject(); }

// OK, Cancel, Escape and closing the window all end here. The flag is set before the dialog hides,
// because hiding moves the focus, and the focus handlers would otherwise check or report a box on
// a page that is going away.
void Frm5Tone::done(int result) {
    closing_ = true;
    QDialog::done(result);
}

void Frm5Tone::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // A window can be shown more than once, for example after being hidden, and the warning is
    // meant for the first time.
    if (shownOnce_) return;
    shownOnce_ = true;
    // A code cut while the page loaded is told once the page stands on the screen; a page
    // loaded without being shown (the printed report) tells nothing.
    if (pttIdCodeCut_[0] || pttIdCodeCut_[1]) {
        // The zero timer lets the show event finish before a message box opens. The page may have
        // begun to close by then, so closing_ is tested when the timer fires; if the page is gone,
        // the timer is cancelled with it.
        QTimer::singleShot(0, this, [this] {
            if (!closing_) WarnCutPttIdCodes();
        });
    }
}

// Picks one message for both codes or for the one that was cut. showEvent calls this with at least
// one flag set, so the last branch means the second code alone.
void Frm5Tone::WarnCutPttIdCodes() {
    QString text;
    if (pttIdCodeCut_[0] && pttIdCodeCut_[1]) {
        text = LangText(9132);
    } else if (pttIdCodeCut_[0]) {
        text = LangText(9130);
    } else {
        text = LangText(9131);
    }
    MsgBox(text, MsgButtons::OK, MsgIcon::Exclamation);
}

}  // namespace meridant
