// The 5-tone page: editing the code list in place. Four editors float over the grid's cells
// (code, standard, duration, name); at most one is open, and it is stored into its entry of
// the working copy when the current cell changes, the grid scrolls, or the page saves.
#include <QComboBox>

#include "fivetone/fivetone_page.h"
#include "fivetone/fivetone_standards.h"
#include "model/code_texts.h"
#include "model/fixed_text.h"
#include "model/list_helpers.h"
#include "model/records.h"
#include "platform/flex_grid.h"
#include "platform/message_box.h"
#include "platform/numbers.h"

namespace meridant {

namespace {

// Column numbers in the grid. Column 0 holds the row number and column 1 the kind of a special
// call, and neither has an editor. Grid row 0 is the header, so grid row r belongs to Entries[r -
// 1].
constexpr int kCodeCol = 2;
constexpr int kStandardCol = 3;
constexpr int kDurationCol = 4;
constexpr int kNameCol = 5;

}  // namespace

// Closes the editors without storing anything. CommitGridEditor skips a hidden editor, so a caller
// that wants the typed text kept must commit before it calls this.
void Frm5Tone::HideCellEditors() {
    for (QWidget* editor : std::initializer_list<QWidget*>{Text3, Combo2, Combo3, Text6})
        MSHFlexGrid1->HideEditor(editor);
}

// Row below the current one, wrapping from the last entry to row 1, because row 0 is the header.
int Frm5Tone::NextRow() const {
    const int row = MSHFlexGrid1->Row();
    return row < kFiveToneEntryCount ? row + 1 : 1;
}

// Stores the open editor's value into the working copy and repeats it in the grid cell. Callers
// pass CurTone5Row and CurTone5Col rather than the grid's own position, because by then the grid
// may already stand on the next cell. Row 0 means no cell has been entered, and columns 0 and 1
// have no editor, so these return at once.
void Frm5Tone::CommitGridEditor(int16_t& row, int16_t& col) {
    if (col <= 1 || row <= 0 || row > kFiveToneEntryCount) return;
    FiveToneEntry& e = SettingsWork.FiveTone.Entries[static_cast<size_t>(row - 1)];
    FlexGrid* grid = MSHFlexGrid1;
    // Only an editor still open is stored: one that a scroll already stored and closed would
    // otherwise write its old text over what changed in the entry since.
    switch (col) {
        // The text passes through FiveToneToDisplay together with the own ID in Text2, and the
        // result, not the raw text, goes to both entry and cell. The stored length is capped at
        // 40, and Empty is 1 exactly when the result has no characters.
        case kCodeCol: {
            if (Text3->isHidden()) return;
            const QString code = FiveToneToDisplay(Text3->text(), Text2->text());
            e.Code = code;
            e.CodeLen = static_cast<uint8_t>(std::min<qsizetype>(code.size(), 40));
            e.Empty = code.isEmpty() ? 1 : 0;
            grid->SetTextMatrix(row, kCodeCol, code);
            break;
        }
        case kStandardCol: {
            if (Combo2->isHidden()) return;
            // A list with no selection reports -1, which is stored as the first standard.
            const int standard = std::max(Combo2->currentIndex(), 0);
            e.Standard = static_cast<uint8_t>(standard);
            // A blank duration is filled with 70 first, so the entry and the visible cell agree
            // after the read below.
            if (grid->TextMatrix(row, kDurationCol).isEmpty())
                grid->SetTextMatrix(row, kDurationCol, QStringLiteral("70"));
            // The duration is taken back from the cell, where Combo2_Click has put the default of
            // the chosen standard. Text that gives no number from 0 to 255 falls back to 70.
            const std::optional<int> ms = ToInteger(grid->TextMatrix(row, kDurationCol), 0, 255);
            e.Duration = static_cast<uint8_t>(ms ? *ms : 70);
            grid->SetTextMatrix(row, kStandardCol, FiveToneStandardName(standard));
            break;
        }
        case kDurationCol: {
            if (Combo3->isHidden()) return;
            const int position = std::max(Combo3->currentIndex(), 0);
            // The list starts at 30 and rises by 1, so position 40 stands for 70 ms.
            e.Duration = static_cast<uint8_t>(position + 30);
            grid->SetTextMatrix(row, kDurationCol, ComboList(Combo3, position));
            break;
        }
        case kNameCol: {
            if (Text6->isHidden()) return;
            const QString name = TrimFixed(Text6->text());
            e.Name = name;
            grid->SetTextMatrix(row, kNameCol, name);
            break;
        }
        default:
            break;
    }
}

// Moves editing to the grid's current cell: the cell being left is stored, then the editor of the
// new one is filled, placed and focused. CurTone5Row and CurTone5Col remember which cell the open
// editor belongs to, and a repeated call for that cell returns early, so text being typed is not
// reset.
void Frm5Tone::MSHFlexGrid1_EnterCell() {
    if (!FormLoaded) return;
    FlexGrid* grid = MSHFlexGrid1;
    const int row = grid->Row();
    const int col = grid->Col();
    if (row == CurTone5Row && col == CurTone5Col) return;
    const QString kind = grid->TextMatrix(row, 1);
    // The code of an ANI, PTT-ID or data row is not typed over.
    if (!kind.isEmpty() && col == kCodeCol) return;
    // Must come before the test below. When Enter moves from a freshly typed code to the standard
    // column, this commit puts the code into the cell that the test then reads.
    CommitGridEditor(CurTone5Row, CurTone5Col);
    // Standard, duration and name need a code in the row. A PTTID row is let through even when its
    // code cell is empty.
    if (col >= kStandardCol && col <= kNameCol && grid->TextMatrix(row, kCodeCol).isEmpty() &&
        kind != QLatin1String("PTTID")) {
        return;
    }
    // Recorded after the commit, which still needed the old position, and before Combo2_Click
    // below, which writes to CurTone5Row.
    CurTone5Row = static_cast<int16_t>(row);
    CurTone5Col = static_cast<int16_t>(col);
    HideCellEditors();

    const QString text = grid->TextMatrix(row, col);
    switch (col) {
        case kCodeCol:
        case kNameCol: {
            TextBox* box = col == kCodeCol ? Text3 : Text6;
            box->setText(text);
            grid->PlaceOverCell(box, row, col, true);
            box->show();
            box->setFocus();
            box->selectAll();
            break;
        }
        case kStandardCol:
        case kDurationCol: {
            QComboBox* list = col == kStandardCol ? Combo2 : Combo3;
            // An empty cell starts from the first item, which counts as a choice of the
            // standard; the cell's own value is selected without presetting anything.
            if (text.isEmpty()) {
                list->setCurrentIndex(0);
            } else {
                SelectComboText(list, text);
            }
            grid->PlaceOverCell(list, row, col, false);
            list->show();
            list->setFocus();
            // Selecting an item from code does not emit activated, so the handler is called by
            // hand to show the tones and fill in the default duration.
            if (text.isEmpty() && col == kStandardCol) Combo2_Click();
            break;
        }
        default:
            break;
    }
}

void Frm5Tone::MSHFlexGrid1_Click() {
    if (FormLoaded) MSHFlexGrid1_EnterCell();
}

// Turns a special-call row back into an ordinary one after a confirmation. It acts on the code
// column of a row whose kind is filled.
void Frm5Tone::MSHFlexGrid1_DblClick() {
    if (!FormLoaded) return;
    FlexGrid* grid = MSHFlexGrid1;
    const int row = grid->Row();
    if (grid->Col() != kCodeCol || grid->TextMatrix(row, 1).isEmpty()) return;
    if (MsgBox(QStringLiteral("Reset Special Call of this channel,OK or Not?"),
               MsgButtons::OKCancel) != MsgResult::OK) {
        return;
    }
    FiveToneEntry& e = SettingsWork.FiveTone.Entries[static_cast<size_t>(row - 1)];
    e.CodeLen = 0;
    e.Code = QString();
    grid->SetTextMatrix(row, 1, QString());
    grid->SetTextMatrix(row, kCodeCol, QString());
    // With the kind now blank, EnterCell no longer turns the code column away and can open the
    // code editor.
    MSHFlexGrid1_EnterCell();
}

// The editors float at a fixed place and would stand over the wrong cell after a scroll, so the
// open one is stored and closed, in that order.
void Frm5Tone::MSHFlexGrid1_Scroll() {
    CommitGridEditor(CurTone5Row, CurTone5Col);
    HideCellEditors();
}

// Enter after a code moves on to the standard. An empty code goes to the next row instead, since
// EnterCell opens no standard, duration or name editor for a plain row without a code. The text
// itself is stored by EnterCell, not here.
void Frm5Tone::Text3_KeyPress(int& KeyAscii) {
    if (KeyAscii != 13) return;
    KeyAscii = 0;
    FlexGrid* grid = MSHFlexGrid1;
    if (!Text3->text().isEmpty()) {
        grid->SetCol(grid->Col() + 1);
    } else {
        grid->SetRow(NextRow());
    }
}

void Frm5Tone::Combo2_KeyPress(int& KeyAscii) {
    if (KeyAscii != 13) return;
    KeyAscii = 0;
    MSHFlexGrid1->SetCol(MSHFlexGrid1->Col() + 1);
}

// Enter on the duration goes straight to the code of the next row and passes over the name column.
void Frm5Tone::Combo3_KeyPress(int& KeyAscii) {
    if (KeyAscii != 13) return;
    KeyAscii = 0;
    MSHFlexGrid1->SetCurrentCell(NextRow(), kCodeCol);
}

// Enter on the name moves to column 1 of the next row, where EnterCell stores the name and closes
// the editors but opens no new one.
void Frm5Tone::Text6_KeyPress(int& KeyAscii) {
    if (KeyAscii != 13) return;
    KeyAscii = 0;
    MSHFlexGrid1->SetCurrentCell(NextRow(), 1);
}

// Choosing a standard writes its default duration to the entry and the cell at once. The standard
// itself waits for CommitGridEditor, which then finds this duration in the cell. A row below 1
// would give a negative entry index, hence the guard.
void Frm5Tone::Combo2_Click() {
    if (CurTone5Row < 1) return;
    const QString name = Combo2->currentText();
    ShowStandardTones(name);
    const int ms = StandardDefaultDuration(name);
    SettingsWork.FiveTone.Entries[static_cast<size_t>(CurTone5Row - 1)].Duration =
        static_cast<uint8_t>(ms);
    MSHFlexGrid1->SetTextMatrix(CurTone5Row, kDurationCol, QString::number(ms));
}

}  // namespace meridant
