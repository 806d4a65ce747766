/*
 * Shows the FM and AM frequency lists in two grids and lets the user edit them through one
 * floating text box per grid. Entering or clicking a cell leads to MSFlexGrid1_EnterCell, which
 * first saves the cell being left and then opens the box over the new one. Saving compares the box
 * with the text it was opened with, and on a change writes to CurData and refreshes the cell. The
 * edit cell, the opened text and the box's hidden state together tell whether an edit is pending,
 * so they must change in the right order.
 */
#include "mainwin/list_grids.h"

#include <QLayout>
#include <QWidget>

#include "mainwin/channel_grid.h"
#include "model/band_checks.h"
#include "model/language.h"
#include "model/list_helpers.h"
#include "model/record_defaults.h"
#include "model/records.h"
#include "model/value_texts.h"
#include "platform/flex_grid.h"
#include "platform/grid_editors.h"
#include "platform/message_box.h"
#include "platform/numbers.h"

namespace meridant {

namespace {

// These are the window's grid numbers; the methods here that take an index or a type expect them,
// not 0 and 1.
constexpr int kFmGrid = 2;
constexpr int kAmGrid = 3;
constexpr int kFmLastRow = kFmGridRows - 1;  // 101, the VFO
constexpr int kAmLastRow = kAmGridRows - 1;  // 100
constexpr int kEntryWidth = 8;

// A given parent owns the grid through Qt, so nothing here deletes it. The grid starts hidden and
// appears when ShowGridType picks it.
FlexGrid* MakeGrid(int rows, QWidget* parent, const QString& name) {
    auto* grid = new FlexGrid(rows, kListGridCols, parent);
    grid->setObjectName(name);
    if (parent != nullptr && parent->layout() != nullptr) parent->layout()->addWidget(grid);
    grid->hide();
    return grid;
}

// An entry text of exactly eight characters: `s` padded with blanks.
QString EntryText(const QString& s) { return s.leftJustified(kEntryWidth, u' ', true); }

// The Used flag decides, not the stored text: an entry with Used 0 shows an empty cell even if a
// frequency is still stored in it.
QString FmCellText(const FmRadioChannel& entry) {
    return entry.Used == 1 ? StoredToFmFreqText(entry.Freq.Text()) : QString();
}

// AM entries have no flag; blank text is what marks one as empty.
QString AmCellText(const FixedText<8>& entry) {
    const QString s = entry.Trimmed();
    return s.isEmpty() ? QString() : StoredToAmFreqText(s);
}

// An index outside the array counts as not in use, so a stored option can be passed in without
// checking it first.
bool FmEntryUsed(int index) {
    return index >= 0 && index < kFmRadioChannelCount &&
           CurData.FmRadioChannels[static_cast<size_t>(index)].Used == 1;
}

bool AmEntryFilled(int index) {
    return index >= 0 && index < kAmChannelCount &&
           !CurData.AmChannelFreqs[static_cast<size_t>(index)].Trimmed().isEmpty();
}

}  // namespace

ListGridsController::ListGridsController(QWidget* fmParent, QWidget* amParent,
                                         ChannelGridController* channels)
    : QObject(fmParent), channels_(channels) {
    fmGrid_ = MakeGrid(kFmGridRows, fmParent, QStringLiteral("MSFlexGrid1_2_grid"));
    amGrid_ = MakeGrid(kAmGridRows, amParent, QStringLiteral("MSFlexGrid1_3_grid"));

    // The boxes are children of the viewport because PlaceOverCell positions them in viewport
    // coordinates.
    Text2 = new GridTextBox(6, TextBox::Accepting(IsDecimalChar), fmGrid_->viewport());
    Text2->setObjectName(QStringLiteral("Text2"));
    Text3 = new GridTextBox(8, TextBox::Accepting(IsDecimalChar), amGrid_->viewport());
    Text3->setObjectName(QStringLiteral("Text3"));
    Text2->EnterHandler = [this] { MoveToNextRow(kFmGrid); };
    Text3->EnterHandler = [this] { MoveToNextRow(kAmGrid); };

    for (const int index : {kFmGrid, kAmGrid}) {
        FlexGrid* grid = index == kFmGrid ? fmGrid_ : amGrid_;
        connect(grid, &FlexGrid::EnterCell, this, [this, index] { MSFlexGrid1_EnterCell(index); });
        // A click on the cell that is already current raises no EnterCell, so after CloseEditors
        // this connection is what reopens the box there. When a click also moves the current cell,
        // the second call finds the edit cell unchanged and stops.
        connect(grid, &FlexGrid::CellClick, this, [this, index] { MSFlexGrid1_EnterCell(index); });
    }
    SetupColumns();
    if (channels_ != nullptr) channels_->AttachListGrids(this);
}

ListGridsController::~ListGridsController() = default;

void ListGridsController::SetupColumns() {
    // 600 twips are 40 pixels at 15 twips per pixel.
    fmGrid_->SetColWidth(0, 600);
    amGrid_->SetColWidth(0, 600);
}

void ListGridsController::HookEditors() { HookTextMenu(Text2); }

void ListGridsController::UnhookEditors() { UnhookTextMenu(Text2); }

// Clear drops the cell colours too, so this has to run again after each Clear. Body rows 2, 4, 6
// and so on get the stripe; the label column keeps its own background.
void ListGridsController::PaintGrid(FlexGrid* grid) {
    const QColor header(kHeaderTextRgb[0], kHeaderTextRgb[1], kHeaderTextRgb[2]);
    const QColor label(kLabelTextRgb[0], kLabelTextRgb[1], kLabelTextRgb[2]);
    const QColor stripe(kStripeRgb[0], kStripeRgb[1], kStripeRgb[2]);
    grid->SetRedraw(false);
    for (int col = 0; col < grid->Cols(); ++col) grid->SetCellForeColor(0, col, header);
    for (int row = 1; row < grid->Rows(); ++row) grid->SetCellForeColor(row, 0, label);
    for (int row = 2; row < grid->Rows(); row += 2) {
        for (int col = 1; col < grid->Cols(); ++col) grid->SetCellBackColor(row, col, stripe);
    }
    grid->SetRedraw(true);
}

void ListGridsController::InitShowListContent() {
    // While this is set, MSFlexGrid1_EnterCell returns at once, so no box is opened or saved
    // during the rebuild.
    listFilling_ = true;
    fmGrid_->Clear();
    amGrid_->Clear();
    PaintGrid(fmGrid_);
    PaintGrid(amGrid_);

    // The FM editor is hidden; its cell is forgotten, so that entering any cell places it again.
    Text2->hide();
    RadioEditCell = GridCell{};

    const QString frequency = LangText(1101);
    for (FlexGrid* grid : {fmGrid_, amGrid_}) {
        grid->SetTextMatrix(0, 0, QStringLiteral("ID"));
        grid->SetTextMatrix(0, 1, frequency);
    }
    // Labels count from 0 like the record arrays: row 1 is labelled 0 and shows entry 0. The FM
    // grid's extra last row gets its label after the loop.
    for (int row = 1; row <= kAmChannelCount; ++row) {
        fmGrid_->SetTextMatrix(row, 0, IntText(row - 1));
        amGrid_->SetTextMatrix(row, 0, IntText(row - 1));
    }
    fmGrid_->SetTextMatrix(kFmLastRow, 0, QStringLiteral("VFO"));
    listFilling_ = false;
}

void ListGridsController::ReShowRadioListByData() {
    for (int i = 0; i < kFmRadioChannelCount; ++i) {
        fmGrid_->SetTextMatrix(i + 1, 1,
                               FmCellText(CurData.FmRadioChannels[static_cast<size_t>(i)]));
    }
}

void ListGridsController::ReShowAMListByData() {
    for (int i = 0; i < kAmChannelCount; ++i) {
        amGrid_->SetTextMatrix(i + 1, 1,
                               AmCellText(CurData.AmChannelFreqs[static_cast<size_t>(i)]));
    }
}

void ListGridsController::PlaceEditors() {
    fmGrid_->RepositionEditors();
    amGrid_->RepositionEditors();
}

// ---------------------------------------------------------------------------------------
// Editing

void ListGridsController::MSFlexGrid1_EnterCell(int index) {
    if (!formLoaded_ || listFilling_) return;
    if (index != kFmGrid && index != kAmGrid) return;
    const bool fm = index == kFmGrid;
    FlexGrid* grid = fm ? fmGrid_ : amGrid_;
    const int row = grid->Row();
    const int col = grid->Col();
    if (row < 1 || col < 1) return;

    // The references pick the FM or AM state once, so the rest serves both grids. The last row and
    // column outlive CloseEditors, which resets just the edit cell.
    int& lastRow = fm ? RadioGridRow : AmGridRow;
    int& lastCol = fm ? RadioGridCol : AmGridCol;
    GridCell& editCell = fm ? RadioEditCell : AmEditCell;
    lastRow = row;
    lastCol = col;
    // Stopping here also keeps what the user has typed so far; going on would reload the box from
    // the cell.
    if (editCell == GridCell{row, col}) return;  // the editor is there already

    // Must come before the edit cell and the opened text change: saving takes the target row from
    // the one and detects a change by the other.
    SaveOldGridData(index);
    editCell = GridCell{row, col};

    GridTextBox* editor = fm ? Text2 : Text3;
    QString& opened = fm ? fmOpenedText_ : amOpenedText_;
    grid->PlaceOverCell(editor, row, col, true);
    opened = grid->TextMatrix(row, col);
    editor->setText(opened);
    editor->show();
    editor->raise();
    editor->setFocus(Qt::OtherFocusReason);
    editor->selectAll();
}

// Enter steps down one row and wraps at the end: in the FM grid row 5 goes to 6 and row 101 back
// to 1. Nothing is saved here directly; SetCurrentCell raises EnterCell, whose handler saves the
// old cell and moves the box.
void ListGridsController::MoveToNextRow(int index) {
    if (index == kFmGrid) {
        const int next = RadioGridRow >= 1 && RadioGridRow < kFmLastRow ? RadioGridRow + 1 : 1;
        fmGrid_->SetCurrentCell(next, RadioGridCol >= 1 ? RadioGridCol : 1);
        fmGrid_->ShowCell(next, 1);
    } else {
        const int next = AmGridRow >= 1 && AmGridRow < kAmLastRow ? AmGridRow + 1 : 1;
        amGrid_->SetCurrentCell(next, AmGridCol >= 1 ? AmGridCol : 1);
        amGrid_->ShowCell(next, 1);
    }
}

void ListGridsController::SaveOldGridData(int index) {
    if (index == kFmGrid) {
        SaveFmEntry();
    } else if (index == kAmGrid) {
        SaveAmEntry();
    }
}

void ListGridsController::SaveFmEntry() {
    const int r = RadioEditCell.row;
    // isHidden reports the box's own hide() and stays false when merely a parent is hidden, so a
    // pending edit can still be saved then.
    if (r <= 0 || RadioEditCell.col <= 0 || Text2->isHidden()) return;
    const int e = r - 1;
    if (e >= kFmRadioChannelCount) return;
    const QString text = Text2->text();
    // Leaving an entry unchanged writes nothing (a frequency read from the radio keeps its
    // exact value, and an unused entry stays as it was).
    if (text == fmOpenedText_) return;

    FmRadioChannel& entry = CurData.FmRadioChannels[static_cast<size_t>(e)];
    // Number is the grid row, one more than the array index: row 5 writes 5 into entry 4.
    entry.Number = static_cast<int16_t>(r);
    // An emptied box skips the frequency check and gives an empty s, which the branches below
    // treat as a wish to clear the entry.
    const QString s = TrimFixed(text.isEmpty() ? QString() : FreqToStored8(CheckFmFreqText(text)));
    if (!s.isEmpty()) {
        entry.Used = 1;
    } else if (e == kFmVfoIndex) {
        // Returning here leaves the stored frequency and the cell text as they were.
        MsgBox(QStringLiteral("VFO can't be null!"), MsgButtons::OK);
        return;
    } else if (CountFmRadioChannels() > 1) {
        entry.Used = 0;
    } else {
        return;  // the last used memory entry keeps its frequency
    }
    // The record gets the text padded to eight characters, eight blanks for a cleared entry. The
    // cell is rewritten from the checked value, so it may differ from what was typed.
    entry.Freq = EntryText(s);
    fmGrid_->SetTextMatrix(r, RadioEditCell.col, StoredToFmFreqText(s));

    // The FM radio channel option follows the list when its entry is not in use.
    int16_t& option = CurData.SettingsData.Options.FmChannelIndex;
    // If the option is 3 and entry 3 has just been cleared, the first used memory entry takes
    // over, say 1; with none in use it becomes 0. The search stops before the VFO.
    if (!FmEntryUsed(option)) {
        int first = 0;
        for (int i = 0; i < kFmVfoIndex; ++i) {
            if (FmEntryUsed(i)) {
                first = i;
                break;
            }
        }
        option = static_cast<int16_t>(first);
    }
}

// Works like SaveFmEntry, but without a flag or a least number of entries: any AM entry may be
// emptied.
void ListGridsController::SaveAmEntry() {
    const int r = AmEditCell.row;
    if (r <= 0 || AmEditCell.col <= 0 || Text3->isHidden()) return;
    const int e = r - 1;
    if (e >= kAmChannelCount) return;
    const QString text = Text3->text();
    if (text == amOpenedText_) return;

    const QString s = TrimFixed(text.isEmpty() ? QString() : FormatFreq4(CheckAmFreqText(text)));
    CurData.AmChannelFreqs[static_cast<size_t>(e)] = EntryText(s);
    amGrid_->SetTextMatrix(r, AmEditCell.col, StoredToAmFreqText(s));

    // The AM memory channel follows the list when its entry is emptied.
    uint8_t& memory = CurData.AmMemoryChannel;
    if (!AmEntryFilled(memory)) {
        int first = 0;
        for (int i = 0; i < kAmChannelCount; ++i) {
            if (AmEntryFilled(i)) {
                first = i;
                break;
            }
        }
        // The index stays 0 when no entry is filled.
        memory = static_cast<uint8_t>(first);
    }
}

void ListGridsController::CloseEditors() {
    // Saving must precede hiding, because the save methods pass over a hidden box. Forgetting the
    // cells afterwards lets the next entry into the same cell open the box again.
    SaveOldGridData(kFmGrid);
    SaveOldGridData(kAmGrid);
    Text2->hide();
    Text3->hide();
    RadioEditCell = GridCell{};
    AmEditCell = GridCell{};
}

void ListGridsController::ShowGridType(int type) {
    // Pending edits are saved and the boxes closed before the type is checked, so a type such as 1
    // still ends editing but leaves the shown grid in place.
    if (channels_ != nullptr) channels_->SaveOldData();
    CloseEditors();
    if (type != 0 && type != kFmGrid && type != kAmGrid) return;
    shownGrid_ = type;
    if (channels_ != nullptr) channels_->Grid()->setVisible(type == 0);
    fmGrid_->setVisible(type == kFmGrid);
    amGrid_->setVisible(type == kAmGrid);
}

}  // namespace meridant
