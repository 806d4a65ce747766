/*
 * Lets the user edit the two-tone settings and the code list on a working copy, SettingsWork,
 * which reaches CurData only on OK. The constructor builds the controls, fills the lists, copies
 * the settings and shows them, and only then sets FormLoaded, which lets the grid's handlers open
 * an editor. The grid has two floating editors, Text1 for both tone columns and Text3 for names;
 * CurTone2Row and CurTone2Col name the cell they belong to. Entering another cell, scrolling or OK
 * passes the open text to SaveTwoToneCell, which updates grid and entry together. The remaining
 * controls are read back in SaveTwoToneSettings.
 */
#include "signalling/two_tone_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <cmath>

#include "model/channel_table.h"
#include "model/language.h"
#include "model/list_helpers.h"
#include "model/records.h"
#include "model/value_texts.h"
#include "model/window_translation.h"
#include "platform/controls.h"
#include "platform/flex_grid.h"
#include "platform/numbers.h"

namespace meridant {

namespace {

// Row 0 is the header, so grid row r shows list entry r - 1.
constexpr int kGridRows = kTwoToneEntryCount + 1;
constexpr int kGridCols = 4;
constexpr int kTone1Column = 1;
constexpr int kTone2Column = 2;
constexpr int kNameColumn = 3;
constexpr int kNameLength = 7;

// Layout in twips (tab contents relative to the tab area).
constexpr int kTabTop = 360;  // the tab captions' height: tab positions are given below them
constexpr int kGridLeft = 4320;
constexpr int kGridTop = 360;
constexpr int kGridWidth = 4935;
constexpr int kGridHeight = 4080;

// Frequencies a tone can take, Hz. Leaving a box or committing a grid cell keeps tones within
// 288..3116; OK keeps the settings' tones within 280..3116.
constexpr double kToneMax = 3116.0;
constexpr double kToneMin = 288.0;
constexpr double kOkToneMin = 280.0;

const QColor kHeaderTextColor(0, 0, 155);
const QColor kNumberTextColor(0, 0, 255);

// The boxes (0..3 = tones A..D) that give tone 1 and tone 2 of each sequence; -1: no tone 2.
struct Sequence {
    const char* text;
    int tone1;
    int tone2;
};
// The position in this table is the stored Sequence byte and the item number in Combo2[0], so the
// order must not change. Item 7, C-B, takes tone 1 from box 2 and tone 2 from box 1.
constexpr Sequence kSequences[15] = {
    {"A-B", 0, 1}, {"A-C", 0, 2}, {"A-D", 0, 3},     {"B-A", 1, 0},     {"B-C", 1, 2},
    {"B-D", 1, 3}, {"C-A", 2, 0}, {"C-B", 2, 1},     {"C-D", 2, 3},     {"D-A", 3, 0},
    {"D-B", 3, 1}, {"D-C", 3, 2}, {"Long A", 0, -1}, {"Long B", 1, -1}, {"Long C", 2, -1},
};

// Default tones A..D (0.1 Hz) for a stored tone whose high byte is 00h or FFh.
constexpr uint16_t kDefaultTones[4] = {12 * 256 + 145, 36 * 256 + 65, 24 * 256 + 121,
                                       79 * 256 + 214};

double ClampTone(double hz, double low) { return std::min(kToneMax, std::max(low, hz)); }
// Frequency in 0.1 Hz, halves to even.
uint16_t ToneTenths(double hz) { return static_cast<uint16_t>(RoundHalfEven(hz * 10.0)); }
// Divider of the settings' tones and of the code list's tones.
uint16_t SettingsDivider(double hz) {
    // 1000 Hz gives 9600000 / 2000 = 4800. hz must not be 0; at the OK limit of 280 Hz the result
    // is 17142, which still fits 16 bits.
    return static_cast<uint16_t>(std::floor(9600000.0 / (2.0 * hz)));
}
uint16_t ListDivider(double hz) {
    // Eight times smaller than the settings' divider before rounding down: 1000 Hz gives 600, 288
    // Hz gives 2083.
    return static_cast<uint16_t>(std::floor(9600000.0 / (16.0 * hz)));
}

// The shortest decimal form of a number (288, 3116, 626.5).
QString ShortestNumberText(double value) { return QString::number(value, 'g', 15); }

QString ToneText(uint16_t tenths) { return FormatNumber(tenths / 10.0, QStringLiteral("#0.0")); }

int16_t& ToneField(TwoToneSettings& p, int box) {
    switch (box) {
        case 0:
            return p.ToneA;
        case 1:
            return p.ToneB;
        case 2:
            return p.ToneC;
        default:
            return p.ToneD;
    }
}

QComboBox* NewList(QWidget* parent, const QString& name, int left, int top, int width) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setGeometry(Px(left), Px(top - kTabTop), Px(width), Px(345));
    combo->setMaxVisibleItems(16);
    EnterMovesFocus(combo);
    return combo;
}

}  // namespace

