/*
 * Builds the emergency alarm dialog in code and carries its values between the alarm record and
 * the controls. The constructor creates the controls, captions and fills them, then copies the
 * record into AlarmEdit and displays it; each step relies on the one before. While the user edits,
 * the choices live in the controls, and CommandOK_Click reads them back and stores the result in
 * CurData. Some lists are stored by index and others by the number in their text, so the code that
 * fills, shows and stores a list must change together.
 */
#include "settings/alarm_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <algorithm>

#include "model/code_texts.h"
#include "model/language.h"
#include "model/list_helpers.h"
#include "model/value_texts.h"
#include "platform/controls.h"
#include "platform/numbers.h"
#include "settings/memory_channel_list.h"

namespace meridant {

namespace {

constexpr int kLabelGap = 100;

// Layout in twips.
constexpr int kRowHeight = 315;
constexpr int kRowStep = 420;
constexpr int kListLeft = 2600;
constexpr int kListWidth = 2200;
// The frame stands to the right of the list column at 2600 + 2200 + 240 = 5040, which makes the
// page 5040 + 4800 + 240 = 10080 twips wide.
constexpr int kFrameLeft = kListLeft + kListWidth + 240;
constexpr int kFrameWidth = 4800;
constexpr int kFrameListLeft = 2400;  // inside the frame
constexpr int kFrameListWidth = 2160;
constexpr int kButtonWidth = 1215;
constexpr int kButtonHeight = 375;
constexpr int kPageWidth = kFrameLeft + kFrameWidth + 240;

// Both ends are included, so the entry at index i reads first + i: Counting(5, 255) gives 251
// entries starting with "5".
QStringList Counting(int first, int last) {
    QStringList items;
    for (int n = first; n <= last; ++n) items << IntText(n);
    return items;
}

}  // namespace

FrmAlert::FrmAlert(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmAlert"));
    CreateControls();
    // Load: captions, lists, the copy of the alarm record, its display.
    LoadShowByLanguage();
    LoadComboList();
    AlarmEdit = CurData.SettingsData.Alarm;
    ShowAlertByData();
}

void FrmAlert::CreateControls() {
    // Counts only the lists that are shown, so those after the hidden one close up: Combo1[8]
    // lands in row 7, at 240 + 7 * 420 = 3180 twips.
    int row = 0;
    for (int i = 0; i < 11; ++i) {
        Combo1[i] = NewDropDown(this, QStringLiteral("Combo1_%1").arg(i));
        Label1[i] = NewCaptionLabel(this, QStringLiteral("Label1_%1").arg(i));
        OnEnterKey(Combo1[i], [this, i] { FocusNextControl(Combo1[i]); });
        // activated is emitted only for a choice by the user, not for setCurrentIndex, so
        // ShowAlertByData has to call Combo1_Click itself after selecting.
        connect(Combo1[i], &QComboBox::activated, this, [this, i] { Combo1_Click(i); });
        if (i == 7) continue;  // the emergency channel group is never shown
        Combo1[i]->setGeometry(
            TwipsRect(kListLeft, 240 + row++ * kRowStep, kListWidth, kRowHeight));
    }
    const int columnBottom = 240 + row * kRowStep;
    // The group list sits behind the emergency channel list, never shown.
    Combo1[7]->setGeometry(Combo1[8]->geometry());
    Combo1[7]->setVisible(false);
    Label1[7]->setVisible(false);
    // Only the row and height count here; LoadShowByLanguage places the labels against their lists
    // once the captions are set.
    for (int i = 0; i < 11; ++i) Label1[i]->setGeometry(0, Combo1[i]->y(), 10, Combo1[i]->height());

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    // Room for three rows, the check box at 300 and the two lists at 720 and 1140 twips inside the
    // frame.
    Frame1->setGeometry(TwipsRect(kFrameLeft, 240, kFrameWidth, 300 + 3 * kRowStep + 120));
    Check1 = new QCheckBox(Frame1);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(TwipsRect(240, 300, kFrameWidth - 360, kRowHeight));
    connect(Check1, &QCheckBox::clicked, this, &FrmAlert::Check1_Click);
    OnEnterKey(Check1, [this] { FocusNextControl(Check1); });
    for (int i = 0; i < 2; ++i) {
        Combo2[i] = NewDropDown(Frame1, QStringLiteral("Combo2_%1").arg(i));
        Combo2[i]->setGeometry(
            TwipsRect(kFrameListLeft, 300 + (i + 1) * kRowStep, kFrameListWidth, kRowHeight));
        Label2[i] = NewCaptionLabel(Frame1, QStringLiteral("Label2_%1").arg(i));
        Label2[i]->setGeometry(0, Combo2[i]->y(), 10, Combo2[i]->height());
        OnEnterKey(Combo2[i], [this, i] { FocusNextControl(Combo2[i]); });
    }

    const int buttonTop = columnBottom + 240;
    NewOkCancelButtons(
        this, CommandOK, CommandCancel, OkCancelEnter::kNeither,
        TwipsRect(kPageWidth - 2 * kButtonWidth - 480, buttonTop, kButtonWidth, kButtonHeight),
        TwipsRect(kPageWidth - kButtonWidth - 240, buttonTop, kButtonWidth, kButtonHeight));
    connect(CommandOK, &QPushButton::clicked, this, &FrmAlert::CommandOK_Click);
    connect(CommandCancel, &QPushButton::clicked, this, &FrmAlert::CommandCancel_Click);

    setFixedSize(Px(kPageWidth), Px(buttonTop + kButtonHeight + 240));
}

void FrmAlert::LoadShowByLanguage() {
    setWindowTitle(LangText(2600));
    // Texts 2602 to 2611 follow the order of the lists; 2612 to 2615 belong to the frame, which is
    // why the eleventh label takes 2616.
    for (int i = 0; i <= 9; ++i) Label1[i]->setText(LangText(2602 + i));
    Label1[10]->setText(LangText(2616));
    Frame1->setTitle(LangText(2612));
    Check1->setText(LangText(2613));
    Label2[0]->setText(LangText(2614));
    Label2[1]->setText(LangText(2615));
    for (int i = 0; i <= 9; ++i) PlaceLabelBefore(Label1[i], Combo1[i], kLabelGap);
    // The receive alarm time's label against the list column.
    PlaceLabelBefore(Label1[10], Combo1[1]->x(), Combo1[10]->y(), Combo1[10]->height(), kLabelGap);
    for (int i = 0; i < 2; ++i) PlaceLabelBefore(Label2[i], Combo2[i], kLabelGap);
    SetOkCancelCaptions(this);
}

void FrmAlert::LoadComboList() {
    auto fill = [](QComboBox* list, const QStringList& items) {
        list->clear();
        list->addItems(items);
    };
    // The index is the stored alarm type, and Combo1_Click treats index 0 specially, so the order
    // of the entries must stay.
    fill(Combo1[0], {LangText(2630), LangText(2631), LangText(2632), LangText(2633)});
    fill(Combo1[1], {LangText(2436), QStringLiteral("DTMF"), QStringLiteral("5Tone")});
    // These times are stored as index + 1, so the first entry must remain "1".
    for (const int i : {3, 4, 5}) fill(Combo1[i], Counting(1, 255));
    fill(Combo1[6], {LangText(2634), LangText(2635)});

    // The memory channels in use, each once, ascending, shown as "0".."199".
    LoadMemoryChannelList(Combo1[8]);

    // The leading word takes index 0, so each number sits at its own index and the cycle is stored
    // as the index itself.
    fill(Combo1[9], QStringList{LangText(2636)} + Counting(1, 255));
    fill(Combo1[10], {LangText(2436), QStringLiteral("10"), QStringLiteral("20"),
                      QStringLiteral("30"), QStringLiteral("60"), QStringLiteral("90"),
                      QStringLiteral("120"), QStringLiteral("150"), QStringLiteral("180")});
    fill(Combo2[0], Counting(1, 254));
    // The list starts at 5, so index and value differ; it is selected and stored by its text.
    fill(Combo2[1], Counting(5, 255));
}

// Selects from AlarmEdit.IdCode, which changes only on OK, so switching the identity type away and
// back brings the stored code up again. For an identity type other than DTMF or 5-tone the list
// stays empty.
void FrmAlert::FillIdCodeList() {
    QComboBox* list = Combo1[2];
    list->clear();
    const SettingsBlock& settings = CurData.SettingsData;
    switch (Combo1[1]->currentIndex()) {
        case 1:  // DTMF: the code memories that hold a code
            for (int n = 1; n <= kDtmfCodeCount; ++n) {
                if (settings.Dtmf.Codes[n - 1].Len > 0) list->addItem(QStringLiteral("M%1").arg(n));
            }
            // The code is stored from 0 but named from 1: a stored 2 is looked up as "M3", and
            // CommandOK_Click turns "M3" back into 2.
            SelectTextOrFirst(list, QStringLiteral("M%1").arg(AlarmEdit.IdCode + 1));
            break;
        case 2:  // 5-tone: the code entries in use
            for (int p = 0; p < kFiveToneEntryCount; ++p) {
                if (settings.FiveTone.Entries[p].Empty == 0) list->addItem(IntText(p));
            }
            if (list->count() == 0) list->addItem(QStringLiteral("0"));
            SelectTextOrFirst(list, IntText(AlarmEdit.IdCode));
            break;
        default:
            break;
    }
}

void FrmAlert::Combo1_Click(int Index) {
    switch (Index) {
        case 0: {
            const bool local = Combo1[0]->currentIndex() == 0;
            Combo1[3]->setEnabled(local);
            // Alarm type 0 uses only the alarm time; the other types use the identity and the
            // transmit and receive times instead.
            for (const int i : {1, 2, 4, 5}) Combo1[i]->setEnabled(!local);
            break;
        }
        case 1:
            FillIdCodeList();
            break;
        case 6: {
            const int selection = Combo1[6]->currentIndex();
            // With no selection the channel lists keep their present state.
            if (selection == 0 || selection == 1) {
                Combo1[7]->setEnabled(selection == 0);
                Combo1[8]->setEnabled(selection == 0);
            }
            break;
        }
        default:
            break;
    }
}

void FrmAlert::Check1_Click() {
    const bool on = Check1->isChecked();
    Combo2[0]->setEnabled(on);
    Combo2[1]->setEnabled(on);
}

void FrmAlert::ShowAlertByData() {
    SelectIndexOr(Combo1[0], AlarmEdit.AlarmType);
    Combo1_Click(0);
    SelectIndexOr(Combo1[1], AlarmEdit.IdSignalType);
    // Fills the identity-code list, so the identity type must be selected first.
    Combo1_Click(1);
    SelectIndexOr(Combo1[3], AlarmEdit.AlarmTime - 1);
    SelectIndexOr(Combo1[4], AlarmEdit.TxTime - 1);
    SelectIndexOr(Combo1[5], AlarmEdit.RxTime - 1);
    SelectIndexOr(Combo1[6], AlarmEdit.ChannelSelect);
    Combo1_Click(6);
    SelectTextOrFirst(Combo1[8], ChannelTextFromNo(AlarmEdit.EmergencyChannel + 1));
    SelectIndexOr(Combo1[9], AlarmEdit.Cycle);
    // This time lies outside the alarm record and is read from CurData directly. A stored 0
    // matches no number in the list and so falls to the first entry, which CommandOK_Click stores
    // as 0 again.
    SelectTextOrFirst(Combo1[10], IntText(CurData.RxAlarmTime));
    // Any value but 0 and 1 counts as off; this changes only the page's copy.
    if (AlarmEdit.AutoDetect > 1) AlarmEdit.AutoDetect = 0;
    Check1->setChecked(AlarmEdit.AutoDetect == 1);
    Check1_Click();
    SelectTextOrFirst(Combo2[0], IntText(AlarmEdit.PreAlertTime));
    SelectTextOrFirst(Combo2[1], IntText(AlarmEdit.LoneWorkerTime));
}

void FrmAlert::CommandOK_Click() {
    // A list without a selection has index -1 and is read as index 0. Disabled lists are read like
    // the others, so their values are stored too.
    auto index = [](const QComboBox* list) { return std::max(list->currentIndex(), 0); };
    auto number = [](const QComboBox* list) { return ValOrDefault(list->currentText(), 0); };

    AlarmEdit.AlarmType = static_cast<uint8_t>(index(Combo1[0]));
    AlarmEdit.IdSignalType = static_cast<uint8_t>(index(Combo1[1]));
    int idCode = 0;
    // The code list can be empty, for instance when no DTMF memory holds a code; the identity code
    // is then stored as 0.
    const bool idShown = Combo1[2]->currentIndex() >= 0;
    if (AlarmEdit.IdSignalType == 1 && idShown) {
        idCode = ValOrDefault(Combo1[2]->currentText().mid(1), 1) - 1;
    } else if (AlarmEdit.IdSignalType == 2 && idShown) {
        idCode = number(Combo1[2]);
    }
    AlarmEdit.IdCode = static_cast<uint8_t>(idCode);
    // The highest index, 254, gives 255, which still fits the byte.
    AlarmEdit.AlarmTime = static_cast<uint8_t>(index(Combo1[3]) + 1);
    AlarmEdit.TxTime = static_cast<uint8_t>(index(Combo1[4]) + 1);
    AlarmEdit.RxTime = static_cast<uint8_t>(index(Combo1[5]) + 1);
    AlarmEdit.ChannelSelect = static_cast<uint8_t>(index(Combo1[6]));
    AlarmEdit.EmergencyChannel = static_cast<uint8_t>(ValOrDefault(Combo1[8]->currentText(), 1));
    AlarmEdit.Cycle = static_cast<uint8_t>(index(Combo1[9]));
    AlarmEdit.AutoDetect = Check1->isChecked() ? 1 : 0;
    AlarmEdit.PreAlertTime = static_cast<uint8_t>(number(Combo2[0]));
    AlarmEdit.LoneWorkerTime = static_cast<uint8_t>(number(Combo2[1]));
    // The first entry is a word, not a number, so it is recognised by its index.
    CurData.RxAlarmTime =
        Combo1[10]->currentIndex() < 1 ? 0 : static_cast<uint8_t>(number(Combo1[10]));
    // AlarmEdit began as a copy of the whole record, so fields this page does not set go back
    // unchanged.
    CurData.SettingsData.Alarm = AlarmEdit;
    accept();
}

void FrmAlert::CommandCancel_Click() { reject(); }

}  // namespace meridant
