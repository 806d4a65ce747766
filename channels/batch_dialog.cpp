/*
 * Builds and runs the dialog that picks a range of channels and the values to write to them, one
 * row of controls per batch item. The constructor creates and connects the controls, then fills
 * the lists, sets the texts, widens the layout and makes the starting choices, so those choices
 * run the same handlers as the user's clicks. Two panels cover the same area: one holds the
 * values, the other the tick boxes that show or hide the rows. Items, labels, lists and text
 * numbers are tied by index arithmetic and must change together. Input is filtered while typed,
 * then corrected on change or on loss of focus.
 */
#include "channels/batch_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <cmath>
#include <vector>

#include "channels/batch_items.h"
#include "model/band_checks.h"
#include "model/code_texts.h"
#include "model/language.h"
#include "model/program_settings.h"
#include "model/records.h"
#include "model/value_texts.h"
#include "model/window_translation.h"
#include "platform/controls.h"
#include "platform/numbers.h"

namespace meridant {

namespace {

// The dialog's client area, in twips (fixed border).
constexpr int kFormWidth = 9735;
// The buttons start at 960 + 7020 + 180 = 8160 twips and are 420 high, so they end at 8580 and
// leave 195 twips free below them.
constexpr int kFormHeight = 8775;
constexpr int kLineStep = 420;
constexpr int kLabelGap = 100;

// Value panel: a left and a right column of rows.
constexpr int kPanelLeft = 120;
constexpr int kPanelTop = 960;
// Centred: 120 + 9495 = 9615 leaves the same 120 twips on the right of the 9735 wide form as on
// the left.
constexpr int kPanelWidth = 9495;
constexpr int kPanelHeight = 7020;
constexpr int kRowLabelLeft = 120;
constexpr int kFirstControl = 1900;
constexpr int kMiddleBox = 3750;
// The two direction buttons touch, as 4850 + 750 = 5600. The second ends at 6500, 100 twips before
// the right column's labels, so a wider button here would run into them.
constexpr int kUpLeft = 4850;
constexpr int kDownLeft = 5600;
constexpr int kUpWidth = 750;
constexpr int kDownWidth = 900;
constexpr int kRightLabelLeft = 6600;
constexpr int kRightControl = 8100;
constexpr int kRightWidth = 1300;

int LineTop(int line) { return 240 + line * kLineStep; }

// The scrambler row stands on the dialog itself, below the client area.
constexpr int kScramblerLabelTop = 9480;
constexpr int kScramblerListTop = 9720;

// Snapping grid, in 10 Hz counts.
constexpr long long kGrid2500Hz = 250;
// Not a multiple of the 2.5 kHz grid: 625 and 1875 counts lie between its points, which is why
// SnapCounts tests both grids.
constexpr long long kGrid6250Hz = 625;

QLabel* NewLabel(QWidget* parent, const QString& name, int left, int top) {
    return NewRowControl<QLabel>(parent, name, left, top, 1400);
}

QRadioButton* NewOption(QWidget* parent, QButtonGroup* group, const QString& name, int left,
                        int top, int width) {
    auto* button = NewRowControl<QRadioButton>(parent, name, left, top, width);
    // The value panel is the parent of many options, and Qt makes radio buttons of one parent
    // exclude each other. A group of its own limits that to the buttons that belong together.
    group->addButton(button);
    return button;
}

QPushButton* NewButton(QWidget* parent, const QString& name, int left, int top, int width) {
    auto* button = NewShownControl<QPushButton>(parent, name, left, top, width, 420);
    // Enter never presses a button of this dialog.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

// Fills a list without choosing an item: it keeps no selection until one is chosen.
void FillList(QComboBox* list, const QStringList& texts, const QList<int>& data = {}) {
    // Clearing and adding items changes the current index. With the signals blocked, Combo1_Click
    // does not run on a half-filled list.
    const QSignalBlocker blocker(list);
    list->clear();
    for (qsizetype i = 0; i < texts.size(); ++i) {
        list->addItem(texts[i], i < data.size() ? QVariant(data[i]) : QVariant());
    }
    // Qt selects the first item added to an empty list, so the selection is taken back here. It
    // also makes the later setCurrentIndex(0) in SetShowData a real change, which runs
    // Combo1_Click.
    list->setCurrentIndex(-1);
}

// The label keeps its top and ends kLabelGap twips left of `control`.
void AlignLabel(QLabel* label, const QWidget* control) {
    PlaceLabelBefore(label, control->x(), label->y(), label->height(), kLabelGap);
}

// Row labels and captions keep their left edge and take the width of their text.
void FitWidth(QWidget* w) { w->resize(std::max(w->sizeHint().width(), 1), w->height()); }

// Reads the widget's own hidden state, not whether it is on screen: a box on a hidden panel still
// counts as shown unless it was hidden itself.
bool IsShown(const QWidget* w) { return !w->isHidden(); }

// Rule of the grid snapping: g and the origin o in 10 Hz counts.
long long SnapCounts(long long g, long long o) {
    // Distances on either grid are kept; others move toward the origin to the next 2.5 kHz point.
    // With o = 13600000, g = 14500300 gives d = 900300 and r = 50, so the result is 14500250. g =
    // 14500625 gives d = 900625 = 1441 * 625 and stays.
    const long long d = g - o;
    // The remainder takes the sign of d, so a value below the origin moves up toward it: d = -300
    // gives r = -50 and ends at -250.
    const long long r = d % kGrid2500Hz;
    if (r != 0 && d % kGrid6250Hz != 0) return g - r;
    return g;
}

}  // namespace

FrmCHBatch::FrmCHBatch(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmCHBatch"));
    // Has to come before Form_Load, which fills and selects in controls that must exist by then
    // and counts on their handlers being connected.
    BuildControls();
    Form_Load();
}

namespace {

// Layout: every list of the value panel shows its widest item whole. The lists of each column
// keep one width; when the right column grows past the panel, both panels and the dialog grow
// with it, and the buttons at the panel's right edge move along.
void WidenListsToItems(FrmCHBatch& d) {
    auto list = [&d](int i) { return d.Combo1[static_cast<size_t>(i)]; };
    WidenListColumn({list(0), list(1)});
    QList<QComboBox*> right;
    // List 9, the scrambler's, is left out because it stands on the dialog and not in this column.
    // The order follows the rows from top to bottom.
    for (int i : {2, 3, 4, 5, 11, 12, 13, 14, 6, 7, 8, 10}) right << list(i);
    WidenListColumn(right);
    const int grow = WidenToHoldChildren(d.Frame1, kPanelLeft);
    if (grow == 0) return;
    // CommandFun_Click swaps the two panels in place, so the item panel has to take over the value
    // panel's new size.
    d.Frame2->resize(d.Frame1->size());
    // Apply and Close keep their places at the panel's right edge.
    for (QPushButton* button : {d.CommandApply, d.CommandClose}) {
        button->move(button->x() + grow, button->y());
    }
    // The window has a fixed size and does not follow its contents, so it is widened by the same
    // amount as the panels.
    WidenFixedWindow(&d, grow);
}

}  // namespace

FrmCHBatch::~FrmCHBatch() { DetachPageControls(this); }

// ---- Controls ------------------------------------------------------------------------------

void FrmCHBatch::BuildControls() {
    auto* rangeGroup = new QButtonGroup(this);
    Label1 = NewLabel(this, QStringLiteral("Label1"), 240, 240);
    Option1[0] = NewOption(this, rangeGroup, QStringLiteral("Option1_0"), 1300, 240, 1850);
    Option1[1] = NewOption(this, rangeGroup, QStringLiteral("Option1_1"), 3200, 240, 1800);
    Text1[0] = NewRowBox(this, QStringLiteral("Text1_0"), 5050, 240, 600);
    Label2 = NewLabel(this, QStringLiteral("Label2"), 5750, 240);
    Text1[1] = NewRowBox(this, QStringLiteral("Text1_1"), 7250, 240, 600);
    // Set before the handlers are connected, so Text1_Change does not run yet. 0 and 199 are also
    // the limits it enforces later.
    Text1[0]->setText(QStringLiteral("0"));
    Text1[1]->setText(QStringLiteral("199"));
    Check4 = NewRowControl<QCheckBox>(this, QStringLiteral("Check4"), 1300, 600, 6000);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(Px(kPanelLeft), Px(kPanelTop), Px(kPanelWidth), Px(kPanelHeight));
    Frame1->setVisible(true);
    Frame2 = new QGroupBox(this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    Frame2->setGeometry(Px(kPanelLeft), Px(kPanelTop), Px(kPanelWidth), Px(kPanelHeight));
    // One panel is visible at a time. ItemPanelShown tells which, and ChangShowByLanguage sets
    // both again from it.
    Frame2->setVisible(false);
    BuildValuePanel();
    BuildItemPanel();

    // The scrambler row lies on the dialog below its buttons, outside the client area. The
    // scrambler is not offered (the radio keeps no scrambler setting and the channel dialog
    // shows none), so the row is never shown: no Tab reaches it and Apply does not write it.
    Label3[13] = NewLabel(this, QStringLiteral("Label3_13"), 240, kScramblerLabelTop);
    // The list and its label have to exist although they stay hidden: the loops over Combo1 and
    // Label3, here and in the load methods, use the elements without a null test.
    Combo1[kScramblerList] = NewRowControl<QComboBox>(this, QStringLiteral("Combo1_9"), 240,
                                                      kScramblerListTop, kRightWidth);
    Label3[13]->setVisible(false);
    Combo1[kScramblerList]->setVisible(false);

    const int buttonTop = kPanelTop + kPanelHeight + 180;
    CommandFun = NewButton(this, QStringLiteral("CommandFun"), 240, buttonTop, 2000);
    CommandApply = NewButton(this, QStringLiteral("CommandApply"), 6600, buttonTop, 1400);
    CommandClose = NewButton(this, QStringLiteral("CommandClose"), 8115, buttonTop, 1400);
    setFixedSize(Px(kFormWidth), Px(kFormHeight));

    // Input rules of the boxes, for typed, pasted, dropped and composed text alike.
    auto limit = [](TextBox* box, bool (*allowed)(QChar), int maxLength) {
        box->SetRule(TextBox::Accepting(allowed));
        box->SetMaxTyped(maxLength);
    };
    limit(Text1[0], IsDigitChar, 3);
    limit(Text1[1], IsDigitChar, 3);
    // Typed keys also pass Text2_KeyPress, so the character classes here must agree with the ones
    // chosen there. Nine characters hold a frequency such as 136.00000: three digits, the point
    // and the five decimals that Text2_LostFocus writes back.
    const struct {
        int index;
        bool (*allowed)(QChar);
        int maxLength;
    } boxRules[] = {{0, IsDecimalChar, 9}, {1, IsDecimalChar, 6},       {2, IsDecimalChar, 8},
                    {3, IsDecimalChar, 9}, {4, IsDecimalChar, 6},       {5, IsDigitChar, 2},
                    {6, IsDigitChar, 2},   {7, IsLetterOrDigitChar, 6}, {8, IsDigitChar, 6},
                    {9, IsDigitChar, 6},   {10, IsDigitChar, 3},        {11, IsDigitChar, 1}};
    for (const auto& rule : boxRules) {
        limit(Text2[static_cast<size_t>(rule.index)], rule.allowed, rule.maxLength);
    }
    limit(Text3, IsDecimalChar, 5);

    // Event handlers.
    for (int i = 0; i < 15; ++i) {
        connect(Combo1[static_cast<size_t>(i)], &QComboBox::currentIndexChanged, this,
                [this, i](int) { Combo1_Click(i); });
    }
    for (int i = 0; i < 5; ++i) {
        connect(Check1[static_cast<size_t>(i)], &QCheckBox::toggled, this,
                [this, i](bool) { Check1_Click(i); });
    }
    for (int i = 0; i < kBatchItemCount; ++i) {
        connect(Check2[static_cast<size_t>(i)], &QCheckBox::toggled, this,
                [this, i](bool) { Check2_Click(i); });
    }
    for (int i = 0; i < 3; ++i) {
        connect(Check3[static_cast<size_t>(i)], &QCheckBox::toggled, this,
                [this, i](bool) { Check3_Click(i); });
    }
    for (int i = 0; i < 2; ++i) {
        // toggled also fires for the button that loses the choice. Testing `on` runs the handler
        // just for the button that gains it, here and for Option6 and Option3.
        connect(Option1[static_cast<size_t>(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) Option1_Click(i);
        });
        connect(Option6[static_cast<size_t>(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) Option6_Click(i);
        });
    }
    for (int i = 0; i < 3; ++i) {
        connect(Option3[static_cast<size_t>(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) Option3_Click(i);
        });
    }
    for (int i = 0; i < 2; ++i) {
        connect(Text1[static_cast<size_t>(i)], &QLineEdit::textChanged, this,
                [this, i](const QString&) { Text1_Change(i); });
    }
    for (int i = 0; i < 12; ++i) {
        connect(Text2[static_cast<size_t>(i)], &QLineEdit::textChanged, this,
                [this, i](const QString&) { Text2_Change(i); });
    }
    connect(CommandFun, &QPushButton::clicked, this, &FrmCHBatch::CommandFun_Click);
    connect(CommandApply, &QPushButton::clicked, this, &FrmCHBatch::CommandApply_Click);
    connect(CommandClose, &QPushButton::clicked, this, &FrmCHBatch::CommandClose_Click);
    connect(CommandSelAll, &QPushButton::clicked, this, &FrmCHBatch::CommandSelAll_Click);
    connect(CommandSelNone, &QPushButton::clicked, this, &FrmCHBatch::CommandSelNone_Click);

    // Keys go to the boxes' handlers; focus changes to the dialog's (eventFilter).
    for (int i = 0; i < 2; ++i) {
        // The key goes by reference: a handler drops it by setting it to 0.
        Text1[static_cast<size_t>(i)]->KeyPress = [this, i](int& key) { Text1_KeyPress(i, key); };
    }
    for (int i = 0; i < 12; ++i) {
        Text2[static_cast<size_t>(i)]->KeyPress = [this, i](int& key) { Text2_KeyPress(i, key); };
    }
    Text3->KeyPress = [this](int& key) { Text3_KeyPress(key); };
    // The Text1 boxes get no filter. Text1_Change brings their text into range at every change, so
    // nothing is left to correct when they lose the focus.
    for (TextBox* box : Text2) box->installEventFilter(this);
    Text3->installEventFilter(this);
}

void FrmCHBatch::BuildValuePanel() {
    QWidget* p = Frame1;
    auto group = [this] { return new QButtonGroup(this); };
    auto name = [](const char* base, int i) { return QStringLiteral("%1_%2").arg(base).arg(i); };

    // Left column.
    for (int i = 0; i <= 5; ++i) {
        Label3[static_cast<size_t>(i)] = NewLabel(p, name("Label3", i), kRowLabelLeft, 0);
    }
    // Just the line of these captions is set in this method. Their left edge depends on the width
    // of the translated text, so ChangShowByLanguage moves them in front of their boxes.
    for (int i = 0; i < 10; ++i)
        Label4[static_cast<size_t>(i)] = NewLabel(p, name("Label4", i), 0, 0);
    // x() is already in pixels and is kept as it is; the top comes from LineTop in twips and needs
    // Px.
    auto place = [](QWidget* w, int line) { w->move(w->x(), Px(LineTop(line))); };

    // Receive frequency.
    place(Label3[0], 0);
    QButtonGroup* g2 = group();
    Option2[0] = NewOption(p, g2, name("Option2", 0), kUpLeft, LineTop(0), kUpWidth);
    Option2[1] = NewOption(p, g2, name("Option2", 1), kDownLeft, LineTop(0), kDownWidth);
    Text2[kRxStartBox] = NewRowBox(p, name("Text2", 0), kFirstControl, LineTop(1), 1100);
    Text2[kRxStepBox] = NewRowBox(p, name("Text2", 1), kUpLeft, LineTop(1), 750);
    place(Label4[0], 1);
    place(Label4[1], 1);

    // Transmit frequency.
    place(Label3[1], 2);
    QButtonGroup* g3 = group();
    Option3[0] = NewOption(p, g3, name("Option3", 0), kFirstControl, LineTop(2), 1800);
    Option3[1] = NewOption(p, g3, name("Option3", 1), kFirstControl, LineTop(3), 1800);
    Option3[2] = NewOption(p, g3, name("Option3", 2), kFirstControl, LineTop(4), 1800);
    Text2[kOffsetBox] = NewRowBox(p, name("Text2", 2), kMiddleBox, LineTop(3), 1000);
    QButtonGroup* g4 = group();
    Option4[0] = NewOption(p, g4, name("Option4", 0), kUpLeft, LineTop(3), kUpWidth);
    Option4[1] = NewOption(p, g4, name("Option4", 1), kDownLeft, LineTop(3), kDownWidth);
    Text2[kTxStartBox] = NewRowBox(p, name("Text2", 3), kMiddleBox, LineTop(4), 1000);
    Text2[kTxStepBox] = NewRowBox(p, name("Text2", 4), kMiddleBox, LineTop(5), 1000);
    place(Label4[2], 5);
    QButtonGroup* g5 = group();
    Option5[0] = NewOption(p, g5, name("Option5", 0), kUpLeft, LineTop(5), kUpWidth);
    Option5[1] = NewOption(p, g5, name("Option5", 1), kDownLeft, LineTop(5), kDownWidth);

    // Decode and encode tone.
    place(Label3[2], 6);
    Check3[kDeRandomBox] =
        NewRowControl<QCheckBox>(p, name("Check3", 0), kFirstControl, LineTop(6), 1250);
    QButtonGroup* g9 = group();
    Option9[0] = NewOption(p, g9, name("Option9", 0), kUpLeft, LineTop(6), kUpWidth);
    Option9[1] = NewOption(p, g9, name("Option9", 1), kDownLeft, LineTop(6), kDownWidth);
    Combo1[kDeToneList] =
        NewRowControl<QComboBox>(p, name("Combo1", 0), kFirstControl, LineTop(7), 1500);
    Text2[kDeToneStepBox] = NewRowBox(p, name("Text2", 5), kUpLeft, LineTop(7), 500);
    place(Label4[3], 7);
    place(Label4[4], 7);
    place(Label3[3], 8);
    Check3[kEnRandomBox] =
        NewRowControl<QCheckBox>(p, name("Check3", 1), kFirstControl, LineTop(8), 1250);
    // Starts at 3750 - 500 = 3250, 100 twips after the random box ends at 1900 + 1250 = 3150, and
    // ends at 4750, 100 twips before the direction buttons.
    Check3[kEnAsDecodeBox] =
        NewRowControl<QCheckBox>(p, name("Check3", 2), kMiddleBox - 500, LineTop(8), 1500);
    QButtonGroup* g10 = group();
    Option10[0] = NewOption(p, g10, name("Option10", 0), kUpLeft, LineTop(8), kUpWidth);
    Option10[1] = NewOption(p, g10, name("Option10", 1), kDownLeft, LineTop(8), kDownWidth);
    Combo1[kEnToneList] =
        NewRowControl<QComboBox>(p, name("Combo1", 1), kFirstControl, LineTop(9), 1500);
    Text2[kEnToneStepBox] = NewRowBox(p, name("Text2", 6), kUpLeft, LineTop(9), 500);
    place(Label4[5], 9);
    place(Label4[6], 9);

    // Channel name.
    place(Label3[4], 10);
    QButtonGroup* g6 = group();
    Option6[0] = NewOption(p, g6, name("Option6", 0), kFirstControl, LineTop(10), 1500);
    Option6[1] = NewOption(p, g6, name("Option6", 1), kMiddleBox - 300, LineTop(10), 1900);
    Text2[kNameBox] = NewRowBox(p, name("Text2", 7), kFirstControl, LineTop(11), 1000);
    Text2[kFirstNumberBox] = NewRowBox(p, name("Text2", 8), kFirstControl + 1050, LineTop(11), 800);
    QButtonGroup* g7 = group();
    Option7[0] = NewOption(p, g7, name("Option7", 0), kUpLeft, LineTop(11), kUpWidth);
    Option7[1] = NewOption(p, g7, name("Option7", 1), kDownLeft, LineTop(11), kDownWidth);
    Text2[kNumberStepBox] = NewRowBox(p, name("Text2", 9), kUpLeft, LineTop(12), 800);
    place(Label4[7], 12);

    // The own-ID row belongs to no item and is never shown.
    place(Label3[5], 13);
    // These two boxes are needed although nobody sees them: BuildControls sets rules and handlers
    // on all twelve Text2 boxes, and SetShowData writes their texts.
    Text2[10] = NewRowBox(p, name("Text2", 10), kFirstControl, LineTop(13), 600);
    Text2[11] = NewRowBox(p, name("Text2", 11), kMiddleBox, LineTop(13), 400);
    place(Label4[8], 13);
    place(Label4[9], 13);
    QButtonGroup* g8 = group();
    Option8[0] = NewOption(p, g8, name("Option8", 0), kUpLeft, LineTop(13), kUpWidth);
    Option8[1] = NewOption(p, g8, name("Option8", 1), kDownLeft, LineTop(13), kDownWidth);
    for (QWidget* w : std::initializer_list<QWidget*>{Label3[5], Label4[8], Label4[9], Text2[10],
                                                      Text2[11], Option8[0], Option8[1]}) {
        w->setVisible(false);
    }

    // The five value boxes below the rows.
    const int valueLeft[] = {kRowLabelLeft, 2100, 4100, kRowLabelLeft, 2100};
    for (int i = 0; i < 5; ++i) {
        Check1[static_cast<size_t>(i)] = NewRowControl<QCheckBox>(
            p, name("Check1", i), valueLeft[i], LineTop(i < 3 ? 13 : 14), 1900);
    }

    // Right column: step, spacing, power, signalling and its code lists, squelch mode, the
    // PTT IDs, busy lock and the custom tone.
    const struct {
        int label;
        int list;
        int line;
    } rightRows[] = {{6, 2, 0},   {7, 3, 1},   {8, 4, 2},  {9, 5, 3},  {-1, 11, 4}, {-1, 12, 5},
                     {-1, 13, 6}, {-1, 14, 7}, {10, 6, 8}, {11, 7, 9}, {12, 8, 10}, {14, 10, 11}};
    for (const auto& row : rightRows) {
        if (row.label >= 0) {
            Label3[static_cast<size_t>(row.label)] =
                NewLabel(p, name("Label3", row.label), kRightLabelLeft, LineTop(row.line));
        }
        Combo1[static_cast<size_t>(row.list)] = NewRowControl<QComboBox>(
            p, name("Combo1", row.list), kRightControl, LineTop(row.line), kRightWidth);
    }
    Label5 = NewLabel(p, QStringLiteral("Label5"), kRightLabelLeft, LineTop(12));
    Text3 = NewRowBox(p, QStringLiteral("Text3"), kRightControl, LineTop(12), 800);
    // The compander is never offered: its value box starts hidden.
    Check1[kCompanderBox]->setVisible(false);
}

void FrmCHBatch::BuildItemPanel() {
    QWidget* p = Frame2;
    for (int i = 0; i < kBatchItemCount; ++i) {
        const int column = i < 10 ? 0 : 1;
        const int line = i % 10;
        Check2[static_cast<size_t>(i)] = NewRowControl<QCheckBox>(
            p, QStringLiteral("Check2_%1").arg(i), 240 + column * 4600, LineTop(line), 4300);
    }
    // The compander's and the scrambler's item boxes are never shown.
    Check2[kBatchCompanderItem]->setVisible(false);
    Check2[kBatchScramblerItem]->setVisible(false);
    CommandSelAll = NewButton(p, QStringLiteral("CommandSelAll"), 240, LineTop(11), 1600);
    CommandSelNone = NewButton(p, QStringLiteral("CommandSelNone"), 2040, LineTop(11), 1600);
}

// ---- Load ----------------------------------------------------------------------------------

void FrmCHBatch::Form_Load() {
    // The order of these steps matters. ChangShowByLanguage reads ItemPanelShown, the widths can
    // be measured once the items and the language's font are set, and SetShowData can select first
    // items when the lists are filled.
    ItemPanelShown = false;
    InitShowList();
    ChangShowByLanguage();
    WidenListsToItems(*this);
    SetShowData();
}

void FrmCHBatch::InitShowList() {
    // The tone list: none, the 51 tones, the custom tone, the DCS codes normal then inverted.
    QStringList tones;
    // Position 0 is none, kCtcssToneCount + 1 is the custom tone, the normal DCS codes begin at
    // kCtcssToneCount + 2 and the inverted ones kCtcssToneCount + 2 + kDcsCodeCount. Inserting an
    // item shifts the positions after it.
    tones.reserve(1 + kCtcssToneCount + 1 + 2 * kDcsCodeCount);
    tones << LangText(4070);
    for (int i = 0; i < kCtcssToneCount; ++i) tones << CtcssToneText(i);
    tones << LangText(4030);
    for (const char* suffix : {"N", "I"}) {
        // The code appears in octal: code 19 is 023 and is listed as D023N, and again as D023I
        // kDcsCodeCount places further down.
        for (int code = 0; code < kDcsCodeCount; ++code) {
            tones << QLatin1Char('D') + ToOctalText(static_cast<int16_t>(code), 3) +
                         QLatin1String(suffix);
        }
    }
    FillList(Combo1[kDeToneList], tones);
    FillList(Combo1[kEnToneList], tones);

    FillList(Combo1[kStepList], StepTexts());
    FillList(Combo1[kSpacingList], {QStringLiteral("25KHz"), QStringLiteral("12.5KHz")});
    FillList(Combo1[kPowerList], {LangText(4072), LangText(4074)});

    // The signalling type carries its type number; 2-tone and MSK belong to the sister model.
    QStringList signalling{LangText(4070), QStringLiteral("DTMF")};
    QList<int> types{kSignalNone, kSignalDtmf};
    const bool sisterModel = ModelName == QLatin1String("VIROVI");
    if (sisterModel) {
        signalling << QStringLiteral("2Tone");
        types << kSignalTwoTone;
    }
    // Text and type number are added in step, because the position alone does not tell the type:
    // 5Tone is item 3 on the sister model and item 2 on others. Combo1_Click reads the number for
    // this reason.
    signalling << QStringLiteral("5Tone");
    types << kSignalFiveTone;
    if (sisterModel) {
        signalling << QStringLiteral("MSK");
        types << kSignalMsk;
    }
    FillList(Combo1[kSignalList], signalling, types);

    FillList(Combo1[kSquelchList],
             {LangText(4075), LangText(4076), LangText(4077), LangText(4078), LangText(4079)});
    const QStringList pttIds{LangText(4071), LangText(4080), LangText(4081), LangText(4082)};
    FillList(Combo1[kDtmfPttIdList], pttIds);
    FillList(Combo1[kFiveTonePttIdList], pttIds);
    FillList(Combo1[kScramblerList], {LangText(4071), LangText(4083)});
    FillList(Combo1[kBusyLockList], {LangText(4071), LangText(4084), LangText(4085)});

    // Code lists of the entries in use; an entry keeps the number of its record.
    const SettingsBlock& settings = CurData.SettingsData;
    QStringList dtmf;
    // Records not in use are skipped, so the position in the list is not the record: with records
    // 0 and 3 in use the list holds M1 and M4 at positions 0 and 1. The number in the text, less
    // one, gives the record.
    for (int k = 0; k < kDtmfCodeCount; ++k) {
        if (settings.Dtmf.Codes[static_cast<size_t>(k)].Len > 0)
            dtmf << QStringLiteral("M") + IntText(k + 1);
    }
    FillList(Combo1[kDtmfCodeList], dtmf);
    QStringList twoTone;
    for (int k = 0; k < kTwoToneEntryCount; ++k) {
        // The 2-tone and 5-tone lists count from 0, so here the text is the record's index itself,
        // unlike in the DTMF and MSK lists.
        if (settings.TwoTone.Entries[static_cast<size_t>(k)].Empty == 0) twoTone << IntText(k);
    }
    FillList(Combo1[kTwoToneCodeList], twoTone);
    QStringList fiveTone;
    for (int k = 0; k < kFiveToneEntryCount; ++k) {
        if (settings.FiveTone.Entries[static_cast<size_t>(k)].Empty == 0) fiveTone << IntText(k);
    }
    FillList(Combo1[kFiveToneCodeList], fiveTone);
    QStringList msk;
    for (int k = 0; k < kMskEntryCount; ++k) {
        if (CurData.Msk.Entries[static_cast<size_t>(k)].Valid == 1) msk << IntText(k + 1);
    }
    // A code list with no record in use stays empty, and SetShowData then leaves it without a
    // selection.
    FillList(Combo1[kMskCodeList], msk);
}

void FrmCHBatch::ChangShowByLanguage() {
    // Comes first, because the widths that FitWidth and AlignLabel take further down depend on the
    // font as well as on the texts.
    TranslateForm(this);  // the language's font
    setWindowTitle(LangText(4000));
    Label1->setText(LangText(4001));
    Option1[0]->setText(LangText(4002));
    Option1[1]->setText(LangText(4003));
    Label2->setText(LangText(4004));
    CommandFun->setText(LangText(ItemPanelShown ? 4006 : 4005));
    CommandApply->setText(LangText(4007));
    CommandClose->setText(LangText(4008));
    CommandSelAll->setText(LangText(4045));
    CommandSelNone->setText(LangText(4046));
    Check4->setText(LangText(4099));
    // The fifteen labels take the texts 4010 to 4024, and the five value boxes go on with 4025 to
    // 4029.
    for (int i = 0; i < 15; ++i) Label3[static_cast<size_t>(i)]->setText(LangText(4010 + i));
    for (int i = 0; i < 5; ++i) Check1[static_cast<size_t>(i)]->setText(LangText(4025 + i));
    for (int i = 0; i <= 4; ++i) Check2[static_cast<size_t>(i)]->setText(LangText(4010 + i));
    // The item boxes reuse the texts of the value rows. Text 4015 belongs to the own-ID row, which
    // is no item, so the offset is one larger from here on: item 5 takes 4016 like Label3[6], and
    // item 14 takes 4025 like Check1[0].
    for (int i = 5; i <= 18; ++i) Check2[static_cast<size_t>(i)]->setText(LangText(4011 + i));
    Check2[19]->setText(LangText(4030));
    Label5->setText(LangText(4030));
    for (auto* group : {&Option2, &Option5, &Option7, &Option8, &Option9, &Option10}) {
        (*group)[0]->setText(LangText(4040));
        (*group)[1]->setText(LangText(4041));
    }
    Option4[0]->setText(LangText(4042));
    Option4[1]->setText(LangText(4043));
    Check3[kDeRandomBox]->setText(LangText(4044));
    Check3[kEnRandomBox]->setText(LangText(4044));
    Check3[kEnAsDecodeBox]->setText(LangText(4052));
    Option3[0]->setText(LangText(4052));
    Option3[1]->setText(LangText(4053));
    Option3[2]->setText(LangText(4050));
    Label4[0]->setText(LangText(4050));
    Label4[1]->setText(LangText(4051));
    Label4[2]->setText(LangText(4054));
    Label4[3]->setText(LangText(4055));
    Label4[5]->setText(LangText(4055));
    Label4[4]->setText(LangText(4056));
    Label4[6]->setText(LangText(4056));
    Label4[9]->setText(LangText(4056));
    Option6[0]->setText(LangText(4057));
    Option6[1]->setText(LangText(4058));
    Label4[7]->setText(LangText(4059));
    Label4[8]->setText(LangText(4060));

    Frame1->setVisible(!ItemPanelShown);
    Frame2->setVisible(ItemPanelShown);

    // Labels are created 1400 twips wide, so a longer translation would be cut off without this.
    // It has to follow the setText calls.
    for (QLabel* label : Label3) FitWidth(label);
    FitWidth(Label1);
    FitWidth(Label2);
    FitWidth(Label5);
    // Entry k is the control that Label4[k] stands in front of, so the order is that of the label
    // numbers, and the array needs one entry for each caption.
    const QWidget* boxes[10] = {Text2[kRxStartBox],
                                Text2[kRxStepBox],
                                Text2[kTxStepBox],
                                Combo1[kDeToneList],
                                Text2[kDeToneStepBox],
                                Combo1[kEnToneList],
                                Text2[kEnToneStepBox],
                                Text2[kNumberStepBox],
                                Text2[10],
                                Text2[11]};
    for (size_t k = 0; k < Label4.size(); ++k) AlignLabel(Label4[k], boxes[k]);
}

// ---- Items ---------------------------------------------------------------------------------

void FrmCHBatch::ShowItemRow(int item, bool shown) {
    std::vector<QWidget*> row;
    switch (item) {
        case 0:
            row = {Label3[0],         Label4[0],  Label4[1], Text2[kRxStartBox],
                   Text2[kRxStepBox], Option2[0], Option2[1]};
            break;
        case 1:
            row = {Label3[1],  Option3[0],        Option3[1],         Option3[2],
                   Label4[2],  Text2[kOffsetBox], Text2[kTxStartBox], Text2[kTxStepBox],
                   Option4[0], Option4[1],        Option5[0],         Option5[1]};
            break;
        case 2:
            row = {Label3[2],
                   Label4[3],
                   Label4[4],
                   Combo1[kDeToneList],
                   Text2[kDeToneStepBox],
                   Check3[kDeRandomBox],
                   Option9[0],
                   Option9[1]};
            break;
        case 3:
            row = {Label3[3],
                   Label4[5],
                   Label4[6],
                   Combo1[kEnToneList],
                   Text2[kEnToneStepBox],
                   Check3[kEnRandomBox],
                   Check3[kEnAsDecodeBox],
                   Option10[0],
                   Option10[1]};
            break;
        case 4:
            row = {Label3[4],
                   Option6[0],
                   Option6[1],
                   Label4[7],
                   Text2[kNameBox],
                   Text2[kFirstNumberBox],
                   Text2[kNumberStepBox],
                   Option7[0],
                   Option7[1]};
            break;
        case 8: {
            // The code lists follow the model each time the row is shown.
            const bool sisterModel = ModelName == QLatin1String("VIROVI");
            for (QWidget* w : std::initializer_list<QWidget*>{Label3[9], Combo1[kSignalList],
                                                              Combo1[kDtmfCodeList],
                                                              Combo1[kFiveToneCodeList]}) {
                w->setVisible(shown);
            }
            // On other models these two lists stay hidden even when the row is shown, in line with
            // the signalling types that InitShowList offers.
            Combo1[kTwoToneCodeList]->setVisible(shown && sisterModel);
            Combo1[kMskCodeList]->setVisible(shown && sisterModel);
            return;
        }
        case 5:
        case 6:
        case 7:
        case 9:
        case 10:
        case 11:
        case 13: {
            // One label and one list: items 5..7 use Label3(6..8) and Combo1(2..4), items
            // 9..13 use Label3(10..14) and Combo1(6..10).
            const int label = item + 1;
            // Item 10 gives Label3[11] and Combo1[7]. Item 8 fits the same arithmetic but has code
            // lists to handle as well, so it has its own case.
            const int list = item - 3;
            Label3[static_cast<size_t>(label)]->setVisible(shown);
            Combo1[static_cast<size_t>(list)]->setVisible(shown);
            return;
        }
        case kBatchScramblerItem:
            // Never offered: the row stays hidden whatever the flag.
            Label3[13]->setVisible(false);
            Combo1[kScramblerList]->setVisible(false);
            return;
        case 14:
        case 15:
        case 16:
        case 17:
        case 18:
            // Items 14 to 18 are the value boxes in order: item 16 is Check1[2].
            Check1[static_cast<size_t>(item - 14)]->setVisible(shown);
            return;
        case 19:
            row = {Label5, Text3};
            break;
        default:
            return;
    }
    for (QWidget* w : row) w->setVisible(shown);
}

// True when the item's flag is set and its value control is not hidden. The second test is what
// keeps the scrambler out even with its flag set, because ShowItemRow never shows that row. A
// number out of range is refused before it can index the flags.
bool FrmCHBatch::ItemOffered(int item) const {
    if (item < 0 || item >= kBatchItemCount || BatchFunFlags[static_cast<size_t>(item)] == 0) {
        return false;
    }
    // The control of the item's row that holds its value.
    const QWidget* control = nullptr;
    switch (item) {
        case 0:
            control = Text2[kRxStartBox];
            break;
        case 1:
            control = Option3[0];
            break;
        case 4:
            control = Text2[kNameBox];
            break;
        case 14:
        case 15:
        case 16:
        case 17:
        case 18:
            control = Check1[static_cast<size_t>(item - 14)];
            break;
        case 19:
            control = Text3;
            break;
        default:  // one list: items 2 and 3 Combo1(0..1), items 5..13 Combo1(2..10)
            // Item 3 gives Combo1[1] and item 5 gives Combo1[2]. Item 4 between them, the name,
            // has no list, so the amount subtracted changes from 2 to 3.
            control = Combo1[static_cast<size_t>(item <= 3 ? item - 2 : item - 3)];
            break;
    }
    // isHidden looks at the control's own state. isVisible would be false for the whole value
    // panel while the item panel is in front.
    return !control->isHidden();
}

void FrmCHBatch::ShowBatchFun() {
    for (int item = 0; item < kBatchItemCount; ++item) {
        ShowItemRow(item, BatchFunFlags[static_cast<size_t>(item)] != 0);
    }
}

void FrmCHBatch::SetShowData() {
    for (int i = 0; i < kBatchItemCount; ++i) {
        // A box that changes runs Check2_Click, which sets the row and stores the flag.
        Check2[static_cast<size_t>(i)]->setChecked(
            ByteIsSet(BatchFunFlags[static_cast<size_t>(i)]) == 1);
    }
    // setChecked sends no signal when the box already has that state, so a box that was clear and
    // stays clear would leave its row as it is. This call sets the rows from the flags in either
    // case.
    ShowBatchFun();

    // Reception starts at the lower end of the first band in BandLow, transmission at the lower
    // end of the first one in LimitLow.
    Text2[kRxStartBox]->setText(FormatNumber(BandLow[0], QStringLiteral("#0.00000")));
    Text2[kRxStepBox]->setText(QStringLiteral("0"));
    Text2[kOffsetBox]->setText(QStringLiteral("0.00000"));
    Text2[kTxStartBox]->setText(FormatNumber(LimitLow[0], QStringLiteral("#0.00000")));
    for (int i : {4, 5, 6, 8, 9}) Text2[static_cast<size_t>(i)]->setText(QStringLiteral("0"));
    Text2[10]->setText(QStringLiteral("000"));
    Text2[11]->setText(QStringLiteral("0"));

    // Ticking this box runs Check3_Click, which disables the encode controls and their random box.
    // On the first load the two random boxes are clear already, so their handlers do not run.
    Check3[kEnAsDecodeBox]->setChecked(true);
    Check3[kDeRandomBox]->setChecked(false);
    Check3[kEnRandomBox]->setChecked(false);
    for (QCheckBox* box : Check1) box->setChecked(false);
    Check4->setChecked(false);

    // Goes through ChooseOption rather than setChecked, so that the boxes beside the options are
    // enabled or disabled to match even when the first option was chosen before.
    for (QRadioButton* first : {Option1[0], Option2[0], Option3[0], Option4[0], Option5[0],
                                Option6[0], Option7[0], Option8[0], Option9[0], Option10[0]}) {
        ChooseOption(first);
    }
    for (QComboBox* list : Combo1) {
        // After FillList the index is -1, so this is a change and runs Combo1_Click. For the
        // signalling list the first item is the one without signalling, which leaves the four code
        // lists disabled.
        if (list->count() > 0) list->setCurrentIndex(0);
    }
}

void FrmCHBatch::ChooseOption(QRadioButton* button) {
    if (!button->isChecked()) {
        button->setChecked(true);  // its handler runs on the change
        return;
    }
    // The button is chosen already, so toggled will not fire and the handler has to be called
    // directly. Options 1, 3 and 6 are the groups that have one.
    for (int i = 0; i < 2; ++i) {
        if (button == Option1[static_cast<size_t>(i)]) Option1_Click(i);
        if (button == Option6[static_cast<size_t>(i)]) Option6_Click(i);
    }
    for (int i = 0; i < 3; ++i) {
        if (button == Option3[static_cast<size_t>(i)]) Option3_Click(i);
    }
}

void FrmCHBatch::Check2_Click(int Index) {
    // Reached by the user's ticks and by setChecked alike, so CommandSelAll_Click and
    // CommandSelNone_Click come through here once for each box they change.
    if (Index < 0 || Index >= kBatchItemCount) return;
    const bool ticked = Check2[static_cast<size_t>(Index)]->isChecked();
    ShowItemRow(Index, ticked);
    StoreBatchFunFlag(Index, ticked ? 1 : 0);
}

void FrmCHBatch::Check1_Click(int Index) {
    // Reverse and talkaround exclude each other, and the box ticked last wins. Clearing the other
    // one runs this method again for it, but it is unticked by then, so neither test holds and the
    // calls end.
    if (Index == 3 && Check1[kReverseBox]->isChecked()) Check1[kTalkaroundBox]->setChecked(false);
    if (Index == 4 && Check1[kTalkaroundBox]->isChecked()) Check1[kReverseBox]->setChecked(false);
}

// A random tone leaves nothing to choose, so each random box disables the list, step and direction
// of its side. Encode as decode ranks above the encode side's random box and locks that box too.
void FrmCHBatch::Check3_Click(int Index) {
    auto setSide = [](std::initializer_list<QWidget*> controls, bool enabled) {
        for (QWidget* w : controls) w->setEnabled(enabled);
    };
    const std::initializer_list<QWidget*> decode{Combo1[kDeToneList], Text2[kDeToneStepBox],
                                                 Option9[0], Option9[1]};
    const std::initializer_list<QWidget*> encode{Combo1[kEnToneList], Text2[kEnToneStepBox],
                                                 Option10[0], Option10[1]};
    switch (Index) {
        case kDeRandomBox:
            setSide(decode, !Check3[kDeRandomBox]->isChecked());
            break;
        case kEnRandomBox:
            setSide(encode, !Check3[kEnRandomBox]->isChecked());
            break;
        case kEnAsDecodeBox:
            if (Check3[kEnAsDecodeBox]->isChecked()) {
                Check3[kEnRandomBox]->setEnabled(false);
                setSide(encode, false);
            } else {
                Check3[kEnRandomBox]->setEnabled(true);
                // Returns to what the random box says: if it was ticked before, the encode list,
                // step and direction stay disabled.
                setSide(encode, !Check3[kEnRandomBox]->isChecked());
            }
            break;
        default:
            break;
    }
}

void FrmCHBatch::Combo1_Click(int Index) {
    switch (Index) {
        case kSignalList: {
            // The four code lists are disabled first, then the one of the chosen type is enabled.
            // The offset used below needs type numbers and code lists to be consecutive and in the
            // same order: DTMF, 2-tone, 5-tone, MSK.
            for (int i = kDtmfCodeList; i <= kMskCodeList; ++i)
                Combo1[static_cast<size_t>(i)]->setEnabled(false);
            const int type = Combo1[kSignalList]->currentIndex() < 0
                                 ? 0
                                 : Combo1[kSignalList]->currentData().toInt();
            if (type >= kSignalDtmf && type <= kSignalMsk) {
                Combo1[static_cast<size_t>(kDtmfCodeList + type - kSignalDtmf)]->setEnabled(true);
            }
            break;
        }
        case kDtmfPttIdList:
            // At most one of the two PTT ID lists may stand off its first item, and the later
            // choice wins. Resetting the other list runs its own case with index 0, where the test
            // fails and nothing more changes.
            if (Combo1[kDtmfPttIdList]->currentIndex() > 0 &&
                Combo1[kFiveTonePttIdList]->currentIndex() > 0)
                Combo1[kFiveTonePttIdList]->setCurrentIndex(0);
            break;
        case kFiveTonePttIdList:
            if (Combo1[kFiveTonePttIdList]->currentIndex() > 0 &&
                Combo1[kDtmfPttIdList]->currentIndex() > 0)
                Combo1[kDtmfPttIdList]->setCurrentIndex(0);
            break;
        default:
            break;
    }
}

// ---- Option buttons and panels -------------------------------------------------------------

void FrmCHBatch::Option1_Click(int Index) {
    const bool fromChannel = Index == 1;
    // The two boxes give the first and last channel, which has a meaning just for the second
    // option.
    Text1[0]->setEnabled(fromChannel);
    Text1[1]->setEnabled(fromChannel);
}

void FrmCHBatch::Option3_Click(int Index) {
    // Option 0 has no boxes of its own and leaves both groups disabled.
    const bool offset = Index == 1;
    const bool ownStart = Index == 2;
    for (QWidget* w : std::initializer_list<QWidget*>{Text2[kOffsetBox], Option4[0], Option4[1]}) {
        w->setEnabled(offset);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{Text2[kTxStartBox], Text2[kTxStepBox],
                                                      Option5[0], Option5[1]}) {
        w->setEnabled(ownStart);
    }
}

void FrmCHBatch::Option6_Click(int Index) {
    // The name box is usable with both options; the first number, its step and its direction
    // depend on the choice.
    const bool numbered = Index == 1;
    for (QWidget* w : std::initializer_list<QWidget*>{Text2[kFirstNumberBox], Text2[kNumberStepBox],
                                                      Option7[0], Option7[1]}) {
        w->setEnabled(numbered);
    }
}

void FrmCHBatch::CommandFun_Click() {
    // Swaps the panels and nothing else. Check2_Click has already shown or hidden the rows by the
    // time the value panel comes back.
    ItemPanelShown = !ItemPanelShown;
    CommandFun->setText(LangText(ItemPanelShown ? 4006 : 4005));
    Frame1->setVisible(!ItemPanelShown);
    Frame2->setVisible(ItemPanelShown);
}

void FrmCHBatch::CommandSelAll_Click() {
    // The compander's and the scrambler's boxes were hidden one by one in BuildItemPanel, so the
    // test passes them over and they keep their state.
    for (QCheckBox* box : Check2) {
        if (IsShown(box)) box->setChecked(true);
    }
}

void FrmCHBatch::CommandSelNone_Click() {
    for (QCheckBox* box : Check2) {
        if (IsShown(box)) box->setChecked(false);
    }
}

// The ticks need no saving here, as Check2_Click stored each one when it changed.
void FrmCHBatch::CommandClose_Click() { accept(); }

// ---- Inputs --------------------------------------------------------------------------------

QString FrmCHBatch::DefaultData(const QString& rData, const QString& rDef) {
    return IsNumeric(rData) ? rData : rDef;
}

double FrmCHBatch::StepDataFre(double rData, bool IsRx) {
    const double* low = IsRx ? BandLow : LimitLow;
    const double* high = IsRx ? BandHigh : LimitHigh;
    // A value that lies in neither band is measured from the lower end of the first one.
    int band = 0;
    for (int b = 0; b < 2; ++b) {
        if (low[b] <= rData && rData <= high[b]) band = b;  // the last band that holds it
    }
    // Rounded rather than cut off: 145.0125 * 100000 may come out just below 14501250, and a cut
    // 14501249 would snap down to 14501000 in a band that starts at 136 MHz.
    const long long g = RoundHalfEven(rData * 100000.0);
    const long long o = RoundHalfEven(low[band] * 100000.0);
    return static_cast<double>(SnapCounts(g, o)) / 100000.0;
}

QString FrmCHBatch::StepDataFree(const QString& rData) {
    // An offset is measured from zero: 5.00100 is 500100 counts, 100 past a 2.5 kHz point and not
    // on the 6.25 kHz grid, so it becomes 5.00000. Text that does not parse counts as 0.
    const long long g = RoundHalfEven(ParseNumber(rData).value_or(0.0) * 100000.0);
    return FormatNumber(static_cast<double>(SnapCounts(g, 0)) / 100000.0,
                        QStringLiteral("#0.00000"));
}

QString FrmCHBatch::StepData(const QString& rData) {
    // Steps are in kHz, so one unit is 100 counts. A step of 7 is 700 counts with a remainder of
    // 200 and becomes 5, while 6.25 is 625 counts and stays.
    const long long g = RoundHalfEven(ParseNumber(rData).value_or(0.0) * 100.0);
    QString text =
        FormatNumber(static_cast<double>(SnapCounts(g, 0)) / 100.0, QStringLiteral("0.##"));
    // The format can leave the decimal point behind a whole number, so that 5 comes out as `5.`
    // and needs it removed.
    if (text.endsWith(u'.')) text.chop(1);
    return text;
}

void FrmCHBatch::Text1_Change(int Index) {
    TextBox* box = Text1[static_cast<size_t>(Index)];
    // The text is brought to a whole number from 0 to 199 at every change: 250 becomes 199, 007
    // becomes 7, and text that does not parse becomes 0.
    const std::optional<double> value = ParseNumber(box->text());
    QString text;
    if (!value) {
        text = QStringLiteral("0");
    } else if (*value > 199) {
        text = QStringLiteral("199");
    } else if (*value < 0) {
        text = QStringLiteral("0");
    } else {
        text = IntText(static_cast<long long>(std::floor(*value)));
    }
    // setText sends textChanged again. The corrected text comes out of the second run unchanged,
    // and this comparison then ends the recursion.
    if (text != box->text()) box->setText(text);
}

void FrmCHBatch::Text2_Change(int Index) {
    if (Index != kRxStepBox && Index != kTxStepBox) return;
    TextBox* box = Text2[static_cast<size_t>(Index)];
    const std::optional<double> value = ParseNumber(box->text());
    // 1000 itself does not pass the test, so the signal sent by setText does not loop. Smaller
    // steps are left alone while they are typed and snapped in Text2_LostFocus.
    if (value && *value > 1000) box->setText(QStringLiteral("1000"));
}

void FrmCHBatch::Text2_LostFocus(int Index) {
    if (Index < 0 || Index >= static_cast<int>(Text2.size())) return;
    TextBox* box = Text2[static_cast<size_t>(Index)];
    const QString text = box->text();
    // Brings finished text into its final form; doing so at every key would disturb a number that
    // is half typed. Boxes without a case, such as the name, stay as typed.
    switch (Index) {
        case kRxStartBox:
        case kTxStartBox: {
            // Receive start on the band tables, transmit start on the limit tables.
            const QString checked = CheckFreqText(text, Index == kRxStartBox ? 1 : 0, false);
            box->setText(FormatNumber(StepDataFre(Val(checked), true), QStringLiteral("#0.00000")));
            break;
        }
        case kRxStepBox:
        case kTxStepBox:
            box->setText(StepData(text));
            break;
        case kOffsetBox:
            box->setText(StepDataFree(text));
            break;
        case kDeToneStepBox:
        case kEnToneStepBox:
        case kFirstNumberBox:
            box->setText(DefaultData(text, QStringLiteral("0")));
            break;
        case kNumberStepBox: {
            QString step = DefaultData(text, QStringLiteral("0"));
            // The step may have no more characters than the first number: with 01 there, a step of
            // 125 is cut to 12.
            const qsizetype width = Text2[kFirstNumberBox]->text().size();
            if (step.size() > width) step = step.left(width);
            box->setText(step);
            break;
        }
        default:
            break;
    }
}

void FrmCHBatch::Text2_GotFocus(int Index, Qt::FocusReason reason) {
    TextBox* box = Text2[static_cast<size_t>(Index)];
    if (!box->text().isEmpty()) SelectWholeText(box, reason);
}

void FrmCHBatch::Text3_GotFocus(Qt::FocusReason reason) { SelectWholeText(Text3, reason); }

void FrmCHBatch::Text3_LostFocus() { Text3->setText(NormalizeCtcssText(Text3->text())); }

namespace {

// The rules every box of the dialog shares: copy, paste and cut and characters outside ASCII
// are dropped, printable characters must pass `allowed`; Enter is handled by the caller.
void FilterBoxKey(int& KeyAscii, bool (*allowed)(QChar)) {
    if (IsClipboardKey(KeyAscii) || KeyAscii < 0 || KeyAscii > 127) {
        KeyAscii = 0;
        return;
    }
    // Control characters such as Backspace are not printable, so they pass and editing by keyboard
    // goes on working.
    if (IsPrintableKey(KeyAscii) && !allowed(QChar(KeyAscii))) KeyAscii = 0;
}

}  // namespace

void FrmCHBatch::Text1_KeyPress(int Index, int& KeyAscii) {
    // Enter acts as Tab, and the key is cleared so that the box does not handle it as well.
    if (KeyAscii == kKeyEnter) {
        KeyAscii = 0;
        SendTabKey(Text1[static_cast<size_t>(Index)]);
        return;
    }
    FilterBoxKey(KeyAscii, IsDigitChar);
}

void FrmCHBatch::Text2_KeyPress(int Index, int& KeyAscii) {
    if (KeyAscii == kKeyEnter) {
        // The text is corrected before the focus moves. SnapCounts leaves a snapped value where it
        // is, so a second pass on the change of focus does not move a step or an offset any
        // further.
        Text2_LostFocus(Index);
        KeyAscii = 0;
        SendTabKey(Text2[static_cast<size_t>(Index)]);
        return;
    }
    bool (*allowed)(QChar) = IsDigitChar;
    // The boxes up to kTxStepBox hold frequencies and steps and need the decimal point. The later
    // ones take digits, apart from the name.
    if (Index <= kTxStepBox) allowed = IsDecimalChar;
    if (Index == kNameBox) allowed = IsLetterOrDigitChar;
    FilterBoxKey(KeyAscii, allowed);
}

void FrmCHBatch::Text3_KeyPress(int& KeyAscii) {
    // The text is not corrected here: moving the focus on brings the FocusOut event that leads to
    // Text3_LostFocus.
    if (KeyAscii == kKeyEnter) {
        KeyAscii = 0;
        SendTabKey(Text3);
        return;
    }
    FilterBoxKey(KeyAscii, IsDecimalChar);
}

bool FrmCHBatch::eventFilter(QObject* watched, QEvent* event) {
    // Gives the watched object's index in an array of boxes, or -1, so one filter can serve all
    // Text2 boxes and still pass their number to the handlers.
    auto indexIn = [watched](const auto& boxes) -> int {
        for (size_t i = 0; i < boxes.size(); ++i) {
            if (boxes[i] == watched) return static_cast<int>(i);
        }
        return -1;
    };
    const int text2 = indexIn(Text2);
    const bool text3 = watched == Text3;
    switch (event->type()) {
        case QEvent::FocusIn: {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (text2 >= 0) Text2_GotFocus(text2, reason);
            if (text3) Text3_GotFocus(reason);
            break;
        }
        case QEvent::FocusOut:
            // A loss of focus that IsControlFocusChange turns down leaves the text as typed, so an
            // unfinished entry is not rewritten.
            if (!IsControlFocusChange(static_cast<QFocusEvent*>(event)->reason())) break;
            if (text2 >= 0) Text2_LostFocus(text2);
            if (text3) Text3_LostFocus();
            break;
        default:
            break;
    }
    // The filter just observes these events and hands them to the base class, so the boxes still
    // do their own focus handling.
    return QDialog::eventFilter(watched, event);
}

}  // namespace meridant