Frm2Tone::Frm2Tone(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Frm2Tone"));

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->setGeometry(Px(120), Px(240), Px(9375), Px(4695));
    auto* encode = new QWidget;
    encode->setObjectName(QStringLiteral("SSTab1_0"));
    auto* decode = new QWidget;
    decode->setObjectName(QStringLiteral("SSTab1_1"));
    SSTab1->addTab(encode, QString());
    SSTab1->addTab(decode, QString());

    // Tab 0: timings, side tone and the code list.
    const int listTops[5] = {600, 1080, 1560, 2040, 2520};
    for (int i = 0; i < 5; ++i) {
        const auto at = static_cast<size_t>(i);
        Label1[at] = NewCaptionLabel(encode, QStringLiteral("Label1_%1").arg(i));
        Combo1[at] = NewList(encode, QStringLiteral("Combo1_%1").arg(i), 3480, listTops[i], 855);
        Combo1[at]->setProperty("HelpContextID", 3403 + i);
    }
    Check1 = new QCheckBox(encode);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(Px(1920), Px(3000 - kTabTop), Px(2295), Px(255));
    Check1->setProperty("HelpContextID", 3408);

    MSHFlexGrid1 = new FlexGrid(kGridRows, kGridCols, encode);
    MSHFlexGrid1->setObjectName(QStringLiteral("MSHFlexGrid1"));
    MSHFlexGrid1->setGeometry(Px(kGridLeft), Px(kGridTop - kTabTop), Px(kGridWidth),
                              Px(kGridHeight));
    Text1 = new GridTextBox(6, TextBox::Accepting(IsDecimalChar), MSHFlexGrid1->viewport());
    Text1->setObjectName(QStringLiteral("Text1"));
    SetCodeBoxHabits(Text1);
    Text1->EnterHandler = [this] { Text1_KeyPress(13); };
    Text3 = new GridTextBox(kNameLength, TextBox::Accepting(IsNameChar), MSHFlexGrid1->viewport());
    Text3->setObjectName(QStringLiteral("Text3"));
    SetCodeBoxHabits(Text3);
    Text3->setProperty("HelpContextID", 3413);
    Text3->EnterHandler = [this] { Text3_KeyPress(13); };

    // Tab 1: sequence, decode response and tones A..D.
    for (int i = 0; i < 2; ++i) {
        const auto at = static_cast<size_t>(i);
        Label2[at] = NewCaptionLabel(decode, QStringLiteral("Label2_%1").arg(i));
        Combo2[at] = NewList(decode, QStringLiteral("Combo2_%1").arg(i), 2880, 720 + 480 * i,
                             i == 0 ? 1335 : 2535);
        Combo2[at]->setProperty("HelpContextID", 3414 + i);
        // activated comes only from a choice by the user, not from a selection in code, which is
        // why ShowTwoToneData calls Combo2_Click itself.
        connect(Combo2[at], &QComboBox::activated, this, [this, i](int) { Combo2_Click(i); });
    }
    for (int i = 0; i < 4; ++i) {
        const auto at = static_cast<size_t>(i);
        Label3[at] = NewCaptionLabel(decode, QStringLiteral("Label3_%1").arg(i));
        Text2[at] = new TextBox(decode, 6, TextBox::Accepting(IsDecimalChar));
        Text2[at]->setObjectName(QStringLiteral("Text2_%1").arg(i));
        SetCodeBoxHabits(Text2[at]);
        Text2[at]->setGeometry(Px(2880), Px(2160 + 360 * i - kTabTop), Px(1335), Px(330));
        Text2[at]->setProperty("HelpContextID", 3416 + i);
        Text2[at]->LostFocus = [this, i] { Text2_LostFocus(i); };
    }

    NewOkCancelButtons(this, CommandOK, CommandCancel, OkCancelEnter::kNeither,
                       TwipsRect(2880, 5100, 1215, 495), TwipsRect(4440, 5100, 1215, 495));
    setFixedSize(Px(9615), Px(5760));

    connect(SSTab1, &QTabWidget::currentChanged, this, [this](int) { SSTab1_Click(); });
    connect(MSHFlexGrid1, &FlexGrid::EnterCell, this, &Frm2Tone::MSHFlexGrid1_EnterCell);
    connect(MSHFlexGrid1, &FlexGrid::CellClick, this, &Frm2Tone::MSHFlexGrid1_Click);
    connect(MSHFlexGrid1, &FlexGrid::Scroll, this, &Frm2Tone::MSHFlexGrid1_Scroll);
    connect(CommandOK, &QPushButton::clicked, this, &Frm2Tone::CommandOK_Click);
    connect(CommandCancel, &QPushButton::clicked, this, &Frm2Tone::CommandCancel_Click);

    // Form_Load.
    FormLoaded = false;
    // Row 0 and column 0 stand for no open cell; SaveTwoToneCell returns at once for them.
    CurTone2Row = 0;
    CurTone2Col = 0;
    Text1->setVisible(false);
    Text3->setVisible(false);

    TranslateForm(this);  // the language's font
    SSTab1->setTabText(0, OptionText(60043));
    SSTab1->setTabText(1, OptionText(60044));
    const int label1Keys[5] = {60045, 60046, 60047, 60048, 60307};
    for (size_t i = 0; i < Label1.size(); ++i) Label1[i]->setText(OptionText(label1Keys[i]));
    Check1->setText(OptionText(60312));
    setWindowTitle(OptionText(60051));
    const int headerKeys[4] = {60053, 60054, 60055, 60304};
    for (int col = 0; col < kGridCols; ++col) {
        MSHFlexGrid1->SetTextMatrix(0, col, OptionText(headerKeys[col]));
    }
    CommandOK->setText(OptionText(60024));
    CommandCancel->setText(OptionText(60025));
    const char* letters[4] = {"A", "B", "C", "D"};
    for (size_t i = 0; i < Label3.size(); ++i) {
        Label3[i]->setText(QString::fromLatin1(letters[i]) + OptionText(60056));
    }
    Label2[0]->setText(OptionText(60049));
    Label2[1]->setText(OptionText(60050));
    Combo2[1]->clear();
    Combo2[1]->addItems({OptionText(60057), OptionText(60058), OptionText(60059)});

    for (size_t i = 0; i < Label1.size(); ++i) PlaceLabelBefore(Label1[i], Combo1[i], 100);
    for (size_t i = 0; i < Label2.size(); ++i) PlaceLabelBefore(Label2[i], Combo2[i], 100);
    for (size_t i = 0; i < Label3.size(); ++i) PlaceLabelBefore(Label3[i], Text2[i], 100);

    FillTwoToneLists();
    InitTwoToneGrid();
    SettingsWork = CurData.SettingsData;
    ShowTwoToneData();
    FormLoaded = true;
}

