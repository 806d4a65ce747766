// The 5-tone page: the 5-tone block of the working copy shown in the controls and the grid,
// read back from them, and the own-ID rule that rewrites the codes carrying the own ID.
#include <QCheckBox>
#include <QComboBox>

#include "fivetone/fivetone_codes.h"
#include "fivetone/fivetone_page.h"
#include "fivetone/fivetone_standards.h"
#include "model/code_texts.h"
#include "model/language.h"
#include "model/records.h"
#include "platform/flex_grid.h"
#include "platform/message_box.h"
#include "platform/numbers.h"

namespace meridant {

namespace {

constexpr int kShortestDuration = 30;
constexpr int kLongestDuration = 100;
// The PTT-ID begin and end codes have room for 24 digits in the radio.
constexpr int kPttIdCodeRoom = 24;
// The code field of an entry (and of the begin and end codes) holds 40 digits.
constexpr int kEntryCodeRoom = 40;
// Pause codes by their list position: off, then the digits B, C, D and F.
constexpr int kPauseCodes[5] = {0, 11, 12, 13, 15};

bool IsDuration(int ms) { return ms >= kShortestDuration && ms <= kLongestDuration; }

// The list position of a value, or the first position when the value is outside 0..count-1.
int PositionOr0(int position, const QComboBox* list) {
    return position >= 0 && position < list->count() ? position : 0;
}

// The selected position, 0 when nothing is selected (a byte never receives -1).
int Selected(const QComboBox* list) { return std::max(list->currentIndex(), 0); }

FiveToneEntry& PttIdEntry(FiveToneBlock& f, int index) { return index == 0 ? f.Bot : f.Eot; }

// A stored length the code field cannot have is taken from the code itself, so that a bad
// length never hides or erases the code.
void TakeImpossibleLengthFromCode(FiveToneEntry& e) {
    if (e.CodeLen > kEntryCodeRoom)
        e.CodeLen =
            static_cast<uint8_t>(std::min<qsizetype>(e.Code.Trimmed().size(), kEntryCodeRoom));
}

}  // namespace

QString Frm5Tone::Mid5ToneNoE(const QString& rStr, int16_t rStart, int16_t rLen) const {
    return meridant::Mid5ToneNoE(rStr, rStart, rLen);
}

void Frm5Tone::ShowFiveToneData() {
    FiveToneBlock& f = SettingsWork.FiveTone;
    Text2->setText(f.OwnId.Trimmed());
    Combo1[1]->setCurrentIndex(PositionOr0(f.Standard, Combo1[1]));
    Combo1[2]->setCurrentIndex(PositionOr0(f.DecodeResponse, Combo1[2]));
    if (!IsDuration(f.ToneDuration)) f.ToneDuration = 70;
    Combo1[3]->setCurrentIndex(f.ToneDuration - kShortestDuration);

    // Lists whose items are ten times the value ("10".."2550") start at position value - 1.
    Combo1[4]->setCurrentIndex(PositionOr0(f.DelaySetting1 - 1, Combo1[4]));
    Combo1[5]->setCurrentIndex(PositionOr0(f.TimeSetting1, Combo1[5]));
    Combo1[6]->setCurrentIndex(PositionOr0(f.DelaySetting2 - 1, Combo1[6]));
    if (f.PauseSetting > 4) {
        Combo1[7]->setCurrentIndex(PositionOr0(f.PauseSetting - 4, Combo1[7]));
    } else {
        f.PauseSetting = 0;
        Combo1[7]->setCurrentIndex(0);
    }
    Combo1[8]->setCurrentIndex(PositionOr0(f.FirstDigitDelay - 1, Combo1[8]));
    Combo1[9]->setCurrentIndex(PositionOr0(f.PauseTime, Combo1[9]));
    int pausePosition = 0;
    for (int i = 1; i < 5; ++i) {
        if (f.PauseCode == kPauseCodes[i]) pausePosition = i;
    }
    Combo1[10]->setCurrentIndex(pausePosition);
    Combo1[9]->setEnabled(Combo1[10]->currentIndex() != 0);
    Combo1[11]->setCurrentIndex(PositionOr0(CurData.FiveToneDecodeTime, Combo1[11]));
    Combo1[12]->setCurrentIndex(PositionOr0(f.PostPauseDelay, Combo1[12]));
    Check1->setChecked(f.SideTone != 0);

    // The first information code, as a choice.
    Combo6->setCurrentIndex(0);
    Combo6_Click();

    for (int row = 1; row <= kFiveToneEntryCount; ++row) ShowEntryRow(row);
    ShowPttIdCode(0);
    ShowPttIdCode(1);
}

void Frm5Tone::ShowEntryRow(int row) {
    FiveToneBlock& f = SettingsWork.FiveTone;
    FiveToneEntry& e = f.Entries[static_cast<size_t>(row - 1)];
    FlexGrid* grid = MSHFlexGrid1;
    TakeImpossibleLengthFromCode(e);
    if (e.Standard >= kFiveToneStandardCount) e.Standard = 0;
    if (!IsDuration(e.Duration)) e.Duration = 70;

    if (e.Empty != 0) {
        grid->SetTextMatrix(row, 1, QString());
        grid->SetTextMatrix(row, 2, QString());
        grid->SetTextMatrix(row, 3, FiveToneStandardName(0));
        grid->SetTextMatrix(row, 4, QStringLiteral("70"));
        grid->SetTextMatrix(row, 5, QString());
        return;
    }

    const QString code = e.Code.Trimmed();
    QString kindCell;
    QString codeCell;
    switch (EntryKind(code, Text2->text())) {
        case FiveToneKind::Data:
            kindCell = OptionText(60073);
            codeCell = DataMessageCell(code, OptionText(60084));
            break;
        case FiveToneKind::PttId:
            kindCell = QStringLiteral("PTTID");
            break;
        case FiveToneKind::Ani:
            kindCell = QStringLiteral("ANI");
            codeCell = AniCell(code);
            break;
        case FiveToneKind::Plain:
            // Only the cell is cut or padded to the stored length: the entry keeps its code,
            // and saving gives it the code's own length.
            codeCell = CodeToLength(code, e.CodeLen);
            break;
    }
    grid->SetTextMatrix(row, 1, kindCell);
    grid->SetTextMatrix(row, 2, codeCell);
    grid->SetTextMatrix(row, 3, FiveToneStandardName(e.Standard));
    grid->SetTextMatrix(row, 4, QString::number(e.Duration));
    grid->SetTextMatrix(row, 5, e.Name.Trimmed());
}

void Frm5Tone::ShowPttIdCode(int index) {
    FiveToneEntry& e = PttIdEntry(SettingsWork.FiveTone, index);
    const auto i = static_cast<size_t>(index);
    TakeImpossibleLengthFromCode(e);
    // A longer code keeps what the radio can hold, its first digits; the page says so when
    // it is shown.
    QString code = CodeToLength(e.Code.Text(), e.CodeLen);
    if (code.size() > kPttIdCodeRoom) {
        code.truncate(kPttIdCodeRoom);
        pttIdCodeCut_[i] = true;
    }
    Text4[i]->setText(code);
    if (e.Standard >= kFiveToneStandardCount) e.Standard = 0;
    // Selecting the standard counts as a choice when it changes the selection; while the page
    // loads the list has none yet, so the choice always counts then.
    const int before = FormLoaded ? Combo4[i]->currentIndex() : -1;
    Combo4[i]->setCurrentIndex(e.Standard);
    if (Combo4[i]->currentIndex() != before) Combo4_Click(index);
    Combo5[i]->setCurrentIndex(IsDuration(e.Duration) ? e.Duration - kShortestDuration
                                                      : 70 - kShortestDuration);
}

void Frm5Tone::SaveFiveToneData() {
    FiveToneBlock& f = SettingsWork.FiveTone;
    const QString ownId = Text2->text();
    f.OwnId = ownId;
    f.OwnIdLen = static_cast<uint8_t>(ownId.size());
    f.DecodeResponse = static_cast<uint8_t>(Selected(Combo1[2]));
    f.Standard = static_cast<uint8_t>(Selected(Combo1[1]));
    f.ToneDuration = static_cast<uint8_t>(Selected(Combo1[3]) + kShortestDuration);
    f.TimeSetting1 = static_cast<uint8_t>(Selected(Combo1[5]));
    f.DelaySetting1 = static_cast<uint8_t>(Selected(Combo1[4]) + 1);
    f.DelaySetting2 = static_cast<uint8_t>(Selected(Combo1[6]) + 1);
    const int pause = Selected(Combo1[7]);
    f.PauseSetting = static_cast<uint8_t>(pause == 0 ? 0 : pause + 4);
    f.FirstDigitDelay = static_cast<int16_t>(Selected(Combo1[8]) + 1);
    f.PauseTime = static_cast<int16_t>(Selected(Combo1[9]));
    f.PauseCode = static_cast<int16_t>(kPauseCodes[std::min(Selected(Combo1[10]), 4)]);
    f.PostPauseDelay = static_cast<int16_t>(Selected(Combo1[12]));
    f.SideTone = Check1->isChecked() ? 1 : 0;
    CurData.FiveToneDecodeTime = static_cast<uint8_t>(Selected(Combo1[11]));

    for (int index = 0; index < 2; ++index) {
        FiveToneEntry& e = PttIdEntry(f, index);
        const auto i = static_cast<size_t>(index);
        const QString code = FiveToneToDisplay(Text4[i]->text(), ownId).left(kPttIdCodeRoom);
        e.Code = code;
        e.CodeLen = static_cast<uint8_t>(code.size());
        e.Standard = static_cast<uint8_t>(Selected(Combo4[i]));
        e.Duration = static_cast<uint8_t>(Selected(Combo5[i]) + kShortestDuration);
    }

    FlexGrid* grid = MSHFlexGrid1;
    for (int row = 1; row <= kFiveToneEntryCount; ++row) {
        FiveToneEntry& e = f.Entries[static_cast<size_t>(row - 1)];
        const QString code = SavedEntryCode(e.Code.Text(), ownId);
        if (code != e.Code.Text()) e.Code = code;
        e.CodeLen =
            static_cast<uint8_t>(std::min<qsizetype>(e.Code.Trimmed().size(), kEntryCodeRoom));
        e.Standard =
            static_cast<uint8_t>(std::max(FiveToneStandardIndex(grid->TextMatrix(row, 3)), 0));
        const std::optional<int> duration = ToInteger(grid->TextMatrix(row, 4));
        e.Duration = static_cast<uint8_t>(duration && IsDuration(*duration) ? *duration : 70);
        e.Name = TrimFixed(grid->TextMatrix(row, 5));
    }
}

void Frm5Tone::Text2_GotFocus() { Text2->selectAll(); }

void Frm5Tone::Text2_LostFocus() {
    if (Text2->text().size() < 5) {
        RefuseShortOwnId();
        return;
    }
    FiveToneBlock& f = SettingsWork.FiveTone;
    PrevOwnId = f.OwnId.Trimmed();
    f.OwnId = Text2->text();
    if (!Text3->isHidden()) {
        CommitGridEditor(CurTone5Row, CurTone5Col);
        MSHFlexGrid1->HideEditor(Text3);
        CurTone5Row = 0;
    }
    SaveFiveToneData();
    ApplySelfIdToCodes();
    ShowFiveToneData();
}

void Frm5Tone::RefuseShortOwnId() {
    MsgBox(MsgText(QStringLiteral("900C")));
    Text2->setFocus();
}

void Frm5Tone::ApplySelfIdToCodes() {
    FiveToneBlock& f = SettingsWork.FiveTone;
    const QString ownId = Text2->text();
    const auto rewrite = [&](FiveToneEntry& e, int room) {
        const QString code = CodeWithNewOwnId(e.Code.Text(), PrevOwnId, ownId);
        if (code == e.Code.Text()) return;
        e.Code = code;
        // The length follows the new code at once, so that showing it does not cut it.
        e.CodeLen = static_cast<uint8_t>(std::min<qsizetype>(TrimFixed(code).size(), room));
    };
    for (FiveToneEntry& e : f.Entries) rewrite(e, kEntryCodeRoom);
    rewrite(f.Bot, kPttIdCodeRoom);
    rewrite(f.Eot, kPttIdCodeRoom);
}

void Frm5Tone::Text4_LostFocus(int Index) {
    if (Index < 0 || Index > 1) return;
    TextBox* box = Text4[static_cast<size_t>(Index)];
    box->setText(FiveToneToDisplay(box->text(), Text2->text()));
}

}  // namespace meridant
