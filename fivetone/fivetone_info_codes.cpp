// The 5-tone page: the eight information codes edited one at a time in their panel, the kill,
// stun and wake rules the page's OK applies to them, and the three special-call buttons.
#include <QComboBox>
#include <QGroupBox>

#include "fivetone/fivetone_call_dialog.h"
#include "fivetone/fivetone_codes.h"
#include "fivetone/fivetone_page.h"
#include "model/code_texts.h"
#include "model/language.h"
#include "model/records.h"
#include "platform/flex_grid.h"
#include "platform/message_box.h"
#include "platform/modal_service.h"

namespace meridant {

namespace {

// Functions whose codes have no name.
bool IsNamelessFunction(int function) { return function == 0 || function == 6; }

}  // namespace

// Switches the panel to another information code. The one being left is saved under its old number
// before CurInfoCodeID changes and before ShowInfoCode overwrites the controls. A CurInfoCodeID of
// 0 means none has been shown yet, so nothing is saved. The ID counts from 1: list position 2
// gives code 3.
void Frm5Tone::Combo6_Click() {
    if (CurInfoCodeID > 0) SaveInfoCode(CurInfoCodeID);
    CurInfoCodeID = static_cast<int16_t>(std::clamp(Combo6->currentIndex(), 0, 7) + 1);
    Frame3->setTitle(LangText(3005) + Combo6->currentText());
    ShowInfoCode();
}

// Adapts the response list and the name box to the chosen function; a change of the response
// itself needs no follow-up. The branches test list positions, so they depend on the order in
// which SetCaptions fills the function list.
void Frm5Tone::Combo7_Click(int Index) {
    if (Index != 0) return;
    QComboBox* responses = Combo7[1];
    const auto refill = [responses](int count) {
        const int keys[3] = {60057, 60058, 60059};
        responses->clear();
        for (int i = 0; i < count; ++i) responses->addItem(OptionText(keys[i]));
    };
    // Refilling clears the selection, so the position is kept and put back. All three responses
    // are restored first, because function 1 may have left just two in the list.
    const int kept = responses->currentIndex();
    refill(3);
    responses->setCurrentIndex(kept < responses->count() ? kept : -1);

    const int f = Combo7[0]->currentIndex();
    // Functions 2 and 6 are locked to the first response and functions 3 to 5 to the third.
    // Function 1 offers a free choice of the first two, and the others a free choice of all three.
    if (f == 2 || f == 6) {
        responses->setCurrentIndex(0);
        responses->setEnabled(false);
    } else if (f == 1) {
        responses->setEnabled(true);
        refill(2);
        responses->setCurrentIndex(0);
    } else if (f >= 3 && f <= 5) {
        responses->setCurrentIndex(2);
        responses->setEnabled(false);
    } else {
        responses->setEnabled(true);
    }
    if (!IsNamelessFunction(f)) {
        Text7->setEnabled(true);
    } else {
        Text7->setEnabled(false);
        Text7->setText(QString());
    }
}

// Writes the panel's controls into special code rID, counted from 1; a number out of range is
// ignored. A list without a selection is stored as 0.
void Frm5Tone::SaveInfoCode(int16_t rID) {
    if (rID < 1 || rID > kFiveToneSpecialCount) return;
    FiveToneSpecial s = SettingsWork.FiveTone.Special[static_cast<size_t>(rID - 1)];
    s.Function = static_cast<uint8_t>(std::max(Combo7[0]->currentIndex(), 0));
    s.Response = static_cast<uint8_t>(std::max(Combo7[1]->currentIndex(), 0));
    const QString code = Text5->text().left(FixedText<12>::kSize);
    s.Code = code.leftJustified(FixedText<12>::kSize, QLatin1Char(' '));
    // The length is that of the text before padding: "12AB" is stored as 12 characters with eight
    // trailing spaces and a CodeLen of 4.
    s.CodeLen = static_cast<uint8_t>(code.size());
    s.Name = TrimFixed(Text7->text())
                 .left(FixedText<7>::kSize)
                 .leftJustified(FixedText<7>::kSize, QLatin1Char(' '));
    SettingsWork.FiveTone.Special[static_cast<size_t>(rID - 1)] = s;
}

// Fills the panel from the working copy without changing it. The function comes first, since it
// decides which responses can be selected.
void Frm5Tone::ShowInfoCode() {
    const int n = std::clamp(Combo6->currentIndex(), 0, 7) + 1;
    const FiveToneSpecial& s = SettingsWork.FiveTone.Special[static_cast<size_t>(n - 1)];
    // A function or response the lists do not offer (from a file or the radio) shows the
    // first item, which is what a later save stores.
    Combo7[0]->setCurrentIndex(s.Function < Combo7[0]->count() ? s.Function : 0);
    // Rebuilds the response list and may select a response of its own, so the stored response has
    // to be set after it. The count tested below is then the one for this function: response 2
    // under function 1, which offers two, shows the first.
    Combo7_Click(0);
    Combo7[1]->setCurrentIndex(s.Response < Combo7[1]->count() ? s.Response : 0);
    // CodeLen decides whether there is a code; with a length of 0 the box is empty whatever Code
    // holds.
    Text5->setText(s.CodeLen == 0 ? QString() : CutAtNull(InfoCodeText(s)));
    Text7->setText(IsNamelessFunction(Combo7[0]->currentIndex()) ? QString() : s.Name.Trimmed());
}

// Checks the working copy, not the controls, so the page and the open information code must be
// saved first, as CommandOK_Click does. Each problem gets its own message, and one is enough to
// return false.
bool Frm5Tone::IsInfoKillStunWakenOK() {
    const FiveToneBlock& f = SettingsWork.FiveTone;
    const std::vector<int> problems = InfoCodeProblems(f.Special, f.OwnId.Trimmed());
    for (const int key : problems) MsgBox(OptionText(key));
    return problems.empty();
}

// Runs the special-call dialog for one target: 0 is the code list, 1 and 2 the first and second
// PTT-ID frame. The target is set before the dialog is built, so it is in place for the dialog's
// whole life.
void Frm5Tone::OpenSpecialCall(int16_t target) {
    SpecialCallTarget = target;
    FrmSpecial dialog(this);
    RunModal(&dialog);
}

// An open code editor is stored and closed before the dialog runs, so its old text cannot later be
// written over the entry.
void Frm5Tone::Command1_Click() {
    if (!Text3->isHidden()) {
        CommitGridEditor(CurTone5Row, CurTone5Col);
        MSHFlexGrid1->HideEditor(Text3);
        // Row 0 makes the commit ignore the old position and lets EnterCell treat the same cell as
        // newly entered.
        CurTone5Row = 0;
    }
    OpenSpecialCall(0);
}

void Frm5Tone::Command2_Click() { OpenSpecialCall(1); }

void Frm5Tone::Command3_Click() { OpenSpecialCall(2); }

}  // namespace meridant