// Qt deletes the child controls after this class's own members are gone; without the detaching, a
// box losing the focus then could call Text2_LostFocus on a half-destroyed page.
Frm2Tone::~Frm2Tone() { DetachPageControls(this); }

void Frm2Tone::FillTwoToneLists() {
    QStringList seconds;
    // Items run from 0.5 to 10.0 in steps of 0.1, so the stored duration is the item number plus
    // 5: 20 is item 15, shown as 2.0.
    for (int n = 5; n <= 100; ++n) seconds << FormatNumber(n / 10.0, QStringLiteral("#0.0"));
    for (int i = 0; i < 3; ++i) {
        Combo1[static_cast<size_t>(i)]->clear();
        Combo1[static_cast<size_t>(i)]->addItems(seconds);
    }
    QStringList items;
    for (int n = 0; n <= 250; ++n) items << FormatNumber(n / 10.0, QStringLiteral("0.0"));
    Combo1[4]->clear();
    Combo1[4]->addItems(items);
    items.clear();
    for (int n = 0; n <= 20; ++n) items << IntText(n * 100);
    Combo1[3]->clear();
    Combo1[3]->addItems(items);
    items.clear();
    for (const Sequence& s : kSequences) items << QString::fromLatin1(s.text);
    Combo2[0]->clear();
    Combo2[0]->addItems(items);
}

