/*
 * Builds the options dialog and moves its values between CurData and the controls. The constructor
 * creates the controls, sets the focus order, connects the handlers and then loads texts, lists
 * and stored values, in that order. Lists 0 to 24 and check boxes 0 to 6 write into the working
 * record OptionEdit as the user changes them, while the other stored values, such as the power-on
 * text, are read from the controls when OK is clicked. CurData is written only in CommandOK_Click,
 * so Cancel has nothing to undo.
 */
#include "settings/option_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <vector>

#include "model/code_texts.h"
#include "model/language.h"
#include "model/list_helpers.h"
#include "model/program_settings.h"
#include "model/value_texts.h"
#include "platform/controls.h"
#include "platform/main_window_api.h"
#include "platform/numbers.h"

namespace meridant {

// The working copy stands at namespace scope, so two pages open at once would share it.
// ShowOptionByData overwrites it each time a page is built, which discards what a cancelled page
// left behind.
OptionRec OptionEdit;

namespace {

// The option field each of Combo1(0)..Combo1(24) edits.
constexpr int16_t OptionRec::*kComboField[25] = {
    &OptionRec::DisplayMode,
    &OptionRec::Display1,
    &OptionRec::Display2,
    &OptionRec::RadioDisplay,
    &OptionRec::MemoryChannel1,
    &OptionRec::MemoryChannel2,
    &OptionRec::FmChannelIndex,
    &OptionRec::Squelch1,
    &OptionRec::Squelch2,
    &OptionRec::ScanTime,
    &OptionRec::KeyTime,
    &OptionRec::Backlight,
    &OptionRec::BacklightColour,
    &OptionRec::SubUnitDisplay,
    &OptionRec::SqlKey,
    &OptionRec::MainSelect,
    &OptionRec::Tot,
    &OptionRec::AutoPowerOff,
    &OptionRec::HiddenList,
    &OptionRec::BusyLockout,
    &OptionRec::PowerSave,
    &OptionRec::TbstFreq,
    &OptionRec::VoxLevel,
    &OptionRec::VoxDelay,
    &OptionRec::TailEliminationMode,
};

// The option field each of Check1(0)..Check1(6) edits.
constexpr int16_t OptionRec::*kCheckField[7] = {
    &OptionRec::FunctionOperation, &OptionRec::InternalOperation, &OptionRec::KeyInitialise,
    &OptionRec::TailElimination,   &OptionRec::FullBand,          &OptionRec::AlarmOn,
    &OptionRec::VoicePrompt,
};

constexpr int kLabelGap = 30;  // twips between a label and its control

// Layout in twips.
constexpr int kRowHeight = 315;
constexpr int kRowStep = 390;
constexpr int kListWidth = 1800;
constexpr int kLeftListLeft = 2700;
constexpr int kRightListLeft = 7000;
constexpr int kListTop = 1200;
constexpr int kCharBoxSize = 330;
constexpr int kCharBoxStep = 390;
// Frame and right list column end at the same edge: 4700 + 4100 = 7000 + 1800 = 8800 twips.
constexpr int kFrameLeft = 4700;
constexpr int kFrameWidth = 4100;
constexpr int kButtonWidth = 1215;
constexpr int kButtonHeight = 375;
constexpr int kPageWidth = kRightListLeft + kListWidth + 240;
// Controls that are never shown stand in a column outside the page.
constexpr int kHiddenLeft = kPageWidth + 3000;

// The columns of shown lists, top to bottom.
constexpr int kLeftColumn[] = {4, 5, 6, 7, 8, 11, 12, 16, 17, 20};
// Together with kLeftColumn and kHiddenLists this must name each index 0 to 30 exactly once (10 +
// 6 + 15 = 31). An index left out would get no position from CreateControls. A list that moves
// between columns also needs a look at SetFocusOrder, which has its own index list.
constexpr int kRightColumn[] = {15, 22, 23, 24, 30, 3};
// Lists that are never shown.
constexpr int kHiddenLists[] = {0, 1, 2, 9, 10, 13, 14, 18, 19, 21, 25, 26, 27, 28, 29};
// Check boxes in the frame, top to bottom.
constexpr int kFrameChecks[] = {3, 4, 6, 2, 7, 12, 13};
// The seven boxes here and the seven in kFrameChecks cover 0 to 13 once each. CreateControls picks
// a box's parent by looking it up in kFrameChecks.
constexpr int kHiddenChecks[] = {0, 1, 5, 8, 9, 10, 11};

}  // namespace

// The order matters: the later steps dereference the controls that CreateControls makes.
// Connecting before loading does no harm, because Qt emits QComboBox::activated and
// QCheckBox::clicked for user actions and not for selections or ticks set by code.
FrmOption::FrmOption(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmOption"));
    CreateControls();
    SetFocusOrder();
    ConnectHandlers();
    Form_Load();
}

// The destructor body runs before QWidget deletes its children, so the page's controls still exist
// during this call.
FrmOption::~FrmOption() { DetachPageControls(this); }

void FrmOption::CreateControls() {
    for (int i = 0; i < 31; ++i) {
        Label1[i] = NewCaptionLabel(this, QStringLiteral("Label1_%1").arg(i));
        Combo1[i] = NewDropDown(this, QStringLiteral("Combo1_%1").arg(i));
    }
    // Power-on text: two rows of six one-character boxes.
    Label2 = NewCaptionLabel(this, QStringLiteral("Label2"));
    for (int i = 0; i < 32; ++i) {
        Text1[i] = new TextBox(this, 1, TextBox::Accepting(IsNameChar));
        Text1[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
        Text1[i]->setAlignment(Qt::AlignCenter);
        // The clipboard keys are refused; so is the context menu with its paste command.
        HookTextMenu(Text1[i]);
        // Boxes 0 to 11 hold the text, six to a row. Box 7 gets column 7 % 6 = 1 and row 7 / 6 =
        // 1, so it stands at left 2700 + 390 = 3090 and top 240 + 390 = 630 twips.
        if (i < 12) {
            Text1[i]->setGeometry(TwipsRect(kLeftListLeft + (i % 6) * kCharBoxStep,
                                            240 + (i / 6) * kCharBoxStep, kCharBoxSize,
                                            kCharBoxSize));
        } else {
            // The same grid for boxes 12 to 31, counted from 12. Since % and * bind equally and
            // from the left, (i - 12) % 6 is taken before the multiplication: box 31 gives column
            // 1, row 3.
            Text1[i]->setGeometry(TwipsRect(kHiddenLeft + 2400 + (i - 12) % 6 * kCharBoxStep,
                                            240 + (i - 12) / 6 * kCharBoxStep, kCharBoxSize,
                                            kCharBoxSize));
            Text1[i]->setVisible(false);
        }
    }
    // A provisional place. The final one depends on the caption, so LoadShowByLanguage sets the
    // text first and then places the label before box 0.
    Label2->setGeometry(0, Text1[0]->y(), 10, Text1[0]->height());

    for (int row = 0; row < static_cast<int>(std::size(kLeftColumn)); ++row) {
        Combo1[kLeftColumn[row]]->setGeometry(
            TwipsRect(kLeftListLeft, kListTop + row * kRowStep, kListWidth, kRowHeight));
    }
    for (int row = 0; row < static_cast<int>(std::size(kRightColumn)); ++row) {
        Combo1[kRightColumn[row]]->setGeometry(
            TwipsRect(kRightListLeft, kListTop + row * kRowStep, kListWidth, kRowHeight));
    }
    int hiddenRow = 0;
    for (const int i : kHiddenLists) {
        Combo1[i]->setGeometry(
            TwipsRect(kHiddenLeft, 240 + hiddenRow++ * kRowStep, kListWidth, kRowHeight));
        // Hiding is explicit, since a child that is merely outside the page would still take part
        // in the tab chain. Showing the dialog does not bring back a child hidden this way.
        Combo1[i]->setVisible(false);
        Label1[i]->setVisible(false);
    }
    for (int i = 0; i < 31; ++i) {
        Label1[i]->setGeometry(0, Combo1[i]->y(), 10, Combo1[i]->height());
    }
    // LoadShowByLanguage sets no text for label 29, so this caption remains in each language.
    Label1[29]->setText(QStringLiteral("PF1"));

    // The switches: the shown ones in Frame1, the others outside the page.
    const int frameTop = kListTop + static_cast<int>(std::size(kRightColumn)) * kRowStep + 120;
    // With seven boxes the height is 300 + 7 * 390 + 60 = 3090 twips. The buttons and the page
    // height are computed from it, so another entry in kFrameChecks moves them down by itself.
    const int frameHeight = 300 + static_cast<int>(std::size(kFrameChecks)) * kRowStep + 60;
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(TwipsRect(kFrameLeft, frameTop, kFrameWidth, frameHeight));
    for (int i = 0; i < 14; ++i) {
        const bool inFrame = std::find(std::begin(kFrameChecks), std::end(kFrameChecks), i) !=
                             std::end(kFrameChecks);
        // The parent decides the coordinate system: the geometry of a box in Frame1 counts from
        // the frame's corner, that of the others from the page's corner.
        Check1[i] = new QCheckBox(inFrame ? static_cast<QWidget*>(Frame1) : this);
        Check1[i]->setObjectName(QStringLiteral("Check1_%1").arg(i));
    }
    for (int row = 0; row < static_cast<int>(std::size(kFrameChecks)); ++row) {
        Check1[kFrameChecks[row]]->setGeometry(
            TwipsRect(180, 300 + row * kRowStep, kFrameWidth - 300, kRowHeight));
    }
    int hiddenCheck = 0;
    for (const int i : kHiddenChecks) {
        Check1[i]->setGeometry(
            TwipsRect(kHiddenLeft + 2400, 1200 + hiddenCheck++ * kRowStep, kListWidth, kRowHeight));
        Check1[i]->setVisible(false);
    }
    // The language texts cover boxes 0 to 7 only. Boxes 8 to 13 keep the captions given here.
    Check1[8]->setText(QStringLiteral("AM Enbaled"));
    Check1[9]->setText(QStringLiteral("FM Enbaled"));
    Check1[10]->setText(QStringLiteral("SW Enbaled"));
    Check1[11]->setText(QStringLiteral("LW Enbaled"));
    Check1[12]->setText(QStringLiteral("VOX Enable"));
    Check1[13]->setText(QStringLiteral("UHF CTCSS SELECT"));

    // The power-on password: never shown, read or stored.
    Check2 = new QCheckBox(this);
    Check2->setObjectName(QStringLiteral("Check2"));
    Check2->setGeometry(TwipsRect(kHiddenLeft + 2400, 4200, kListWidth, kRowHeight));
    Check2->setVisible(false);
    Label3 = NewCaptionLabel(this, QStringLiteral("Label3"));
    Text2 = new TextBox(this, 6, TextBox::Accepting(IsDigitChar));
    Text2->setObjectName(QStringLiteral("Text2"));
    Text2->setGeometry(TwipsRect(kHiddenLeft + 2400, 4650, kListWidth, kRowHeight));
    Text2->setVisible(false);
    HookTextMenu(Text2);
    Label3->setGeometry(0, Text2->y(), 10, Text2->height());
    Label3->setVisible(false);

    const int buttonTop = frameTop + frameHeight + 240;
    NewOkCancelButtons(this, CommandOK, CommandCancel, OkCancelEnter::kNeither,
                       TwipsRect(240, buttonTop, kButtonWidth, kButtonHeight),
                       TwipsRect(240 + kButtonWidth + 240, buttonTop, kButtonWidth, kButtonHeight));

    // The fixed width ends at kPageWidth, 3000 twips short of kHiddenLeft, so the user cannot
    // widen the page to reach the hidden column.
    setFixedSize(Px(kPageWidth), Px(buttonTop + kButtonHeight + 240));
}

// Lists each shown control once, in an order that differs from the layout: box 7, list 30 and
// boxes 12, 2 and 13 come after the two buttons. A control that becomes visible must be added here
// to get a defined place.
void FrmOption::SetFocusOrder() {
    std::vector<QWidget*> order;
    for (int i = 0; i < 12; ++i) order.push_back(Text1[i]);
    for (const int i : {3, 4, 5, 6, 7, 8, 11, 12, 16, 17, 20, 15, 22, 23, 24})
        order.push_back(Combo1[i]);
    for (const int i : {3, 4, 6}) order.push_back(Check1[i]);
    order.push_back(CommandOK);
    order.push_back(CommandCancel);
    order.push_back(Check1[7]);
    order.push_back(Combo1[30]);
    order.push_back(Check1[12]);
    order.push_back(Check1[2]);
    order.push_back(Check1[13]);
    // Qt needs the pairs linked front to back (a-b, then b-c), because each call moves the second
    // widget directly behind the first. Linking them in another order could break up pairs already
    // set.
    for (size_t k = 1; k < order.size(); ++k) setTabOrder(order[k - 1], order[k]);
}

void FrmOption::ConnectHandlers() {
    for (int i = 0; i < 31; ++i) {
        // The signal also comes when the user picks the item already shown. That is how a first
        // item shown in place of an unlisted stored value can be accepted into OptionEdit. The
        // index is captured by value because the loop variable is gone when the handler runs.
        connect(Combo1[i], &QComboBox::activated, this, [this, i] { Combo1_Click(i); });
        OnEnterKey(Combo1[i], [this, i] {
            // The handler takes the key by reference and sets it to 0 once handled, so it needs a
            // variable here. The result is not read afterwards.
            int key = 13;
            Combo1_KeyPress(i, key);
        });
    }
    for (int i = 0; i < 14; ++i) {
        connect(Check1[i], &QCheckBox::clicked, this, [this, i] { Check1_Click(i); });
        OnEnterKey(Check1[i], [this, i] {
            int key = 13;
            Check1_KeyPress(i, key);
        });
    }
    for (int i = 0; i < 32; ++i) {
        Text1[i]->KeyPress = [this, i](int& key) { Text1_KeyPress(i, key); };
        Text1[i]->AfterKey = [this, i](int key) { Text1_AfterKey(i, key); };
        Text1[i]->GotFocus = [this, i] { Text1_GotFocus(i); };
    }
    Text2->KeyPress = [this](int& key) { Text2_KeyPress(key); };
    Text2->GotFocus = [this] { Text2_GotFocus(); };
    connect(CommandOK, &QPushButton::clicked, this, &FrmOption::CommandOK_Click);
    connect(CommandCancel, &QPushButton::clicked, this, &FrmOption::CommandCancel_Click);
}

void FrmOption::Form_Load() {
    // While this is false Combo1_Click returns at once, so nothing done during loading can store a
    // list position in OptionEdit before the record has been read.
    FormLoaded = false;
    // The receiver controls of other models of the family stay hidden.
    if (ModelName == QStringLiteral("RIDANT") || ModelName == QStringLiteral("ZIVIDE")) {
        // CreateControls has already hidden lists 25 to 29 and boxes 8 to 11. A list outside this
        // range, such as 25 when first is 26, therefore stays hidden as well.
        const int first = ModelName == QStringLiteral("RIDANT") ? 25 : 26;
        for (int i = first; i <= 29; ++i) {
            Label1[i]->setVisible(false);
            Combo1[i]->setVisible(false);
        }
        for (int i = 8; i <= 11; ++i) Check1[i]->setVisible(false);
    }
    LoadShowByLanguage();
    // The lists must be filled before ShowOptionByData, which selects entries by position or text
    // and would find nothing in empty lists.
    LoadComboList();
    ShowOptionByData();
    FormLoaded = true;
}

void FrmOption::LoadShowByLanguage() {
    setWindowTitle(LangText(1701));
    // Label 18 has no text number, so the offset drops by one after it: label 17 uses 1702 + 17 =
    // 1719 and label 19 uses 1701 + 19 = 1720.
    for (int i = 0; i <= 17; ++i) Label1[i]->setText(LangText(1702 + i));
    for (int i = 19; i <= 28; ++i) Label1[i]->setText(LangText(1701 + i));
    Label1[30]->setText(LangText(8104));
    // Label1(18) carries nothing; every other label, the design caption "PF1" included, ends
    // just before its list.
    for (int i = 0; i <= 30; ++i) {
        if (i == 18) continue;
        PlaceLabelBefore(Label1[i], Combo1[i], kLabelGap);
    }
    Label2->setText(LangText(1739));
    PlaceLabelBefore(Label2, Text1[0], kLabelGap);
    Check2->setText(LangText(1737));
    Label3->setText(LangText(1738));
    PlaceLabelBefore(Label3, Text2, kLabelGap);
    for (int k = 0; k <= 6; ++k) Check1[k]->setText(LangText(1730 + k));
    Check1[7]->setText(LangText(8103));
    SetOkCancelCaptions(this);
}

// For the lists with fixed items the position is the stored value, so inserting, removing or
// reordering items changes the meaning of saved settings. Lists 4, 5, 6, 27 and 30 hold only
// entries in use and are matched by text instead.
void FrmOption::LoadComboList() {
    auto fill = [](QComboBox* list, const QStringList& items) {
        list->clear();
        list->addItems(items);
    };
    auto texts = [](std::initializer_list<int> numbers) {
        QStringList items;
        for (const int n : numbers) items << LangText(n);
        return items;
    };
    auto counting = [](int first, int last) {
        QStringList items;
        for (int n = first; n <= last; ++n) items << IntText(n);
        return items;
    };

    fill(Combo1[kDisplayModeList], texts({1750, 1751, 1752}));
    for (const int i : {1, 2, 3, 26}) fill(Combo1[i], texts({1753, 1754}));
    FillChannelLists();

    // The used FM broadcast entries 0..99 (the FM VFO, entry 100, is not offered).
    Combo1[6]->clear();
    // Gaps make position and entry number differ: with entries 0, 3 and 7 in use, position 2 shows
    // "7". Combo1_Click therefore stores the number read from the text.
    for (int i = 0; i < kFmVfoIndex; ++i) {
        if (CurData.FmRadioChannels[i].Used == 1) Combo1[6]->addItem(IntText(i));
    }

    fill(Combo1[7], counting(0, 9));
    fill(Combo1[8], counting(0, 9));
    fill(Combo1[9], {QStringLiteral("5s"), QStringLiteral("10s"), QStringLiteral("15s"),
                     QStringLiteral("SCP2s")});
    fill(Combo1[10], QStringList{QStringLiteral("0s"), QStringLiteral("1s"), QStringLiteral("2s"),
                                 QStringLiteral("3s")}
                         << LangText(8101));
    fill(Combo1[11], texts({1755, 1756, 1757}));
    fill(Combo1[12], texts({1758, 1759, 1760}));
    fill(Combo1[13], texts({8102, 8100, 1755}));
    fill(Combo1[14], texts({1794, 1795}));
    fill(Combo1[15], texts({1761, 1762}));
    QStringList tot{LangText(1755)};
    // "Off" style item first, then 1 to 27, so the position equals the number shown and the list
    // has 28 entries.
    for (int n = 1; n <= 27; ++n) tot << IntText(n) + LangText(1782);
    fill(Combo1[16], tot);
    fill(Combo1[17], texts({1755, 1768, 1769, 1770}));
    fill(Combo1[kDisplayModeVariantList], texts({1796, 1797}));
    fill(Combo1[19],
         QStringList{LangText(1755), QStringLiteral("Repeater"), QStringLiteral("Busy")});
    fill(Combo1[20], QStringList{LangText(1755), QStringLiteral("1:2"), QStringLiteral("1:3"),
                                 QStringLiteral("1:5"), QStringLiteral("1:8"), LangText(1757)});
    fill(Combo1[21],
         QStringList{LangText(1755), QStringLiteral("1750 Hz"), QStringLiteral("2100 Hz"),
                     QStringLiteral("1000 Hz"), QStringLiteral("1450 Hz")});
    // Counting starts at 1 while positions start at 0, so a stored 0 shows as "1" and a stored 9
    // as "10". List 25 below works the same way.
    fill(Combo1[22], counting(1, 10));
    QStringList voxDelay;
    // 26 steps from 0.5 to 3.0. The record holds the step and not the time: position 7 shows 0.5 +
    // 0.7 = 1.2.
    for (int i = 0; i <= 25; ++i) voxDelay << FormatNumber(0.5 + 0.1 * i, QStringLiteral("#0.0"));
    fill(Combo1[23], voxDelay);
    fill(Combo1[24], texts({1755, 1763, 1764}));
    fill(Combo1[25], counting(1, 8));

    // The AM channel entries that hold a frequency; "0" alone when none does.
    Combo1[27]->clear();
    for (int i = 0; i < kAmChannelCount; ++i) {
        if (!CurData.AmChannelFreqs[i].Trimmed().isEmpty()) Combo1[27]->addItem(IntText(i));
    }
    // The placeholder gives the list an entry to select, and CommandOK_Click then reads back the
    // number 0.
    if (Combo1[27]->count() == 0) Combo1[27]->addItem(QStringLiteral("0"));

    fill(Combo1[28], {QStringLiteral("FM 64-108 MHz"), QStringLiteral("AM 118-136 MHz"),
                      QStringLiteral("SW 2.3-21.85 MHz"), QStringLiteral("LW 0.52-1.71 MHz"),
                      QStringLiteral("LW 0.153-0.279 MHz")});
    // Combo1(29) keeps the list of its design.
    if (Combo1[29]->count() == 0) {
        Combo1[29]->addItems({QStringLiteral("Off"), QStringLiteral("VOLT"), QStringLiteral("CALL"),
                              QStringLiteral("FHSS")});
    }
}

void FrmOption::FillChannelLists() {
    // Memory channels and the band-edge channels PL1..PU2 in use; the VFOs are not offered.
    std::vector<int> numbers;
    // The clamp keeps the loop inside Channels if the count is negative or too large.
    const int count = std::clamp<int>(ChannelCount, 0, kMaxChannels);
    for (int i = 0; i < count; ++i) {
        const int number = Channels[i].Number;
        if (number >= 1 && number < 205) numbers.push_back(number);
    }
    std::sort(numbers.begin(), numbers.end());
    QStringList items;
    for (const int number : numbers) items << ChannelTextFromNo(number);
    // The three lists get identical items, and since only channels in use are listed, a choice
    // must be carried by its text and not by its position.
    for (const int i : {4, 5, 30}) {
        Combo1[i]->clear();
        Combo1[i]->addItems(items);
    }
}

void FrmOption::ShowOptionByData() {
    // The whole record is copied, so fields that have no control here go back unchanged on OK.
    OptionEdit = CurData.SettingsData.Options;

    // Lists shown by position: a stored value outside the list shows the first item and stays
    // in OptionEdit until the user picks an item.
    for (const int i :
         {0, 18, 1, 2, 3, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 19, 20, 21, 22, 23, 24}) {
        SelectIndexOr(Combo1[i], OptionEdit.*kComboField[i]);
    }
    // These four values bypass OptionEdit. CommandOK_Click stores whatever position the list
    // shows, so an out-of-range value is replaced on OK even if the user never touched the list.
    SelectIndexOr(Combo1[25], CurData.SubUnitVolume);
    SelectIndexOr(Combo1[26], CurData.AmDisplay);
    SelectIndexOr(Combo1[28], CurData.FmAmBand);
    SelectIndexOr(Combo1[29], CurData.Pf1Function);

    // Only the enabled state follows the mode here. The stored display formats stay as they are,
    // whereas picking mode 1 in Combo1_Click also sets both to position 1.
    if (Combo1[kDisplayModeList]->currentIndex() == 1) {
        Combo1[kDisplayFormat1List]->setEnabled(false);
        Combo1[kDisplayFormat2List]->setEnabled(false);
    } else {
        Combo1[kDisplayFormat1List]->setEnabled(true);
        Combo1[kDisplayFormat2List]->setEnabled(true);
        Combo1[kDisplayModeVariantList]->setVisible(false);
    }

    // Channel references by channel text; an empty list has no selection.
    SelectTextOrFirst(Combo1[4], ChannelTextFromNo(OptionEdit.MemoryChannel1 + 1));
    // The record counts channels from 0 and the channel numbers from 1, hence the + 1;
    // Combo1_Click takes it off again. If the channel is no longer listed, the first entry shows
    // but OptionEdit keeps the old value until the user picks one.
    SelectTextOrFirst(Combo1[5], ChannelTextFromNo(OptionEdit.MemoryChannel2 + 1));
    SelectComboText(Combo1[30], ChannelTextFromNo(CurData.PriorityChannel + 1));

    SelectTextOrFirst(Combo1[6], IntText(OptionEdit.FmChannelIndex));
    SelectTextOrFirst(Combo1[27], IntText(CurData.AmMemoryChannel));

    // Switches: any value but 0 shows ticked. Setting a box runs its click handling, which
    // writes Check1(0)..Check1(6) into OptionEdit.
    auto show = [this](int index, int value) {
        Check1[index]->setChecked(value != 0);
        // setChecked does not emit clicked, so the handler is called by hand. For boxes 0 to 6 it
        // turns any non-zero stored value, say 5, into 1 in OptionEdit; for 7 to 13 it returns
        // without effect.
        Check1_Click(index);
    };
    for (int k = 0; k <= 6; ++k) show(k, OptionEdit.*kCheckField[k]);
    show(7, CurData.RadioOn);
    show(8, CurData.AmEnabled);
    show(9, CurData.FmEnabled);
    show(10, CurData.SwEnabled);
    show(11, CurData.LwEnabled);
    show(12, CurData.VoxEnabled);
    show(13, CurData.UhfCtcssSelect);

    // Power-on text: one character per box, a space shows as an empty box.
    QString text = OptionEdit.PowerOnText.Trimmed();
    // Padding and cutting to exactly 12 characters makes text.at(i) valid for each box, even for
    // an empty text.
    text = text.leftJustified(12, QLatin1Char(' '), true);
    for (int i = 0; i < 12; ++i) {
        const QChar c = text.at(i);
        Text1[i]->setText(c == QLatin1Char(' ') ? QString() : QString(c));
    }
}

void FrmOption::Check1_Click(int Index) {
    // Boxes 7 to 13 have no entry in kCheckField; CommandOK_Click reads them directly. Unlike
    // Combo1_Click this does not test FormLoaded, because ShowOptionByData relies on it while
    // loading.
    if (Index < 0 || Index > 6) return;
    OptionEdit.*kCheckField[Index] = Check1[Index]->isChecked() ? 1 : 0;
}

void FrmOption::Check1_KeyPress(int Index, int& KeyAscii) {
    if (KeyAscii == 13) {
        FocusNextControl(Check1[Index]);
        KeyAscii = 0;
    }
}

void FrmOption::Combo1_Click(int Index) {
    // Indexes above 24 would run past kComboField. Lists 25 to 30 are read in CommandOK_Click
    // instead.
    if (!FormLoaded || Index < 0 || Index > 24) return;
    QComboBox* list = Combo1[Index];
    if (Index == kDisplayModeList) {
        // Display mode: the display-format lists follow it.
        const int mode = list->currentIndex();
        if (mode == 1) {
            for (const int i : {kDisplayFormat1List, kDisplayFormat2List}) {
                SelectIndexOr(Combo1[i], 1);
                // Selecting by code emits no activated signal, so the handler is called directly
                // to store the new position in OptionEdit. Without it the list and the record
                // would disagree.
                Combo1_Click(i);
                Combo1[i]->setEnabled(false);
            }
        } else if (mode == 2 || mode == 0) {
            for (const int i : {kDisplayFormat1List, kDisplayFormat2List}) {
                // Mode 2 presets both formats to position 1 and mode 0 to position 0. In both
                // modes the lists stay enabled, so the user can change them afterwards.
                SelectIndexOr(Combo1[i], mode == 2 ? 1 : 0);
                Combo1_Click(i);
                Combo1[i]->setEnabled(true);
            }
            SelectIndexOr(Combo1[kDisplayModeVariantList], 0);
            Combo1_Click(kDisplayModeVariantList);
            Combo1[kDisplayModeVariantList]->setVisible(false);
        }
    }
    int16_t value = 0;
    if (Index == 4 || Index == 5) {
        // Reverses the + 1 used for display: channel number 1 is stored as 0.
        value = static_cast<int16_t>(ChannelNoFromText(list->currentText()) - 1);
    } else if (Index == 6) {
        value = static_cast<int16_t>(ValOrDefault(list->currentText(), 0));
    } else {
        value = static_cast<int16_t>(list->currentIndex());
    }
    // For the display mode this runs after the dependent lists were updated, each of which stored
    // its own field in its nested call.
    OptionEdit.*kComboField[Index] = value;
}

void FrmOption::Combo1_KeyPress(int Index, int& KeyAscii) {
    if (KeyAscii == 13) {
        FocusNextControl(Combo1[Index]);
        KeyAscii = 0;
    }
}

// A box holds one character, so it is selected on entry and the next key typed replaces it.
void FrmOption::Text1_GotFocus(int Index) { Text1[Index]->selectAll(); }

void FrmOption::Text1_KeyPress(int Index, int& KeyAscii) {
    switch (KeyAscii) {
        // 3, 22 and 24 are the control codes of Ctrl+C, Ctrl+V and Ctrl+X. They need their own
        // cases because the test below lets codes under 32 pass.
        case 3:
        case 22:
        case 24:
            KeyAscii = 0;
            return;
        case 13:
            FocusNextControl(Text1[Index]);
            KeyAscii = 0;
            return;
        default:
            break;
    }
    // A power-on character is a printable single-byte character other than "\" and "~";
    // anything else that would type a character is refused, so that the text can always go
    // to the radio. Control keys (Backspace) pass.
    if (KeyAscii >= 32 && !IsNameChar(QChar(KeyAscii))) KeyAscii = 0;
}

void FrmOption::Text1_AfterKey(int Index, int KeyAscii) {
    // An accepted character moves the focus on, so the text can be typed without a break.
    // Backspace is no name character and leaves the focus where it is.
    if (IsNameChar(QChar(KeyAscii))) FocusNextControl(Text1[Index]);
}

void FrmOption::Text2_GotFocus() {
    if (!Text2->text().isEmpty()) Text2->selectAll();
}

void FrmOption::Text2_KeyPress(int& KeyAscii) {
    if (KeyAscii == 3 || KeyAscii == 22 || KeyAscii == 24) {
        KeyAscii = 0;
    } else if (KeyAscii == 13) {
        FocusNextControl(Text2);
        KeyAscii = 0;
    } else if (KeyAscii < 0 || KeyAscii > 127) {
        KeyAscii = 0;
    } else if (KeyAscii >= 32 && (KeyAscii < '0' || KeyAscii > '9')) {
        KeyAscii = 0;
    }
}

void FrmOption::CommandOK_Click() {
    QString powerOn;
    for (int i = 0; i < 12; ++i) {
        const QString c = Text1[i]->text();
        // An empty box becomes a space so that later characters keep their places: "A", empty, "B"
        // gives "A B" and not "AB".
        powerOn += c.isEmpty() ? QStringLiteral(" ") : c;
    }
    OptionEdit.PowerOnText = powerOn.left(12).leftJustified(12, QLatin1Char(' '));
    CurData.SettingsData.Options = OptionEdit;

    auto byteIndex = [](const QComboBox* list) {
        // currentIndex() is -1 when nothing is selected, and the cast to uint8_t would turn that
        // into 255. The lower limit stores 0 instead.
        return static_cast<uint8_t>(std::max(list->currentIndex(), 0));
    };
    CurData.RadioOn = Check1[7]->isChecked() ? 1 : 0;
    CurData.SubUnitVolume = byteIndex(Combo1[25]);
    CurData.AmDisplay = byteIndex(Combo1[26]);
    // Read from the text because the list skips entries without a frequency, so its position is
    // not the entry number.
    CurData.AmMemoryChannel = static_cast<uint8_t>(ValOrDefault(Combo1[27]->currentText(), 0));
    CurData.FmAmBand = byteIndex(Combo1[28]);
    CurData.Pf1Function = byteIndex(Combo1[29]);
    CurData.AmEnabled = Check1[8]->isChecked() ? 1 : 0;
    CurData.FmEnabled = Check1[9]->isChecked() ? 1 : 0;
    CurData.SwEnabled = Check1[10]->isChecked() ? 1 : 0;
    CurData.LwEnabled = Check1[11]->isChecked() ? 1 : 0;
    CurData.VoxEnabled = Check1[12]->isChecked() ? 1 : 0;
    CurData.UhfCtcssSelect = Check1[13]->isChecked() ? 1 : 0;
    CurData.PriorityChannel =
        static_cast<int16_t>(ChannelNoFromText(Combo1[30]->currentText()) - 1);

    // Runs after CurData is complete, so that the main window rebuilds its view from the new
    // values. Without a main window the settings are still stored and the dialog closes.
    if (MainWindowApi* window = MainWindow()) window->LoadShowTree();
    accept();
}

// Edits so far live only in the controls and OptionEdit, and the next page built reloads both from
// CurData.
void FrmOption::CommandCancel_Click() { reject(); }

}  // namespace meridant
