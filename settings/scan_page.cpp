/*
 * Edits the scan settings through ScanEdit, a working copy of CurData.SettingsData.Scan. Loading
 * fills the lists, shows the copy and writes it back at once with its repairs; OK collects the
 * controls into the copy and stores it again. Two lists steer the rest: the scan mode (list 0)
 * switches the other controls on or off, and the priority mode (list 1) decides which channel
 * lists are usable and which revert choices are offered. Most settings are stored as list
 * positions, so the order of the entries is part of the data format.
 */
#include "settings/scan_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <vector>

#include "model/code_texts.h"
#include "model/language.h"
#include "model/list_helpers.h"
#include "platform/controls.h"
#include "platform/numbers.h"
#include "settings/memory_channel_list.h"

namespace meridant {

namespace {

constexpr int kLabelGap = 100;
// Must match the number of entries LoadComboList puts into Combo2; a stored choice of 8 or more is
// treated as 0.
constexpr int kRevertChoiceCount = 8;

// The revert choices (positions in Combo2) each priority mode offers, in list order.
const std::vector<int> kRevertChoicesOfMode[4] = {
    {0, 1, 4, 5}, {0, 1, 2, 4, 5, 6}, {0, 1, 3, 4, 5, 7}, {0, 1, 2, 3, 4, 5, 6, 7}};

// Layout in twips.
constexpr int kRowHeight = 315;
constexpr int kRowStep = 420;
constexpr int kListLeft = 3200;
constexpr int kListWidth = 3200;
constexpr int kButtonWidth = 1215;
constexpr int kButtonHeight = 375;
constexpr int kPageWidth = kListLeft + kListWidth + 240;
// Lies beyond the page's right edge (6640 twips), so these controls stay outside the visible area.
constexpr int kHiddenLeft = kPageWidth + 3000;  // controls that are never shown

// The order here is the order of the rows on the page. Together with kHiddenLists it must name
// each index from 0 to 12 once, or a list would get no position or two.
constexpr int kShownLists[] = {0, 1, 2, 4, 6, 7, 8, 9, 10};
constexpr int kHiddenLists[] = {3, 5, 11, 12};

}  // namespace

// The lists have to be filled and ScanEdit copied before ShowScanByData, which selects entries by
// the stored values.
FrmScan::FrmScan(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmScan"));
    CreateControls();
    // Load: captions, lists, the copy of the scan record, its display (which writes it back).
    LoadShowByLanguage();
    LoadComboList();
    ScanEdit = CurData.SettingsData.Scan;
    ShowScanByData();
}

void FrmScan::CreateControls() {
    for (int i = 0; i < 13; ++i) {
        Combo1[i] = NewDropDown(this, QStringLiteral("Combo1_%1").arg(i));
        Label1[i] = NewCaptionLabel(this, QStringLiteral("Label1_%1").arg(i));
        OnEnterKey(Combo1[i], [this, i] { FocusNextControl(Combo1[i]); });
        // activated fires only when the user picks an entry, not when code selects one; that is
        // why ShowScanByData calls Combo1_Click itself.
        connect(Combo1[i], &QComboBox::activated, this, [this, i] { Combo1_Click(i); });
    }
    int row = 0;
    for (const int i : kShownLists) {
        // The row counts shown lists, not indexes: list 4 is the fourth shown, so its top is 240 +
        // 3 * 420 = 1500 twips.
        Combo1[i]->setGeometry(
            TwipsRect(kListLeft, 240 + row++ * kRowStep, kListWidth, kRowHeight));
    }
    const int checkTop = 240 + row * kRowStep;
    int hiddenRow = 0;
    for (const int i : kHiddenLists) {
        Combo1[i]->setGeometry(
            TwipsRect(kHiddenLeft, 240 + hiddenRow++ * kRowStep, kListWidth, kRowHeight));
        Combo1[i]->setVisible(false);
        Label1[i]->setVisible(false);
    }
    // Gives each label its row; the width of 10 is provisional. LoadShowByLanguage places them
    // properly, except 3 and 5, which are hidden dashes.
    for (int i = 0; i < 13; ++i) Label1[i]->setGeometry(0, Combo1[i]->y(), 10, Combo1[i]->height());
    Label1[3]->setText(QStringLiteral("-"));
    Label1[5]->setText(QStringLiteral("-"));
    // Never shown. It holds the texts of all revert choices, and the position of a text in it is
    // the value stored in RevertChoice.
    Combo2 = NewDropDown(this, QStringLiteral("Combo2"));
    Combo2->setGeometry(TwipsRect(kHiddenLeft, 240 + hiddenRow * kRowStep, kListWidth, kRowHeight));
    Combo2->setVisible(false);

    Check1 = new QCheckBox(this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(TwipsRect(kListLeft, checkTop, kListWidth, kRowHeight));
    OnEnterKey(Check1, [this] { FocusNextControl(Check1); });

    const int buttonTop = checkTop + kRowStep + 240;
    NewOkCancelButtons(
        this, CommandOK, CommandCancel, OkCancelEnter::kNeither,
        TwipsRect(kPageWidth - 2 * kButtonWidth - 480, buttonTop, kButtonWidth, kButtonHeight),
        TwipsRect(kPageWidth - kButtonWidth - 240, buttonTop, kButtonWidth, kButtonHeight));
    connect(CommandOK, &QPushButton::clicked, this, &FrmScan::CommandOK_Click);
    connect(CommandCancel, &QPushButton::clicked, this, &FrmScan::CommandCancel_Click);

    setFixedSize(Px(kPageWidth), Px(buttonTop + kButtonHeight + 240));
}

void FrmScan::LoadShowByLanguage() {
    setWindowTitle(LangText(2400));
    Label1[0]->setText(LangText(2402));
    Label1[1]->setText(LangText(2403));
    Label1[2]->setText(LangText(2404));
    Label1[4]->setText(LangText(2405));
    Label1[6]->setText(LangText(2406));
    // From 7 on, caption number and index run in step (2407 to 2412). Below that they do not,
    // because lists 3 and 5 have no language text.
    for (int i = 7; i <= 12; ++i) Label1[i]->setText(LangText(2400 + i));
    Check1->setText(LangText(2413));
    for (int i = 0; i <= 12; ++i) {
        if (i == 3 || i == 5) continue;
        PlaceLabelBefore(Label1[i], Combo1[i], kLabelGap);
    }
    SetOkCancelCaptions(this);
}

void FrmScan::LoadComboList() {
    // The caption of list 1 also serves as the stem of the numbered entries, so a change to text
    // 2403 shows in both places.
    const QString p = LangText(2403);
    const QString plus = QStringLiteral(" + ");
    auto fill = [](QComboBox* list, const QStringList& items) {
        list->clear();
        list->addItems(items);
    };
    fill(Combo1[0], {LangText(2430), LangText(2431)});
    fill(Combo1[1], {LangText(2430), p + QStringLiteral("1"), p + QStringLiteral("2"),
                     p + QStringLiteral("1") + plus + p + QStringLiteral("2")});

    // The memory channels in use, each once, ascending.
    LoadMemoryChannelList(Combo1[2]);
    LoadMemoryChannelList(Combo1[4]);

    // The revert choices; the revert list offers some of them by the priority mode.
    const QString talkback = plus + LangText(2433);
    fill(Combo2, {LangText(2432), LangText(2432) + talkback, p + QStringLiteral("1"),
                  p + QStringLiteral("2"), LangText(2434), LangText(2435),
                  p + QStringLiteral("1") + talkback, p + QStringLiteral("2") + talkback});

    QStringList scanBack;
    // Starts at 0.5, so position 0 means 0.5 and position 10 means 1.5. The position is stored, so
    // moving the start would change the meaning of saved values.
    for (int i = 5; i <= 50; ++i) scanBack << FormatNumber(i * 0.1, QStringLiteral("0.0"));
    fill(Combo1[7], scanBack);
    fill(Combo1[8], scanBack);
    QStringList resume;
    // This range starts at 0.1, so the same position means another value than in lists 7 and 8:
    // position 10 is 1.1 here.
    for (int i = 1; i <= 50; ++i) resume << FormatNumber(i * 0.1, QStringLiteral("0.0"));
    fill(Combo1[9], resume);
    fill(Combo1[10], resume);
    fill(Combo1[11], {LangText(2436), LangText(2437), LangText(2438), LangText(2439)});
    QStringList wait;
    // Shows 50 to 6375 in steps of 25. The stored value is i, two more than the position: position
    // 10 shows 300 and is stored as 12.
    for (int i = 2; i <= 255; ++i) wait << IntText(i * 25);
    fill(Combo1[12], wait);
}

// Rebuilds the revert list for the current priority mode and leaves it empty if no valid mode is
// selected. It only enables channel lists and never disables any, so callers settle the final
// state with UpdateScanEnabled.
void FrmScan::InitRevertList() {
    Combo1[6]->clear();
    const int mode = Combo1[1]->currentIndex();
    if (mode < 0 || mode > 3) return;
    // Each entry carries its position in Combo2: that position is what is stored.
    for (const int position : kRevertChoicesOfMode[mode]) {
        // Row and value can differ: in mode 2 the last entry is on row 5 but carries 7. Read the
        // choice through the item data, not through the row.
        Combo1[6]->addItem(Combo2->itemText(position), position);
    }
    if (mode == 1 || mode == 3) {
        Combo1[2]->setEnabled(true);
        Combo1[3]->setEnabled(true);
    }
    if (mode == 2 || mode == 3) {
        Combo1[4]->setEnabled(true);
        Combo1[5]->setEnabled(true);
    }
}

void FrmScan::UpdateScanEnabled() {
    const int scanMode = Combo1[0]->currentIndex();
    // With scan mode 0 everything but the mode list itself is disabled, whatever the priority
    // mode.
    if (scanMode == 0) {
        for (int i = 1; i <= 12; ++i) Combo1[i]->setEnabled(false);
        Check1->setEnabled(false);
        return;
    }
    if (scanMode != 1) return;
    // Enables everything before the priority mode takes lists away, so the result does not depend
    // on the mode selected earlier.
    for (int i = 1; i <= 12; ++i) Combo1[i]->setEnabled(true);
    Check1->setEnabled(true);
    switch (Combo1[1]->currentIndex()) {
        case 0:
            for (int i = 2; i <= 5; ++i) Combo1[i]->setEnabled(false);
            break;
        case 1:
            Combo1[4]->setEnabled(false);
            Combo1[5]->setEnabled(false);
            break;
        case 2:
            Combo1[2]->setEnabled(false);
            Combo1[3]->setEnabled(false);
            break;
        default:
            break;
    }
}

int FrmScan::ShownRevertChoice() const {
    const QVariant position = Combo1[6]->currentData();
    // With no entry selected the data is invalid, and 0 is returned, a choice every priority mode
    // offers.
    return position.isValid() ? position.toInt() : 0;
}

void FrmScan::Combo1_Click(int Index) {
    switch (Index) {
        case 0:
            UpdateScanEnabled();
            break;
        case 1: {
            // InitRevertList may enable channel lists, so UpdateScanEnabled must follow it to
            // switch them off again under scan mode 0.
            InitRevertList();
            UpdateScanEnabled();
            const int stored =
                ScanEdit.RevertChoice < kRevertChoiceCount ? ScanEdit.RevertChoice : 0;
            const int found = Combo1[6]->findData(stored);
            SelectIndexOr(Combo1[6], found >= 0 ? found : 0);
            // Keeps the old choice if the new mode offers it. Going from mode 3 to 2 with choice 2
            // stored finds no match, so the first entry is selected and 0 is stored; returning to
            // mode 3 does not bring 2 back.
            ScanEdit.RevertChoice = static_cast<uint8_t>(ShownRevertChoice());
            break;
        }
        case 6:
            ScanEdit.RevertChoice = static_cast<uint8_t>(ShownRevertChoice());
            break;
        default:
            break;
    }
}

void FrmScan::ShowScanByData() {
    SelectIndexOr(Combo1[0], ScanEdit.ScanMode);
    Combo1_Click(0);
    SelectIndexOr(Combo1[1], ScanEdit.PriorityMode);
    Combo1_Click(1);

    // Channels are matched by their number as text, because the list holds only channels in use
    // and a position says nothing about the number.
    SelectTextOrFirst(Combo1[2], IntText(ScanEdit.PriorityCh1));
    SelectTextOrFirst(Combo1[4], IntText(ScanEdit.PriorityCh2));

    // The states set here are provisional; UpdateScanEnabled at the end decides them.
    for (int i = 2; i <= 5; ++i) Combo1[i]->setEnabled(false);
    InitRevertList();
    // Rebuilding the list dropped its selection, so the stored choice is looked up again by its
    // data.
    const int found = Combo1[6]->findData(static_cast<int>(ScanEdit.RevertChoice));
    SelectIndexOr(Combo1[6], found >= 0 ? found : 0);

    SelectIndexOr(Combo1[7], ScanEdit.ScanBackA);
    SelectIndexOr(Combo1[8], ScanEdit.ScanBackB);
    SelectIndexOr(Combo1[9], ScanEdit.RxResume);
    SelectIndexOr(Combo1[10], ScanEdit.TxResume);
    SelectIndexOr(Combo1[11], ScanEdit.ScanType);
    SelectIndexOr(Combo1[12], ScanEdit.WaitTime - 2);

    // This repair, like that of RevertChoice in Combo1_Click, changes ScanEdit itself and so
    // reaches CurData below.
    if (ScanEdit.EntryTone > 1) ScanEdit.EntryTone = 0;
    Check1->setChecked(ScanEdit.EntryTone == 1);

    UpdateScanEnabled();
    // The repairs of loading are kept at once, whatever the user does next.
    CurData.SettingsData.Scan = ScanEdit;
}

void FrmScan::CommandOK_Click() {
    auto index = [this](int i) {
        // No selection is -1, which would become 255 in a byte; it is stored as 0 instead.
        return static_cast<uint8_t>(std::max(Combo1[i]->currentIndex(), 0));
    };
    ScanEdit.ScanMode = index(0);
    ScanEdit.PriorityMode = index(1);
    ScanEdit.PriorityCh1 = static_cast<uint8_t>(ValOrDefault(Combo1[2]->currentText(), 0));
    ScanEdit.PriorityCh2 = static_cast<uint8_t>(ValOrDefault(Combo1[4]->currentText(), 0));
    ScanEdit.RevertChoice = static_cast<uint8_t>(ShownRevertChoice());
    ScanEdit.ScanBackA = index(7);
    ScanEdit.ScanBackB = index(8);
    ScanEdit.RxResume = index(9);
    ScanEdit.TxResume = index(10);
    ScanEdit.ScanType = index(11);
    // Undoes the shift made for display. The last position, 253, gives 255, the largest value a
    // byte holds.
    ScanEdit.WaitTime = static_cast<uint8_t>(index(12) + 2);
    ScanEdit.EntryTone = Check1->isChecked() ? 1 : 0;
    CurData.SettingsData.Scan = ScanEdit;
    accept();
}

// Drops the user's changes, but the repairs written while loading stay in CurData.
void FrmScan::CommandCancel_Click() { reject(); }

}  // namespace meridant