void Frm2Tone::InitTwoToneGrid() {
    FlexGrid* grid = MSHFlexGrid1;
    grid->SetRowHeight(0, 500);
    grid->SetColWidth(0, 500);
    const int width = static_cast<int>(std::lround((kGridWidth - 500 - 300) / 3.0));
    for (int col = 1; col < kGridCols; ++col) grid->SetColWidth(col, width);
    for (int row = 1; row < kGridRows; ++row) grid->SetTextMatrix(row, 0, IntText(row - 1));
    for (int col = 0; col < kGridCols; ++col) {
        grid->SetColAlignment(col, Qt::AlignCenter);
        grid->SetCellForeColor(0, col, kHeaderTextColor);
    }
    for (int row = 1; row < kGridRows; ++row) grid->SetCellForeColor(row, 0, kNumberTextColor);
}

void Frm2Tone::ShowTwoToneList() {
    for (int r = 1; r < kGridRows; ++r) {
        const TwoToneDecodeEntry& e = SettingsWork.TwoTone.Entries[static_cast<size_t>(r - 1)];
        QString tone1, tone2, name;
        // A set Empty flag or a zero first divider blanks the whole row; a zero second divider
        // blanks only tone 2.
        if (e.Empty == 0 && e.Tone1Divider != 0) {
            tone1 = ToneText(e.Tone1Freq);
            if (e.Tone2Divider != 0) tone2 = ToneText(e.Tone2Freq);
            name = e.Name.Trimmed();
        }
        MSHFlexGrid1->SetTextMatrix(r, kTone1Column, tone1);
        MSHFlexGrid1->SetTextMatrix(r, kTone2Column, tone2);
        MSHFlexGrid1->SetTextMatrix(r, kNameColumn, name);
    }
}

// Also puts the working copy in order: a side tone above 1 becomes 0 and unusable tones get their
// defaults, so OK stores the corrected values even when the user changes nothing.
void Frm2Tone::ShowTwoToneData() {
    ShowTwoToneList();

    TwoToneSettings& p = SettingsWork.TwoTone.Params;
    // A byte outside its list selects the list's fallback item.
    SelectIndexOr(Combo2[0], p.Sequence, 0);
    Combo2_Click(0);  // as a choice
    SelectIndexOr(Combo2[1], p.DecodeResponse, 0);
    // Stored 20 selects item 15; a stored 3 gives -2, outside the list, and falls back to item 0.
    // Duration3 falls back to item 5, which is 1.0.
    SelectIndexOr(Combo1[0], p.Duration1 - 5, 0);
    SelectIndexOr(Combo1[1], p.Duration2 - 5, 0);
    SelectIndexOr(Combo1[2], p.Duration3 - 5, 5);
    SelectIndexOr(Combo1[3], p.TimeIndex, 10);
    SelectIndexOr(Combo1[4], p.DelayIndex, 0);

    if (p.SideTone > 1) p.SideTone = 0;
    Check1->setChecked(p.SideTone == 1);

    EnableSequenceBoxes(p.Sequence);

    for (int box = 0; box < 4; ++box) {
        int16_t& field = ToneField(p, box);
        // Read as unsigned so that the shift leaves 0..255; a field of -1 would otherwise give -1
        // and not FFh. FFFFh in box C becomes 6265, shown as 626.5.
        const uint16_t value = static_cast<uint16_t>(field);
        const int high = value >> 8;
        if (high == 0x00 || high == 0xFF) field = static_cast<int16_t>(kDefaultTones[box]);
        Text2[static_cast<size_t>(box)]->setText(ToneText(static_cast<uint16_t>(field)));
    }
}

void Frm2Tone::EnableSequenceBoxes(int sequence) {
    // All boxes go off first, so only those of the new sequence end up enabled: item 7 enables B
    // and C, item 12 only A. Without a selection (-1) none is enabled.
    for (TextBox* box : Text2) box->setEnabled(false);
    if (sequence < 0 || sequence >= 15) return;
    const Sequence& s = kSequences[sequence];
    Text2[static_cast<size_t>(s.tone1)]->setEnabled(true);
    if (s.tone2 >= 0) Text2[static_cast<size_t>(s.tone2)]->setEnabled(true);
}

void Frm2Tone::Combo2_Click(int Index) {
    if (Index != 0) return;
    EnableSequenceBoxes(Combo2[0]->currentIndex());
}

void Frm2Tone::Text2_LostFocus(int Index) {
    if (Index < 0 || Index >= static_cast<int>(Text2.size())) return;
    TextBox* box = Text2[static_cast<size_t>(Index)];
    // An empty text, or one that is no number (a lone point), counts as 0.
    const double hz = ParseNumber(box->text()).value_or(0.0);
    box->setText(ShortestNumberText(ClampTone(hz, kToneMin)));
}

void Frm2Tone::SSTab1_Click() {
    SSTab1->setProperty("HelpContextID", 3401 + SSTab1->currentIndex());
}

// The rule for OK differs from the one for leaving a box: the lower limit is 280, and a text that
// is no number gives 2000. A loaded 283.0 in a box never entered therefore stays 283.
void Frm2Tone::ClampTwoToneBox(TextBox* box) {
    const std::optional<double> hz = ParseNumber(box->text());
    box->setText(ShortestNumberText(hz ? ClampTone(*hz, kOkToneMin) : 2000.0));
}

void Frm2Tone::SaveTwoToneSettings() {
    TwoToneSettings& p = SettingsWork.TwoTone.Params;
    p.DecodeResponse = static_cast<uint8_t>(Combo2[1]->currentIndex());
    p.TimeIndex = static_cast<uint8_t>(Combo1[3]->currentIndex());
    p.Duration3 = static_cast<uint8_t>(Combo1[2]->currentIndex() + 5);
    p.Duration1 = static_cast<uint8_t>(Combo1[0]->currentIndex() + 5);
    p.Duration2 = static_cast<uint8_t>(Combo1[1]->currentIndex() + 5);
    p.DelayIndex = static_cast<uint8_t>(Combo1[4]->currentIndex());
    p.SideTone = Check1->isChecked() ? 1 : 0;
    // Clamping comes before any box is read, so f1 below is at least 280 and its divider never
    // divides by 0.
    for (TextBox* box : Text2) ClampTwoToneBox(box);
    const int sequence = std::max(0, Combo2[0]->currentIndex());
    p.Sequence = static_cast<uint8_t>(sequence);

    auto boxHz = [this](int box) {
        return ParseNumber(Text2[static_cast<size_t>(box)]->text()).value_or(0.0);
    };
    const Sequence& s = kSequences[sequence];
    const double f1 = boxHz(s.tone1);
    // The Long sequences have no second tone: f2 is 0 and both tone 2 fields are cleared. C-B with
    // C at 626.5 stores tone 1 as 6265 with divider 7661.
    const double f2 = s.tone2 >= 0 ? boxHz(s.tone2) : 0.0;
    p.Tone1Freq = ToneTenths(f1);
    p.Tone1Divider = SettingsDivider(f1);
    if (f2 > 0) {
        p.Tone2Freq = ToneTenths(f2);
        p.Tone2Divider = SettingsDivider(f2);
    } else {
        p.Tone2Freq = 0;
        p.Tone2Divider = 0;
    }
    // All four tones are stored, those of disabled boxes too, so another sequence can use them
    // later; 3116 Hz is 31160 and fits int16_t.
    for (int box = 0; box < 4; ++box)
        ToneField(p, box) = static_cast<int16_t>(ToneTenths(boxHz(box)));
}

void Frm2Tone::CommandOK_Click() {
    SaveTwoToneSettings();
    // The cell under the editor has not been left yet, so its text may still be unsaved; it must
    // reach SettingsWork before the copy into CurData.
    SaveTwoToneCell(CurTone2Row, CurTone2Col);
    CurData.SettingsData = SettingsWork;
    FixChannelSignalRefs();
    accept();
}

// SettingsWork goes with the page; its edits never reach CurData.
void Frm2Tone::CommandCancel_Click() { reject(); }

void Frm2Tone::MSHFlexGrid1_EnterCell() {
    if (!FormLoaded) return;
    FlexGrid* grid = MSHFlexGrid1;
    const int row = grid->Row();
    const int col = grid->Col();
    if ((col == kTone2Column || col == kNameColumn) &&
        grid->TextMatrix(row, kTone1Column).isEmpty()) {
        // A tone 1 just typed in this row is still only in Text1, because the save comes further
        // down, so the cell's empty text does not count against it.
        const bool tone1JustTyped =
            row == CurTone2Row && CurTone2Col == kTone1Column && IsNumeric(Text1->text());
        if (!tone1JustTyped) {
            grid->SetCol(kTone1Column);  // enters column 1, which runs this handler again
            return;
        }
    }
    // Must run before CurTone2Row and CurTone2Col change: they tell which entry the editor's text
    // belongs to.
    SaveTwoToneCell(CurTone2Row, CurTone2Col);
    CurTone2Row = row;
    CurTone2Col = col;
    MSHFlexGrid1->HideEditor(Text1);
    MSHFlexGrid1->HideEditor(Text3);
    TextBox* editor = nullptr;
    if (col == kTone1Column || col == kTone2Column) {
        editor = Text1;
        editor->setProperty("HelpContextID", 3410 + col);
    } else if (col == kNameColumn) {
        editor = Text3;
    }
    if (editor == nullptr) return;
    editor->setText(grid->TextMatrix(row, col));
    grid->PlaceOverCell(editor, row, col, true);
    editor->setVisible(true);
    editor->setFocus();
    editor->selectAll();
}

// Opens the editor again on a cell that is already current, for instance after a scroll has hidden
// it.
void Frm2Tone::MSHFlexGrid1_Click() {
    if (FormLoaded) MSHFlexGrid1_EnterCell();
}

// Saves and closes the open editor but keeps CurTone2Row and CurTone2Col, so a later save of that
// cell repeats the same hidden text and changes nothing.
void Frm2Tone::MSHFlexGrid1_Scroll() {
    SaveTwoToneCell(CurTone2Row, CurTone2Col);
    MSHFlexGrid1->HideEditor(Text1);
    MSHFlexGrid1->HideEditor(Text3);
}

void Frm2Tone::Text1_KeyPress(int KeyAscii) {
    if (KeyAscii != 13) return;
    FlexGrid* grid = MSHFlexGrid1;
    // Enter on an empty tone 1 goes down the column, from the last row back to row 1; the move
    // itself clears the entry through SaveTwoToneCell.
    if (CurTone2Col == kTone1Column && Text1->text().isEmpty()) {
        const int row = grid->Row();
        grid->SetRow(row >= kGridRows - 1 ? 1 : row + 1);
        return;
    }
    // Saved ahead of the move so that the cell already has its text when MSHFlexGrid1_EnterCell
    // checks tone 1.
    if (CurTone2Col == kTone1Column) SaveTwoToneCell(CurTone2Row, CurTone2Col);
    grid->SetCol(grid->Col() + 1);
}

void Frm2Tone::Text3_KeyPress(int KeyAscii) {
    if (KeyAscii != 13) return;
    const int row = MSHFlexGrid1->Row();
    // Moves row and column in one step, so no cell in between is entered; the last row wraps to
    // row 1.
    MSHFlexGrid1->SetCurrentCell(row >= kGridRows - 1 ? 1 : row + 1, kTone1Column);
}

// Takes the text from the editor, not from the grid, and writes it to both the cell and the entry.
// It runs on leaving a cell even when nothing was typed, so a listed 280.0 becomes 288.0 just by
// being visited.
void Frm2Tone::SaveTwoToneCell(int row, int col) {
    if (row < 1 || col < 1 || row >= kGridRows) return;
    FlexGrid* grid = MSHFlexGrid1;
    TwoToneDecodeEntry& e = SettingsWork.TwoTone.Entries[static_cast<size_t>(row - 1)];
    if (col >= kNameColumn) {
        const QString name = TrimFixed(Text3->text());
        grid->SetTextMatrix(row, kNameColumn, name);
        // Pads with blanks to 7 characters and cuts anything longer: "AB" is stored with five
        // blanks after it.
        e.Name = name.leftJustified(kNameLength, QLatin1Char(' '), true);
        return;
    }
    const std::optional<double> hz = ParseNumber(Text1->text());
    if (!hz) {
        grid->SetTextMatrix(row, col, QString());
        // Tone 2 and the name cannot stand without tone 1, so removing it empties the entry;
        // removing tone 2 leaves tone 1 and the name.
        if (col == kTone1Column) {
            grid->SetTextMatrix(row, kTone2Column, QString());
            grid->SetTextMatrix(row, kNameColumn, QString());
            e.Empty = 1;
            e.Tone1Divider = 0;
            e.Tone2Divider = 0;
            e.Tone1Freq = 0;
            e.Tone2Freq = 0;
            e.Name = QString(kNameLength, QLatin1Char(' '));
        } else {
            e.Tone2Divider = 0;
            e.Tone2Freq = 0;
        }
        return;
    }
    // 100 is stored as 288: cell 288.0, frequency 2880, divider 2083.
    const double v = ClampTone(*hz, kToneMin);
    grid->SetTextMatrix(row, col, FormatNumber(v, QStringLiteral("#0.0")));
    if (col == kTone1Column) {
        // Without this a row once cleared would stay blank in ShowTwoToneList.
        e.Empty = 0;
        e.Tone1Divider = ListDivider(v);
        e.Tone1Freq = ToneTenths(v);
    } else {
        e.Tone2Divider = ListDivider(v);
        e.Tone2Freq = ToneTenths(v);
    }
}

}  // namespace meridant
