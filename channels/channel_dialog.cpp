/*
 * Lets the user edit one channel: the record numbered CurChannelNo is copied into EditChannelRec,
 * spread over the controls, and on OK read back from the controls into the channel table. Opening
 * runs in a fixed order: controls are built, captions and list items filled, and only then is the
 * channel shown, because a stored index can be selected only once its item exists. Changes made by
 * the program run the same list handlers as the user's choices, so dependent lists get their
 * stored values after the type lists. Two squelch lists work as a pair: a hidden one with every
 * mode and a visible one with the modes that tones and signalling allow. OK changes, adds or
 * deletes the channel depending on the receive frequency, while Cancel leaves the table alone.
 */
#include "channels/channel_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <cmath>
#include <cstdlib>

#include "model/band_checks.h"
#include "model/channel_table.h"
#include "model/code_texts.h"
#include "model/data_files.h"
#include "model/language.h"
#include "model/list_helpers.h"
#include "model/program_settings.h"
#include "model/value_texts.h"
#include "model/window_translation.h"
#include "platform/controls.h"
#include "platform/main_window_api.h"
#include "platform/message_box.h"
#include "platform/numbers.h"

namespace meridant {

// Filled by LoadEditData and read by ShowEditData. OK does not go through it: the store routines
// start from the table's own record or from a fresh one, so changing this copy alone changes no
// channel.
ChannelRec EditChannelRec;

namespace {

// Layout in twips: a column of rows on the left, a column of check boxes and the custom tone
// on the right.
constexpr int kTop = 240;
constexpr int kRowStep = 390;
constexpr int kControlLeft = 2100;  // the left column's controls; their labels stand before
constexpr int kFreqWidth = 1300;
constexpr int kListWidth = 1500;
constexpr int kSubListLeft = 3700;  // tone and code lists beside their type lists
constexpr int kSubListWidth = 1100;
constexpr int kInvertedLeft = 4900;
constexpr int kRightLeft = 6300;
constexpr int kRightWidth = 2100;
constexpr int kNameBoxWidth = 300;
constexpr int kNameBoxStep = 330;
constexpr int kLabelGap = 100;
constexpr int kButtonWidth = 1000;
constexpr int kFormWidth = kRightLeft + kRightWidth + 240;
constexpr int kRowCount = 13;
// Rows 0 to 12 make 240 + 13 * 390 + 240 = 5550 twips. The form has a fixed size, so a further row
// needs kRowCount raised or it falls below the edge.
constexpr int kFormHeight = kTop + kRowCount * kRowStep + 240;

int RowTop(int row) { return kTop + row * kRowStep; }

// Nine characters hold three digits, the point and five decimals, as in 145.12500.
constexpr int kMaxFreqLength = 9;
constexpr int kPttIdCodeLength = 5;
constexpr int kCustomToneLength = 5;

// Adds an item without the list choosing it: a list keeps no selection while it is filled.
void AddListItem(QComboBox* list, const QString& text, const QVariant& data = QVariant()) {
    // Qt selects item 0 when the first item enters an empty list. Signals stay blocked until the
    // old index is back, or both changes would run Combo1_Click.
    const QSignalBlocker blocker(list);
    const int before = list->currentIndex();
    list->addItem(text, data);
    if (list->currentIndex() != before) list->setCurrentIndex(before);
}

// Item k of the list becomes text k: items below the count are replaced, the others appended.
void SetListItems(QComboBox* list, const QStringList& texts) {
    const QSignalBlocker blocker(list);
    const int before = list->currentIndex();
    for (int k = 0; k < list->count() && k < texts.size(); ++k) list->setItemText(k, texts[k]);
    // With 3 items and 5 texts, texts 0 to 2 replace the items and texts 3 and 4 are appended. A
    // list longer than the texts keeps its surplus items.
    if (texts.size() > list->count()) list->addItems(texts.mid(list->count()));
    if (list->currentIndex() != before) list->setCurrentIndex(before);
}

void ClearList(QComboBox* list) {
    // Clearing drops the index to -1, and Combo1_Click must not run on that passing state. Callers
    // make a new selection afterwards where they need one.
    const QSignalBlocker blocker(list);
    list->clear();
}

// Selects the first item whose data is `value`, else the first item.
void SelectByData(QComboBox* list, int value) { SelectIndexOr(list, list->findData(value)); }

// A list without a selection has index -1; it counts as 0 here, so no record field gets a negative
// number from it.
int ListIndex(const QComboBox* list) { return std::max(0, list->currentIndex()); }

// For lists whose positions differ from the stored numbers. `none` comes back both when nothing is
// selected and when the item's data is not a number.
int SelectedData(const QComboBox* list, int none) {
    if (list->currentIndex() < 0) return none;
    bool ok = false;
    const int value = list->currentData().toInt(&ok);
    return ok ? value : none;
}

int16_t CheckValue(const QCheckBox* box) { return box->isChecked() ? 1 : 0; }

// A caption label on the row of `top`, right-aligned against the column of the controls.
QLabel* NewLabel(QWidget* parent, const QString& name, int top) {
    QLabel* label = NewCaptionLabel(parent, name);
    label->setGeometry(0, Px(top), Px(kControlLeft - kLabelGap), Px(kRowControlHeight));
    label->setVisible(true);
    return label;
}

// The label takes the width of its caption and ends kLabelGap twips left of its control.
void PlaceLabel(QLabel* label, const QWidget* control) {
    PlaceLabelBefore(label, control->x(), label->y(), label->height(), kLabelGap);
}

// Asks for the control's own hidden state rather than isVisible(), which is false for every child
// until the dialog itself is on the screen. The channel is loaded, and its controls locked or
// unlocked, in the constructor before that.
bool IsShown(const QWidget* w) { return !w->isHidden(); }

}  // namespace

// The search goes by a key record in which only the number is set. Callers take a negative result
// as "no such channel".
int ChannelIndexOf(int number) {
    ChannelRec key;
    key.Number = static_cast<int16_t>(number);
    return FindChannelIndex(key);
}

FrmCHEdit::FrmCHEdit(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmCHEdit"));
    // Has to come before Form_Load, which fills, translates and selects in the controls created
    // here.
    BuildControls();
    Form_Load();
}

FrmCHEdit::~FrmCHEdit() {
    DetachPageControls(this);
    // done() has normally run Form_Unload already and set the flag; this covers a dialog that is
    // destroyed without having been closed.
    if (!unloaded_) Form_Unload();
}

// Works in stages: controls and their places, list items that depend on neither language nor
// settings, hiding, tab order, and last the signal and key connections. Later routines index the
// control arrays without testing for null, so every slot they use must be filled here.
void FrmCHEdit::BuildControls() {
    // Left column, row by row.
    Label1[kRxFreqLabel] = NewLabel(this, QStringLiteral("Label1_0"), RowTop(0));
    Text1[kRxFreqBox] = NewRowBox(this, QStringLiteral("Text1_0"), kControlLeft, RowTop(0),
                                  kFreqWidth, kMaxFreqLength, IsDecimalChar);
    Label1[kTxFreqLabel] = NewLabel(this, QStringLiteral("Label1_3"), RowTop(1));
    Text1[kTxFreqBox] = NewRowBox(this, QStringLiteral("Text1_10"), kControlLeft, RowTop(1),
                                  kFreqWidth, kMaxFreqLength, IsDecimalChar);
    // The offset and its direction are kept in controls that are never shown.
    Label1[kOffsetLabel] = NewLabel(this, QStringLiteral("Label1_1"), RowTop(1));
    Combo2 = NewRowControl<QComboBox>(this, QStringLiteral("Combo2"), kSubListLeft + kSubListWidth,
                                      RowTop(1), kSubListWidth);
    Text1[kOffsetBox] = NewRowBox(this, QStringLiteral("Text1_1"), kSubListLeft, RowTop(1),
                                  kFreqWidth, kMaxFreqLength, IsDecimalChar);
    Label1[kNameLabel] = NewLabel(this, QStringLiteral("Label1_2"), RowTop(2));
    // Box i stands at 2100 + (i - 2) * 330 twips, so box 7 is at 3750. Boxes 2 to 7 carry the six
    // characters of the name; 8 and 9 are hidden further down.
    for (int i = 2; i <= 9; ++i) {
        Text1[static_cast<size_t>(i)] = NewRowBox(this, QStringLiteral("Text1_%1").arg(i),
                                                  kControlLeft + (i - 2) * kNameBoxStep, RowTop(2),
                                                  kNameBoxWidth, 1, IsNameChar);
    }

    // Each pair of label and list is created on row 0 and gets its real row from listPlaces below.
    // An index missing from that table would stay on top of the receive frequency.
    for (int i = 0; i < 15; ++i) {
        Label2[static_cast<size_t>(i)] = NewLabel(this, QStringLiteral("Label2_%1").arg(i), 0);
        Combo1[static_cast<size_t>(i)] = NewRowControl<QComboBox>(
            this, QStringLiteral("Combo1_%1").arg(i), kControlLeft, 0, kListWidth);
    }
    // Rows of the lists; the hidden ones stand beside a visible row.
    const struct {
        int index;
        int row;
        int left;
    } listPlaces[] = {{kStepList, 3, kControlLeft},
                      {kBandwidthList, 4, kControlLeft},
                      {kPowerList, 5, kControlLeft},
                      {kDeToneTypeList, 6, kControlLeft},
                      {kEnToneTypeList, 7, kControlLeft},
                      {kSignalList, 8, kControlLeft},
                      {kSquelchList, 9, kControlLeft},
                      {kDtmfPttIdList, 10, kControlLeft},
                      {kFiveTonePttIdList, 11, kControlLeft},
                      {kBusyLockList, 12, kControlLeft},
                      {3, 3, kSubListLeft},
                      {14, 4, kSubListLeft},
                      {kScramblerList, 9, kSubListLeft},
                      {kAllSquelchList, 10, kSubListLeft},
                      {kExtraDisplayList, 11, kSubListLeft}};
    for (const auto& place : listPlaces) {
        QComboBox* list = Combo1[static_cast<size_t>(place.index)];
        list->move(Px(place.left), Px(RowTop(place.row)));
        QLabel* label = Label2[static_cast<size_t>(place.index)];
        label->move(label->x(), Px(RowTop(place.row)));
    }

    // Side 0 is decode and side 1 encode. Combo3[side] is the side's CTCSS list and Combo3[side +
    // 2] its DCS list; Combo1_Click computes its indexes by the same rule, so both must change
    // together.
    for (int side = 0; side < 2; ++side) {
        const int row = side == 0 ? 6 : 7;
        Combo3[static_cast<size_t>(side)] = NewRowControl<QComboBox>(
            this, QStringLiteral("Combo3_%1").arg(side), kSubListLeft, RowTop(row), kSubListWidth);
        Combo3[static_cast<size_t>(side + 2)] =
            NewRowControl<QComboBox>(this, QStringLiteral("Combo3_%1").arg(side + 2),
                                     kSubListLeft + 60, RowTop(row), kSubListWidth);
        Check2[static_cast<size_t>(side)] = NewRowControl<QCheckBox>(
            this, QStringLiteral("Check2_%1").arg(side), kInvertedLeft, RowTop(row), 1300);
    }
    for (int i = 0; i < 4; ++i) {
        Combo4[static_cast<size_t>(i)] =
            NewRowControl<QComboBox>(this, QStringLiteral("Combo4_%1").arg(i),
                                     kSubListLeft + 60 * i, RowTop(8), kSubListWidth);
    }
    Check3 =
        NewRowControl<QCheckBox>(this, QStringLiteral("Check3"), kInvertedLeft, RowTop(8), 1300);
    Check3->setText(QStringLiteral("PTT ID"));
    Check5 =
        NewRowControl<QCheckBox>(this, QStringLiteral("Check5"), kSubListLeft, RowTop(5), 1300);
    Check7 =
        NewRowControl<QCheckBox>(this, QStringLiteral("Check7"), kInvertedLeft, RowTop(10), 1300);
    Check7->setText(QStringLiteral("PTTID Decode"));
    Label3 = NewLabel(this, QStringLiteral("Label3"), RowTop(11));
    Label3->setText(QStringLiteral("PTTID Code"));
    Text2 = NewRowBox(this, QStringLiteral("Text2"), kInvertedLeft, RowTop(11), 900,
                      kPttIdCodeLength, IsDigitChar);
    PlaceLabel(Label3, Text2);

    // Right column.
    Check1 = NewRowControl<QCheckBox>(this, QStringLiteral("Check1"), kRightLeft, RowTop(0),
                                      kRightWidth);
    Check6 = NewRowControl<QCheckBox>(this, QStringLiteral("Check6"), kRightLeft, RowTop(1),
                                      kRightWidth);
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(Px(kRightLeft), Px(RowTop(2)), Px(kRightWidth), Px(2 * kRowStep + 420));
    Frame1->setVisible(true);
    // The two boxes are children of Frame1, so 120 and 240 count from the frame's corner and not
    // from the form's.
    Check4[kReverseBox] =
        NewRowControl<QCheckBox>(Frame1, QStringLiteral("Check4_0"), 120, 240, kRightWidth - 240);
    Check4[kTalkaroundBox] = NewRowControl<QCheckBox>(Frame1, QStringLiteral("Check4_1"), 120,
                                                      240 + kRowStep, kRightWidth - 240);
    Label4 = new QLabel(this);
    Label4->setObjectName(QStringLiteral("Label4"));
    Label4->setGeometry(Px(kRightLeft), Px(RowTop(5)), Px(kRightWidth), Px(kRowControlHeight));
    Label4->setVisible(true);
    Text3 = NewRowBox(this, QStringLiteral("Text3"), kRightLeft, RowTop(6), 900, kCustomToneLength,
                      IsDecimalChar);

    // Enter moves on from every control; it never presses a button.
    NewOkCancelButtons(
        this, CommandOK, CommandCancel, OkCancelEnter::kNeither,
        TwipsRect(kRightLeft, RowTop(12) - 30, kButtonWidth, 360),
        TwipsRect(kRightLeft + kButtonWidth + 100, RowTop(12) - 30, kButtonWidth, 360));
    CommandOK->setVisible(true);
    CommandCancel->setVisible(true);
    setFixedSize(Px(kFormWidth), Px(kFormHeight));

    // Design state: the lists whose items the dialog keeps, the controls never shown.
    for (QComboBox* list : {Combo1[kDeToneTypeList], Combo1[kEnToneTypeList]}) {
        // The item positions have to equal the tone type numbers, because ShowEditData selects by
        // the stored type and both Combo1_Click and the store step use the index as the type. The
        // empty text of item 0 is filled in by SetEditTextByLanguage.
        AddListItem(list, QString(), kToneNone);
        AddListItem(list, QStringLiteral("CTCSS"), kToneCtcss);
        AddListItem(list, QStringLiteral("DCS"), kToneDcs);
    }
    // The position is the stored direction: none, minus, plus. BuildRecordFromControls selects by
    // the direction constants and reads the index back, so the order may not change.
    AddListItem(Combo2, QString());
    AddListItem(Combo2, QStringLiteral("-"));
    AddListItem(Combo2, QStringLiteral("+"));
    for (int side = 0; side < 2; ++side) {
        // Both sides get the same tones in the same order, and the index is what the record
        // stores. The custom entry after them waits for InitEditLists, as its text depends on the
        // language.
        for (int i = 0; i < kCtcssToneCount; ++i) {
            AddListItem(Combo3[static_cast<size_t>(side)], CtcssToneText(i));
        }
    }
    // Hidden controls still carry data: ShowEditData fills them from the record and
    // BuildRecordFromControls reads them back. That is how fields such as the scrambler and the
    // compander pass from the loaded record to the stored one.
    for (QWidget* hidden : std::initializer_list<QWidget*>{Combo2,
                                                           Label1[kOffsetLabel],
                                                           Text1[kOffsetBox],
                                                           Text1[8],
                                                           Text1[9],
                                                           Combo1[3],
                                                           Label2[3],
                                                           Combo1[kScramblerList],
                                                           Label2[kScramblerList],
                                                           Combo1[kAllSquelchList],
                                                           Label2[kAllSquelchList],
                                                           Combo1[kExtraDisplayList],
                                                           Label2[kExtraDisplayList],
                                                           Combo1[14],
                                                           Label2[14],
                                                           Check3,
                                                           Check5,
                                                           Check7,
                                                           Text2,
                                                           Label3}) {
        hidden->setVisible(false);
    }

    // Tab order: receive, transmit, the name characters, then the lists and boxes.
    QList<QWidget*> order{Text1[kRxFreqBox], Text1[kTxFreqBox]};
    for (int i = 2; i <= 9; ++i) order << Text1[static_cast<size_t>(i)];
    order << Combo1[kStepList] << Combo1[kBandwidthList] << Combo1[kPowerList]
          << Combo1[kDeToneTypeList] << Combo3[kDeCtcssList] << Combo3[kDeDcsList]
          << Check2[kDeInvertedBox] << Combo1[kEnToneTypeList] << Combo3[kEnCtcssList]
          << Combo3[kEnDcsList] << Check2[kEnInvertedBox] << Combo1[kSignalList]
          << Combo4[kDtmfCodeList] << Combo4[kTwoToneCodeList] << Combo4[kFiveToneCodeList]
          << Combo4[kMskCodeList] << Combo1[kSquelchList] << Combo1[kDtmfPttIdList]
          << Combo1[kFiveTonePttIdList] << Combo1[kBusyLockList] << Check1 << Check6
          << Check4[kReverseBox] << Check4[kTalkaroundBox] << Text3 << CommandOK << CommandCancel;
    // setTabOrder links two neighbours at a time, so the chain is built from its start. Qt passes
    // over hidden and disabled controls, which lets lists that lie over one another all have a
    // place in it.
    for (qsizetype i = 1; i < order.size(); ++i) setTabOrder(order[i - 1], order[i]);

    // Event handlers.
    for (int i = 0; i < 15; ++i) {
        // currentIndexChanged fires for changes by the program as well as by the user, but not
        // when the index stays the same. ShowEditData has to allow for both.
        connect(Combo1[static_cast<size_t>(i)], &QComboBox::currentIndexChanged, this,
                [this, i](int) { Combo1_Click(i); });
    }
    for (int i = 0; i < 2; ++i) {
        connect(Check4[static_cast<size_t>(i)], &QCheckBox::toggled, this,
                [this, i](bool) { Check4_Click(i); });
    }
    for (int i = 0; i < 11; ++i) {
        connect(Text1[static_cast<size_t>(i)], &QLineEdit::textChanged, this,
                [this, i](const QString&) { Text1_Change(i); });
    }
    connect(CommandOK, &QPushButton::clicked, this, &FrmCHEdit::CommandOK_Click);
    connect(CommandCancel, &QPushButton::clicked, this, &FrmCHEdit::CommandCancel_Click);

    // Keys: the text boxes' handlers see every key first; Enter on the lists, check boxes and
    // buttons goes to theirs.
    for (int i = 0; i < 11; ++i) {
        TextBox* box = Text1[static_cast<size_t>(i)];
        box->KeyPress = [this, i](int& key) {
            // Cleared before each key, so that a key which Text1_KeyPress lets through without
            // marking it, such as Backspace, does not move the focus because of an earlier
            // character.
            tabAfterKey_ = false;
            Text1_KeyPress(i, key);
        };
        box->AfterKey = [this, box](int) {
            // The character is in the box; then the focus moves on.
            if (!tabAfterKey_) return;
            tabAfterKey_ = false;
            SendTabKey(box);
        };
    }
    Text2->KeyPress = [this](int& key) { Text2_KeyPress(key); };
    Text3->KeyPress = [this](int& key) { Text3_KeyPress(key); };
    // The handlers take the key by reference so that they can use it up, while OnEnterKey's
    // callback has no argument. A local key holding Enter is passed in and its changed value
    // dropped.
    auto onEnter = [](QWidget* control, std::function<void(int&)> keyPress) {
        OnEnterKey(control, [keyPress = std::move(keyPress)] {
            int key = kKeyEnter;
            keyPress(key);
        });
    };
    for (int i = 0; i < 15; ++i)
        onEnter(Combo1[static_cast<size_t>(i)], [this, i](int& key) { Combo1_KeyPress(i, key); });
    onEnter(Combo2, [this](int& key) { Combo2_KeyPress(key); });
    for (int i = 0; i < 4; ++i) {
        onEnter(Combo3[static_cast<size_t>(i)], [this, i](int& key) { Combo3_KeyPress(i, key); });
        onEnter(Combo4[static_cast<size_t>(i)], [this, i](int& key) { Combo4_KeyPress(i, key); });
    }
    onEnter(CommandOK, [this](int& key) { CommandOK_KeyPress(key); });
    onEnter(CommandCancel, [this](int& key) { CommandCancel_KeyPress(key); });
    onEnter(Check1, [this](int& key) { Check1_KeyPress(key); });
    for (int i = 0; i < 2; ++i) {
        onEnter(Check2[static_cast<size_t>(i)], [this, i](int& key) { Check2_KeyPress(i, key); });
        onEnter(Check4[static_cast<size_t>(i)], [this, i](int& key) { Check4_KeyPress(i, key); });
    }
    onEnter(Check3, [this](int& key) { Check3_KeyPress(key); });
    onEnter(Check5, [this](int& key) { Check5_KeyPress(key); });
    onEnter(Check6, [this](int& key) { Check6_KeyPress(key); });

    // Focus: the boxes' GotFocus and LostFocus handlers.
    for (TextBox* box : Text1) box->installEventFilter(this);
    Text2->installEventFilter(this);
    Text3->installEventFilter(this);
}

// ---- Load and unload -----------------------------------------------------------------------

void FrmCHEdit::Form_Load() {
    // Form_Unload unhooks the same three boxes; a box added here has to be added there too.
    HookTextMenu(Text1[kRxFreqBox]);
    HookTextMenu(Text1[kOffsetBox]);
    HookTextMenu(Text1[kFirstNameBox]);
    // This step and the next append to several lists without clearing them, the bandwidths for
    // example, so they are meant to run once per dialog. Both must be finished before LoadEditData
    // selects anything.
    SetEditTextByLanguage();
    InitEditLists();
    // Every list is as wide as its widest item (the squelch list holds every mode here; later
    // it shows only those the tones allow).
    for (QComboBox* list : findChildren<QComboBox*>()) WidenListToItems(list);
    LoadEditData();
}

void FrmCHEdit::Form_Unload() {
    unloaded_ = true;
    UnhookTextMenu(Text1[kRxFreqBox]);
    UnhookTextMenu(Text1[kOffsetBox]);
    UnhookTextMenu(Text1[kFirstNameBox]);
}

void FrmCHEdit::done(int result) {
    // accept(), reject() and the window's close button all end in done(), so the text menus are
    // unhooked whichever way the dialog closes. The test keeps the destructor and this routine
    // from unhooking twice.
    if (!unloaded_) Form_Unload();
    QDialog::done(result);
}

// ---- Captions and lists --------------------------------------------------------------------

void FrmCHEdit::SetEditTextByLanguage() {
    TranslateForm(this);  // the language's font
    setWindowTitle(LangText(1300));

    Label1[kRxFreqLabel]->setText(LangText(1101));
    Label1[kOffsetLabel]->setText(LangText(1102));
    Label1[kNameLabel]->setText(LangText(1103));
    Label1[kTxFreqLabel]->setText(LangText(1140));
    const struct {
        int index;
        int text;
    } listCaptions[] = {{kStepList, 1104},          {kBandwidthList, 1106},
                        {kPowerList, 1109},         {kSignalList, 1110},
                        {kScramblerList, 1742},     {kDtmfPttIdList, 1743},
                        {kFiveTonePttIdList, 1744}, {kSquelchList, 1745},
                        {kExtraDisplayList, 1116},  {kBusyLockList, 1720}};
    for (const auto& c : listCaptions)
        Label2[static_cast<size_t>(c.index)]->setText(LangText(c.text));
    Label2[kDeToneTypeList]->setText(LangText(1107) + QLatin1Char(' ') + LangText(1112));
    Label2[kEnToneTypeList]->setText(LangText(1107) + QLatin1Char(' ') + LangText(1113));
    Label4->setText(LangText(4030));
    Check1->setText(LangText(1105));
    Check2[kDeInvertedBox]->setText(LangText(1301));
    Check2[kEnInvertedBox]->setText(LangText(1301));
    Check4[kReverseBox]->setText(LangText(1207));
    Check4[kTalkaroundBox]->setText(LangText(1114));
    Check5->setText(LangText(1746));
    Check6->setText(LangText(1111));

    // Labels are placed only now, because each one takes the width of its caption in the
    // language's font; placed before the texts were set they would be cut or stand too far from
    // their controls.
    PlaceLabel(Label1[kRxFreqLabel], Text1[kRxFreqBox]);
    PlaceLabel(Label1[kOffsetLabel], Combo2);
    PlaceLabel(Label1[kNameLabel], Text1[kFirstNameBox]);
    PlaceLabel(Label1[kTxFreqLabel], Text1[kTxFreqBox]);
    for (int i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 13}) {
        PlaceLabel(Label2[static_cast<size_t>(i)], Combo1[static_cast<size_t>(i)]);
    }

    Combo1[kDeToneTypeList]->setItemText(0, LangText(1206));
    Combo1[kEnToneTypeList]->setItemText(0, LangText(1206));
    AddListItem(Combo1[kScramblerList], LangText(1755));
    AddListItem(Combo1[kScramblerList], LangText(1756));

    ClearList(Combo3[kDeDcsList]);
    QStringList codes;
    // Item v is the code v written with three octal digits, so item 19 reads 023. The index can
    // therefore be stored as the code without any conversion.
    for (int v = 0; v < kDcsCodeCount; ++v) codes << ToOctalText(static_cast<int16_t>(v), 3);
    SetListItems(Combo3[kDeDcsList], codes);
    SetListItems(Combo3[kEnDcsList], codes);
    SetOkCancelCaptions(this);
}

void FrmCHEdit::InitEditLists() {
    // The custom tone follows the 51 tones once.
    if (IsNumeric(ComboList(Combo3[kDeCtcssList], Combo3[kDeCtcssList]->count() - 1))) {
        // The test looks at the last decode item: it is a number only as long as the custom entry
        // has not been added. This holds while language text 4031 is not itself a number. In both
        // lists the new entry gets index 51.
        AddListItem(Combo3[kEnCtcssList], LangText(4031));
        AddListItem(Combo3[kDeCtcssList], LangText(4031));
    }

    ClearList(Combo1[kStepList]);
    // The position in StepTexts() is what the record keeps as StepIndex, so steps may not be
    // sorted, filtered or left out here.
    for (const QString& step : StepTexts()) AddListItem(Combo1[kStepList], step);
    AddListItem(Combo1[kBandwidthList], QStringLiteral("25KHz"));
    AddListItem(Combo1[kBandwidthList], QStringLiteral("12.5KHz"));
    AddListItem(Combo1[kPowerList], LangText(1204));
    AddListItem(Combo1[kPowerList], LangText(1205));

    Combo1[kDeToneTypeList]->setItemText(0, LangText(1206));
    Combo2->setItemText(0, LangText(1210));

    // The optional signalling: 2-tone and MSK belong to the sister model only.
    const bool sisterModel = ModelName == QLatin1String("VIROVI");
    ClearList(Combo1[kSignalList]);
    // The items carry the signalling type as data because positions shift with the model: 5Tone is
    // item 2 without the 2Tone entry and item 3 with it. Code that needs the type reads it through
    // SelectedData, not from the index.
    AddListItem(Combo1[kSignalList], LangText(1206), kSignalNone);
    AddListItem(Combo1[kSignalList], QStringLiteral("DTMF"), kSignalDtmf);
    for (QWidget* w :
         std::initializer_list<QWidget*>{Combo1[kDtmfPttIdList], Combo1[kFiveTonePttIdList],
                                         Label2[kDtmfPttIdList], Label2[kFiveTonePttIdList]}) {
        w->setVisible(true);
    }
    if (sisterModel) AddListItem(Combo1[kSignalList], QStringLiteral("2Tone"), kSignalTwoTone);
    AddListItem(Combo1[kSignalList], QStringLiteral("5Tone"), kSignalFiveTone);
    if (sisterModel) AddListItem(Combo1[kSignalList], QStringLiteral("MSK"), kSignalMsk);

    // Both lists take the same four texts in the same order. Combo1_Click treats an index above 0
    // as a choice and resets the other list, so item 0 must remain the neutral entry.
    for (QComboBox* list : {Combo1[kDtmfPttIdList], Combo1[kFiveTonePttIdList]}) {
        for (int text : {1755, 1765, 1766, 1767}) AddListItem(list, LangText(text));
    }
    // The squelch modes carry their mode numbers, so that equal or missing texts cannot
    // change the mode stored.
    for (QComboBox* list : {Combo1[kSquelchList], Combo1[kAllSquelchList]}) {
        // In the hidden list the index equals the mode number as well. RebuildSquelchModeList
        // fetches texts by mode from it and selects in it by mode, so it must hold every mode in
        // order.
        for (int mode = 0; mode < kSquelchModeCount; ++mode) {
            AddListItem(list, LangText(1784 + mode), mode);
        }
    }
    // Extra display: no item for the value 3.
    for (int i = 0; i <= 10; ++i) {
        // The gap makes index and value differ from there on: value 4 stands at index 3. The list
        // is therefore selected and read by its data.
        if (i != 3) AddListItem(Combo1[kExtraDisplayList], LangText(1210 + i), i);
    }
    AddListItem(Combo1[kBusyLockList], LangText(1755));
    AddListItem(Combo1[kBusyLockList], QStringLiteral("Repeater"));
    AddListItem(Combo1[kBusyLockList], QStringLiteral("Busy"));

    for (QComboBox* list : Combo4) ClearList(list);
    // M1 is index 0, and the index is what the record stores as the DTMF code.
    for (int n = 1; n <= kDtmfCodeCount; ++n)
        AddListItem(Combo4[kDtmfCodeList], QStringLiteral("M%1").arg(n));
    const SettingsBlock& settings = CurData.SettingsData;
    // Only entries in use are listed, so the position says nothing about the entry. With entries
    // 0, 2 and 5 in use, the item at index 1 reads 2, and the store step takes that number from
    // the text. The 5-tone list below works the same way.
    for (int k = 0; k < kTwoToneEntryCount; ++k) {
        if (settings.TwoTone.Entries[static_cast<size_t>(k)].Empty == 0)
            AddListItem(Combo4[kTwoToneCodeList], IntText(k));
    }
    for (int k = 0; k < kFiveToneEntryCount; ++k) {
        if (settings.FiveTone.Entries[static_cast<size_t>(k)].Empty == 0)
            AddListItem(Combo4[kFiveToneCodeList], IntText(k));
    }
    // The texts count from 1 while the entries count from 0: entry 3 reads 4. Showing a channel
    // adds the 1 and storing it takes the 1 off again.
    for (int k = 0; k < kMskEntryCount; ++k) {
        if (CurData.Msk.Entries[static_cast<size_t>(k)].Valid == 1)
            AddListItem(Combo4[kMskCodeList], IntText(k + 1));
    }

    // Each side's DCS list lies over its CTCSS list; the code lists lie over one another.
    Combo3[kDeDcsList]->move(Combo3[kDeCtcssList]->pos());
    Combo3[kEnDcsList]->move(Combo3[kEnCtcssList]->pos());
    for (int i = 1; i < 4; ++i) Combo4[static_cast<size_t>(i)]->move(Combo4[kDtmfCodeList]->pos());
}

// ---- Showing a channel ---------------------------------------------------------------------

void FrmCHEdit::LoadEditData() {
    // A number that is not in the table is shown from a new record held in EditChannelRec. The
    // table gains the channel only when OK reaches AddNewUFreData.
    const int index = ChannelIndexOf(CurChannelNo);
    EditChannelRec = index >= 0 ? Channels[static_cast<size_t>(index)]
                                : NewChannelRec(static_cast<int16_t>(CurChannelNo));
    ShowEditData();
}

// Selecting a type runs Combo1_Click, which hides the dependent lists and sets the one it shows to
// its first entry. For that reason the types are chosen first, then the squelch list is rebuilt,
// and the stored codes and tones are selected at the end, where nothing resets them.
void FrmCHEdit::ShowEditData() {
    const ChannelRec& rec = EditChannelRec;

    // Hidden here directly, because a type list that already stands at the record's value sends no
    // change signal and Combo1_Click would then not hide its dependents.
    for (QWidget* w : std::initializer_list<QWidget*>{
             Combo3[kDeCtcssList], Combo3[kEnCtcssList], Combo3[kDeDcsList], Combo3[kEnDcsList],
             Combo4[kDtmfCodeList], Combo4[kTwoToneCodeList], Combo4[kFiveToneCodeList],
             Combo4[kMskCodeList], Check2[kDeInvertedBox], Check2[kEnInvertedBox], Check3,
             Combo1[kAllSquelchList], Label2[kAllSquelchList]}) {
        w->setVisible(false);
    }

    Text1[kRxFreqBox]->setText(StoredToFreqText(rec.RxFreq.Text()));
    SelectIndexOr(Combo2, rec.OffsetDirection);
    Text1[kOffsetBox]->setText(StoredToFreqTextShort(rec.TxOffset.Text()));

    // The transmit frequency from the receive frequency, the direction and the offset.
    const QString rx = Text1[kRxFreqBox]->text();
    QString tx;
    if (!rx.isEmpty()) {
        const int direction = Combo2->currentIndex();
        // With a receive frequency of 145.50000, an offset of 0.60000 and direction minus, the box
        // shows 144.90000. Without an offset or a direction it repeats the receive frequency.
        double value = Val(rx);
        if (!Text1[kOffsetBox]->text().isEmpty() && direction == kOffsetMinus)
            value -= Val(Text1[kOffsetBox]->text());
        if (!Text1[kOffsetBox]->text().isEmpty() && direction == kOffsetPlus)
            value += Val(Text1[kOffsetBox]->text());
        tx = FormatNumber(value, QStringLiteral("#.00000"));
    }
    Text1[kTxFreqBox]->setText(tx);

    const QString name = TrimFixed(rec.Name.Text());
    // All six boxes are written each time: a four-letter name fills boxes 1 to 4 and empties the
    // other two.
    for (int k = 1; k <= 6; ++k) {
        Text1[static_cast<size_t>(kFirstNameBox + k - 1)]->setText(
            k <= name.size() ? QString(name.at(k - 1)) : QString());
    }

    SelectIndexOr(Combo1[kStepList], rec.StepIndex);
    SelectIndexOr(Combo1[kBandwidthList], rec.Bandwidth);
    SelectIndexOr(Combo1[kPowerList], rec.PowerIndex);
    // A number outside the signalling types shows the first entry, and so does a type that the
    // list of this model does not hold.
    if (rec.SignalType >= kSignalDtmf && rec.SignalType <= kSignalMsk) {
        SelectByData(Combo1[kSignalList], rec.SignalType);
    } else {
        SelectIndexOr(Combo1[kSignalList], 0);
    }
    SelectIndexOr(Combo1[kDeToneTypeList], rec.DeToneType);
    SelectIndexOr(Combo1[kEnToneTypeList], rec.EnToneType);
    SelectIndexOr(Combo1[kScramblerList], rec.ScramblerIndex);
    SelectIndexOr(Combo1[kDtmfPttIdList], rec.DtmfPttId);
    // If a record has both PTT-ID values above 0, this selection runs the handler that sets the
    // DTMF list back to 0, so the 5-tone value is the one that remains.
    SelectIndexOr(Combo1[kFiveTonePttIdList], rec.FiveTonePttId);
    SelectSquelchMode(rec.SquelchMode);
    if (rec.ExtraDisplay == 3) {
        SelectIndexOr(Combo1[kExtraDisplayList], 0);
    } else {
        SelectByData(Combo1[kExtraDisplayList], rec.ExtraDisplay);
    }
    SelectIndexOr(Combo1[kBusyLockList], rec.BusyLock);
    Check1->setChecked(rec.TxInhibit == 1);
    Check4[kReverseBox]->setChecked(rec.Reverse == 1);
    // Checking one of the two boxes unchecks the other through Check4_Click. A record with both
    // set is therefore shown with talkaround only, as it is set last.
    Check4[kTalkaroundBox]->setChecked(rec.Talkaround == 1);
    RebuildSquelchModeList();
    // The mode was chosen above from a list built before reverse was shown; a mode that the
    // final list offers is chosen again, so that opening and OK never change it.
    if (SelectSquelchMode(rec.SquelchMode))
        Combo1[kAllSquelchList]->setCurrentIndex(rec.SquelchMode);

    Check5->setChecked(rec.Compander == 1);
    Check6->setChecked(rec.ScanSkip == 1);
    Check7->setChecked(rec.PttIdDecode == 1);
    Text2->setText(TrimFixed(rec.PttIdCode.Text()));

    // The code list of the signalling type.
    auto showCode = [](QComboBox* list, const QString& text) {
        list->setVisible(true);
        if (list->count() == 0) {
            // With no entry in use there is nothing to choose; the store step turns index -1 into
            // code 0.
            list->setCurrentIndex(-1);
        } else {
            SelectComboText(list, text);
        }
    };
    // Only the DTMF list is complete, so only there the stored code serves as the index. The other
    // lists may have gaps, and the number is looked up by its text.
    switch (rec.SignalType) {
        case kSignalDtmf:
            Combo4[kDtmfCodeList]->setVisible(true);
            SelectIndexOr(Combo4[kDtmfCodeList], rec.DtmfCode);
            Check3->setChecked(rec.PttIdOn == 1);
            break;
        case kSignalTwoTone:
            showCode(Combo4[kTwoToneCodeList], IntText(rec.TwoToneCode));
            break;
        case kSignalFiveTone:
            showCode(Combo4[kFiveToneCodeList], IntText(rec.FiveToneCode));
            Check3->setChecked(rec.PttIdOn == 1);
            break;
        case kSignalMsk:
            showCode(Combo4[kMskCodeList], IntText(rec.MskCode + 1));
            break;
        default:
            break;
    }

    // The tone lists of both sides.
    if (rec.DeToneType == kToneCtcss) {
        Combo3[kDeCtcssList]->setVisible(true);
        // Replaces the first entry, which Combo1_Click chose when the tone type was selected
        // above.
        SelectIndexOr(Combo3[kDeCtcssList], rec.DeCtcssIndex);
    } else if (rec.DeToneType == kToneDcs) {
        Combo3[kDeDcsList]->setVisible(true);
        SelectIndexOr(Combo3[kDeDcsList], rec.DeDcsCode);
        Check2[kDeInvertedBox]->setVisible(true);
        Check2[kDeInvertedBox]->setChecked(rec.DeDcsInverted == 1);
    }
    if (rec.EnToneType == kToneCtcss) {
        Combo3[kEnCtcssList]->setVisible(true);
        SelectIndexOr(Combo3[kEnCtcssList], rec.EnCtcssIndex);
    } else if (rec.EnToneType == kToneDcs) {
        Combo3[kEnDcsList]->setVisible(true);
        SelectIndexOr(Combo3[kEnDcsList], rec.EnDcsCode);
        Check2[kEnInvertedBox]->setVisible(true);
        Check2[kEnInvertedBox]->setChecked(rec.EnDcsInverted == 1);
    }

    // The custom tone is kept in tenths of a hertz: 885 is shown as 88.5, and the store step
    // multiplies by 10 again.
    Text3->setText(FormatNumber(rec.CustomCtcss / 10.0, QStringLiteral("#.0")));

    // A blank frequency and one of nine F characters both count as no channel. The lock is settled
    // here once more because it reaches the tone and code lists only while they are shown, and
    // they were still hidden when the receive text was set above.
    const QString storedRx = rec.RxFreq.Text().trimmed();
    if (!storedRx.isEmpty() && storedRx != QLatin1String("FFFFFFFFF")) {
        UnlockChannelControls();
    } else {
        LockChannelControls();
    }
}

// Returns whether the visible list offers the mode. If it does not, findData gives -1 and the
// first entry is selected instead, which after a rebuild is carrier.
bool FrmCHEdit::SelectSquelchMode(int mode) {
    const int found = Combo1[kSquelchList]->findData(mode);
    SelectIndexOr(Combo1[kSquelchList], found);
    return found >= 0;
}

// ---- Dependent controls --------------------------------------------------------------------

void FrmCHEdit::RebuildSquelchModeList() {
    // Refills the visible list from the hidden one. Carrier is always offered; a tone adds the
    // tone mode, signalling alone adds kSquelchSignal, and both together add the tone mode and
    // every mode from kSquelchSignal upward. The mode chosen before is kept if the new list still
    // has it.
    QComboBox* visible = Combo1[kSquelchList];
    QComboBox* full = Combo1[kAllSquelchList];
    // The chosen mode is carried through the full list.
    full->setCurrentIndex(visible->currentIndex() < 0 ? 0 : SelectedData(visible, 0));

    // The chosen mode has to be saved before this point, since clearing the list loses the
    // selection and its data.
    ClearList(visible);
    AddListItem(visible, ComboList(full, kSquelchCarrier), kSquelchCarrier);
    // With reverse checked the encode tone decides instead of the decode tone. This is why
    // Check4_Click rebuilds the list as well.
    const QComboBox* relevant =
        Check4[kReverseBox]->isChecked() ? Combo1[kEnToneTypeList] : Combo1[kDeToneTypeList];
    // A tone type list with nothing selected counts as set.
    const bool toneSet = relevant->currentIndex() != 0;
    // Here a list without a selection counts as not set, the opposite of the tone test above.
    const bool signalSet = Combo1[kSignalList]->currentIndex() > 0;
    if (toneSet) {
        AddListItem(visible, ComboList(full, kSquelchTone), kSquelchTone);
        if (signalSet) {
            for (int mode = kSquelchSignal; mode < kSquelchModeCount; ++mode)
                AddListItem(visible, ComboList(full, mode), mode);
        }
    } else if (signalSet) {
        AddListItem(visible, ComboList(full, kSquelchSignal), kSquelchSignal);
    }
    SelectSquelchMode(full->currentIndex());
}

// Runs on each change of a list's index. For the type lists it first hides all dependent controls
// and then shows those that fit, so that two lists lying over one another are never visible
// together. The remaining lists need no action except the two PTT-ID lists.
void FrmCHEdit::Combo1_Click(int Index) {
    switch (Index) {
        case kSignalList: {
            for (QComboBox* list : Combo4) list->setVisible(false);
            Check3->setVisible(false);
            QComboBox* taken = nullptr;
            switch (SelectedData(Combo1[kSignalList], 0)) {
                case kSignalDtmf:
                    taken = Combo4[kDtmfCodeList];
                    break;
                case kSignalTwoTone:
                    taken = Combo4[kTwoToneCodeList];
                    break;
                case kSignalFiveTone:
                    taken = Combo4[kFiveToneCodeList];
                    break;
                case kSignalMsk:
                    taken = Combo4[kMskCodeList];
                    break;
                default:
                    break;
            }
            if (taken != nullptr) {
                taken->setVisible(true);
                // SetChannelControlsEnabled passes over hidden lists, so this one may still be
                // disabled from an earlier lock.
                taken->setEnabled(true);
                // A newly chosen type starts at the first code; when a channel is being shown,
                // ShowEditData puts the stored code in its place afterwards. An empty list is left
                // without a selection.
                taken->setCurrentIndex(taken->count() > 0 ? 0 : -1);
            }
            RebuildSquelchModeList();
            break;
        }
        case kDeToneTypeList:
        case kEnToneTypeList: {
            const size_t side = Index == kDeToneTypeList ? 0 : 1;
            QComboBox* ctcss = Combo3[side];
            QComboBox* dcs = Combo3[side + 2];
            QCheckBox* inverted = Check2[side];
            ctcss->setVisible(false);
            dcs->setVisible(false);
            inverted->setVisible(false);
            // Runs for the encode side too, because with reverse checked that side decides which
            // squelch modes are offered.
            RebuildSquelchModeList();
            const int type = Combo1[static_cast<size_t>(Index)]->currentIndex();
            if (type == kToneCtcss) {
                ctcss->setVisible(true);
                ctcss->setCurrentIndex(0);
            } else if (type == kToneDcs) {
                dcs->setVisible(true);
                dcs->setCurrentIndex(0);
                inverted->setVisible(true);
                inverted->setEnabled(true);
                // The box may still show the state of the previous DCS choice, so a new one starts
                // as not inverted.
                inverted->setChecked(false);
            }
            break;
        }
        case kDtmfPttIdList:
            // At most one of the two PTT-ID lists may stand above 0. Setting the other list to 0
            // runs this handler again for that list, but its index is then 0 and the chain stops
            // there.
            if (Combo1[kDtmfPttIdList]->currentIndex() > 0)
                Combo1[kFiveTonePttIdList]->setCurrentIndex(0);
            break;
        case kFiveTonePttIdList:
            if (Combo1[kFiveTonePttIdList]->currentIndex() > 0)
                Combo1[kDtmfPttIdList]->setCurrentIndex(0);
            break;
        default:
            break;
    }
}

void FrmCHEdit::Check4_Click(int Index) {
    if (Index != 0 && Index != 1) return;
    if (Check4[static_cast<size_t>(Index)]->isChecked()) {
        // 1 - Index names the other box. Unchecking it runs this handler a second time, where the
        // box is found unchecked, so the calls end after one extra rebuild. Both boxes may be off,
        // but not both on.
        Check4[static_cast<size_t>(1 - Index)]->setChecked(false);
    }
    RebuildSquelchModeList();
}

// ---- Locking -------------------------------------------------------------------------------

void FrmCHEdit::SetChannelControlsEnabled(bool enabled) {
    // The receive box is left out on purpose of the lock: typing a frequency there is what unlocks
    // the other controls through Text1_Change.
    Text1[kTxFreqBox]->setEnabled(enabled);
    for (int i = 1; i <= 8; ++i) Text1[static_cast<size_t>(i)]->setEnabled(enabled);
    for (int i = 0; i <= 13; ++i) {
        if (i != 11) Combo1[static_cast<size_t>(i)]->setEnabled(enabled);
    }
    for (QWidget* w : std::initializer_list<QWidget*>{
             Check1, Check4[kReverseBox], Check4[kTalkaroundBox], Check5, Check6, Combo2}) {
        w->setEnabled(enabled);
    }
    // The PTT-ID code of PU2, VFO1 and VFO2 is never offered.
    const bool pttId = enabled && CurChannelNo <= 203;
    Text2->setEnabled(pttId);
    Check7->setEnabled(pttId);
    // Tone and code lists: only those shown at this moment follow.
    for (QWidget* w : std::initializer_list<QWidget*>{
             Combo3[kDeCtcssList], Combo3[kEnCtcssList], Combo3[kDeDcsList], Combo3[kEnDcsList],
             Combo4[kDtmfCodeList], Combo4[kTwoToneCodeList], Combo4[kFiveToneCodeList],
             Combo4[kMskCodeList], Check2[kDeInvertedBox], Check2[kEnInvertedBox], Check3}) {
        // Tested with IsShown, since this also runs while the dialog is still being constructed.
        if (IsShown(w)) w->setEnabled(enabled);
    }
}

void FrmCHEdit::LockChannelControls() { SetChannelControlsEnabled(false); }

void FrmCHEdit::UnlockChannelControls() {
    SetChannelControlsEnabled(true);
    Text1[kRxFreqBox]->setEnabled(true);
}

// Only the receive box, index 0, has an effect. Without a receive frequency there is no channel to
// describe, so the rest stays locked until the first character arrives; emptying the box locks it
// again.
void FrmCHEdit::Text1_Change(int Index) {
    if (Index != 0) return;
    if (Text1[kRxFreqBox]->text().isEmpty()) {
        LockChannelControls();
    } else {
        UnlockChannelControls();
    }
}

// ---- Keys and focus ------------------------------------------------------------------------

void FrmCHEdit::EnterMovesOn(QWidget* control, int& KeyAscii) {
    if (KeyAscii == kKeyEnter) {
        // A key set to 0 is used up, so Enter does nothing beyond moving the focus.
        KeyAscii = 0;
        SendTabKey(control);
    }
}

// Sees each key before the box does, and a key set to 0 is dropped. Clipboard keys, Enter and
// characters beyond 127 are dealt with first; other keys that print nothing, such as Backspace,
// then pass unchanged, and only printable characters are checked against what the box may hold.
void FrmCHEdit::Text1_KeyPress(int Index, int& KeyAscii) {
    if (IsClipboardKey(KeyAscii)) {
        KeyAscii = 0;
        return;
    }
    if (KeyAscii == kKeyEnter) {
        KeyAscii = 0;
        SendTabKey(Text1[static_cast<size_t>(Index)]);
        return;
    }
    if (KeyAscii < 0 || KeyAscii > 127) {
        KeyAscii = 0;
        return;
    }
    if (!IsPrintableKey(KeyAscii)) return;
    const QChar c(KeyAscii);
    if (Index >= kFirstNameBox && Index <= 9) {  // the name boxes and the two after them
        if (!IsNameChar(c)) {
            KeyAscii = 0;
            return;
        }
        // One character per box: the focus moves on to the next name box.
        tabAfterKey_ = true;
        return;
    }
    if (!IsDecimalChar(c)) KeyAscii = 0;
}

// The same order of tests as in Text1_KeyPress, but only digits pass as printable characters and
// the focus stays in the box after each of them.
void FrmCHEdit::Text2_KeyPress(int& KeyAscii) {
    if (IsClipboardKey(KeyAscii)) {
        KeyAscii = 0;
        return;
    }
    if (KeyAscii == kKeyEnter) {
        KeyAscii = 0;
        SendTabKey(Text2);
        return;
    }
    if (KeyAscii < 0 || KeyAscii > 127) {
        KeyAscii = 0;
        return;
    }
    if (IsPrintableKey(KeyAscii) && !IsDigitChar(QChar(KeyAscii))) KeyAscii = 0;
}

// Like Text2_KeyPress, with the decimal characters allowed. Whether the text makes a usable tone
// is settled later by NormalizeCtcssText.
void FrmCHEdit::Text3_KeyPress(int& KeyAscii) {
    if (IsClipboardKey(KeyAscii)) {
        KeyAscii = 0;
        return;
    }
    if (KeyAscii == kKeyEnter) {
        KeyAscii = 0;
        SendTabKey(Text3);
        return;
    }
    if (KeyAscii < 0 || KeyAscii > 127) {
        KeyAscii = 0;
        return;
    }
    if (IsPrintableKey(KeyAscii) && !IsDecimalChar(QChar(KeyAscii))) KeyAscii = 0;
}

void FrmCHEdit::Text1_GotFocus(int Index, Qt::FocusReason reason) {
    SelectWholeText(Text1[static_cast<size_t>(Index)], reason);
}

void FrmCHEdit::Text2_GotFocus(Qt::FocusReason reason) { SelectWholeText(Text2, reason); }

void FrmCHEdit::Text3_GotFocus(Qt::FocusReason reason) { SelectWholeText(Text3, reason); }

void FrmCHEdit::Text3_LostFocus() { Text3->setText(NormalizeCtcssText(Text3->text())); }

// This handler and those down to Check6_KeyPress are run by the Enter connections made in
// BuildControls. They differ only in the control from which the focus moves on.
void FrmCHEdit::Combo1_KeyPress(int Index, int& KeyAscii) {
    EnterMovesOn(Combo1[static_cast<size_t>(Index)], KeyAscii);
}
void FrmCHEdit::Combo2_KeyPress(int& KeyAscii) { EnterMovesOn(Combo2, KeyAscii); }
void FrmCHEdit::Combo3_KeyPress(int Index, int& KeyAscii) {
    EnterMovesOn(Combo3[static_cast<size_t>(Index)], KeyAscii);
}
void FrmCHEdit::Combo4_KeyPress(int Index, int& KeyAscii) {
    EnterMovesOn(Combo4[static_cast<size_t>(Index)], KeyAscii);
}
void FrmCHEdit::CommandOK_KeyPress(int& KeyAscii) { EnterMovesOn(CommandOK, KeyAscii); }
void FrmCHEdit::CommandCancel_KeyPress(int& KeyAscii) { EnterMovesOn(CommandCancel, KeyAscii); }
void FrmCHEdit::Check1_KeyPress(int& KeyAscii) { EnterMovesOn(Check1, KeyAscii); }
void FrmCHEdit::Check2_KeyPress(int Index, int& KeyAscii) {
    EnterMovesOn(Check2[static_cast<size_t>(Index)], KeyAscii);
}
void FrmCHEdit::Check3_KeyPress(int& KeyAscii) { EnterMovesOn(Check3, KeyAscii); }
void FrmCHEdit::Check4_KeyPress(int Index, int& KeyAscii) {
    EnterMovesOn(Check4[static_cast<size_t>(Index)], KeyAscii);
}
void FrmCHEdit::Check5_KeyPress(int& KeyAscii) { EnterMovesOn(Check5, KeyAscii); }
void FrmCHEdit::Check6_KeyPress(int& KeyAscii) { EnterMovesOn(Check6, KeyAscii); }

// Turns Qt's focus events on the text boxes into calls of the GotFocus and LostFocus handlers. The
// event then goes on to the base class in every case, so the boxes still do their own focus work,
// such as showing the cursor.
bool FrmCHEdit::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::FocusIn: {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            for (int i = 0; i < 11; ++i) {
                if (watched == Text1[static_cast<size_t>(i)]) Text1_GotFocus(i, reason);
            }
            if (watched == Text2) Text2_GotFocus(reason);
            if (watched == Text3) Text3_GotFocus(reason);
            break;
        }
        case QEvent::FocusOut:
            if (watched == Text3 &&
                IsControlFocusChange(static_cast<QFocusEvent*>(event)->reason())) {
                Text3_LostFocus();
            }
            break;
        default:
            break;
    }
    return QDialog::eventFilter(watched, event);
}

// ---- Storing -------------------------------------------------------------------------------

void FrmCHEdit::BuildRecordFromControls(ChannelRec& rec) {
    // Writes the fields that the dialog carries and leaves Number to the caller. It also changes
    // controls on the way: the frequency, offset, direction and custom tone controls are set to
    // the values being stored.
    rec.Stored = 1;
    rec.StepIndex = static_cast<int16_t>(ListIndex(Combo1[kStepList]));

    // Receive frequency, brought into a band (with a warning when it had to be).
    const QString rx = CheckFreqInBands(Text1[kRxFreqBox]->text(), true);
    // From here on the checked text counts, not the typed one. The offset below is worked out from
    // it, so it fits the frequency that is really stored.
    Text1[kRxFreqBox]->setText(rx);
    rec.RxFreq = FreqTextToStored(rx);

    // Name: one character per box, a blank for an empty box.
    QString name;
    // Each box keeps its position: A, an empty box and B give "A B", so a gap in the middle stays
    // a blank and later characters do not move left.
    for (int i = kFirstNameBox; i <= kLastNameBox; ++i) {
        const QString c = Text1[static_cast<size_t>(i)]->text();
        name += c.isEmpty() ? QStringLiteral(" ") : c.left(1);
    }
    rec.Name = name;

    // Transmit frequency, then the direction and offset that lead to it.
    const QString tx = CheckFreqInLimits(Text1[kTxFreqBox]->text(), true);
    // Text that is not a number counts as 0, so the comparison below always has two values.
    const double rxValue = ParseNumber(rx).value_or(0.0);
    const double txValue = ParseNumber(tx).value_or(0.0);
    int direction = kOffsetNone;
    // The reverse of the sum in ShowEditData: receive 145.5 and transmit 144.9 give direction
    // minus and an offset of 0.60000. Equal frequencies keep kOffsetNone and an offset of 0.00000.
    if (txValue < rxValue) direction = kOffsetMinus;
    if (txValue > rxValue) direction = kOffsetPlus;
    Combo2->setCurrentIndex(direction);
    Text1[kOffsetBox]->setText(
        FormatNumber(std::fabs(txValue - rxValue), QStringLiteral("0.00000")));
    rec.OffsetDirection = static_cast<int16_t>(ListIndex(Combo2));
    // Needs the offset text and the direction set just above, because CalcTxOffset takes both
    // together with the checked receive frequency.
    rec.TxOffset =
        FreqTextToStored(CalcTxOffset(Text1[kOffsetBox]->text(), rx, rec.OffsetDirection, true));

    rec.Bandwidth = static_cast<int16_t>(ListIndex(Combo1[kBandwidthList]));
    rec.PowerIndex = static_cast<int16_t>(ListIndex(Combo1[kPowerList]));
    rec.DeToneType = static_cast<int16_t>(ListIndex(Combo1[kDeToneTypeList]));
    rec.EnToneType = static_cast<int16_t>(ListIndex(Combo1[kEnToneTypeList]));
    // CTCSS and DCS values are stored for both sides whatever the tone type is; the type field
    // tells which of them applies. A list that never had a selection gives 0.
    rec.DeCtcssIndex = static_cast<int16_t>(ListIndex(Combo3[kDeCtcssList]));
    rec.EnCtcssIndex = static_cast<int16_t>(ListIndex(Combo3[kEnCtcssList]));
    rec.DeDcsCode = static_cast<int16_t>(ListIndex(Combo3[kDeDcsList]));
    rec.EnDcsCode = static_cast<int16_t>(ListIndex(Combo3[kEnDcsList]));
    rec.DeDcsInverted = CheckValue(Check2[kDeInvertedBox]);
    rec.EnDcsInverted = CheckValue(Check2[kEnInvertedBox]);
    rec.SignalType = static_cast<int16_t>(SelectedData(Combo1[kSignalList], 0));
    rec.DtmfCode = static_cast<int16_t>(ListIndex(Combo4[kDtmfCodeList]));
    // Read from the text, because the list may skip entries: if the item at index 1 reads 2, the
    // code is 2. Without a selection the code is 0.
    rec.TwoToneCode =
        static_cast<int16_t>(Combo4[kTwoToneCodeList]->currentIndex() < 0
                                 ? 0
                                 : ValOrDefault(Combo4[kTwoToneCodeList]->currentText(), 0));
    rec.FiveToneCode =
        static_cast<int16_t>(Combo4[kFiveToneCodeList]->currentIndex() < 0
                                 ? 0
                                 : ValOrDefault(Combo4[kFiveToneCodeList]->currentText(), 0));
    // The list counts from 1, so the text 4 is stored as 3. Text that gives no number counts as 1
    // and is stored as 0.
    rec.MskCode =
        static_cast<int16_t>(Combo4[kMskCodeList]->currentIndex() < 0
                                 ? 0
                                 : ValOrDefault(Combo4[kMskCodeList]->currentText(), 1) - 1);
    rec.ScramblerIndex = static_cast<int16_t>(ListIndex(Combo1[kScramblerList]));
    rec.DtmfPttId = static_cast<int16_t>(ListIndex(Combo1[kDtmfPttIdList]));
    rec.FiveTonePttId = static_cast<int16_t>(ListIndex(Combo1[kFiveTonePttIdList]));
    // The squelch mode: the full list is set to the mode chosen in the visible list.
    Combo1[kAllSquelchList]->setCurrentIndex(SelectedData(Combo1[kSquelchList], 0));
    rec.SquelchMode = static_cast<int16_t>(ListIndex(Combo1[kAllSquelchList]));
    // Read by data, since from value 4 on the index lies one below the value.
    rec.ExtraDisplay = static_cast<int16_t>(SelectedData(Combo1[kExtraDisplayList], 0));
    rec.BusyLock = static_cast<int16_t>(ListIndex(Combo1[kBusyLockList]));
    rec.ScanSkip = CheckValue(Check6);
    rec.TxInhibit = CheckValue(Check1);
    rec.Reverse = CheckValue(Check4[kReverseBox]);
    rec.Talkaround = CheckValue(Check4[kTalkaroundBox]);
    rec.Compander = CheckValue(Check5);
    rec.PttIdDecode = CheckValue(Check7);
    rec.PttIdCode = Text2->text();

    // Done again here so that the stored tone does not depend on the box having lost the focus
    // first.
    Text3->setText(NormalizeCtcssText(Text3->text()));
    // Tenths of a hertz: 88.5 becomes 885. The product is rounded because a bare cast would cut a
    // result that falls just below the whole number, giving 884.
    rec.CustomCtcss = static_cast<int16_t>(RoundHalfEven(Val(Text3->text()) * 10.0));
}

void FrmCHEdit::ModifyUFreData(int16_t& rID) {
    const int index = ChannelIndexOf(rID);
    if (index < 0) {
        MsgBox(QStringLiteral("No Find Data!"), MsgButtons::OK, MsgIcon::None);
        return;
    }
    // Starts from the table's record, so that fields the dialog does not write, the number among
    // them, keep their values. The table entry is replaced only once the copy is complete.
    ChannelRec rec = Channels[static_cast<size_t>(index)];
    BuildRecordFromControls(rec);
    Channels[static_cast<size_t>(index)] = rec;
}

void FrmCHEdit::AddNewUFreData(int16_t& rID) {
    // Every number occurs at most once, so a new number always finds room.
    if (ChannelCount < 0 || ChannelCount >= kMaxChannels) return;
    ChannelRec rec;
    rec.Number = rID;
    BuildRecordFromControls(rec);
    // Takes the first free place: with 12 channels that is index 12, and the count then becomes
    // 13. The count is raised last, so it never covers an unfilled entry.
    Channels[static_cast<size_t>(ChannelCount)] = rec;
    ++ChannelCount;
}

// The receive box decides what happens. A number changes the channel if it exists and adds it if
// not; anything else deletes it, though only below kFirstSpecialChannel. For number kMaxChannels a
// missing frequency brings a message, and the early return leaves the dialog open with nothing
// stored.
void FrmCHEdit::CommandOK_Click() {
    QString code = Text2->text();
    // Fills the code up with zeros on the right: "12" becomes "12000" and an empty box "00000".
    // This has to happen before the store routines read the box.
    if (code.size() < kPttIdCodeLength) Text2->setText(code.leftJustified(kPttIdCodeLength, u'0'));

    int16_t number = static_cast<int16_t>(CurChannelNo);
    if (!IsNumeric(Text1[kRxFreqBox]->text())) {
        if (CurChannelNo == kMaxChannels) {
            MsgBox(QStringLiteral("VFO can't be null!"), MsgButtons::OK, MsgIcon::None);
            Text1[kRxFreqBox]->setFocus();
            return;
        }
        if (ChannelExists(CurChannelNo) && CurChannelNo < kFirstSpecialChannel) {
            DeleteChannel(CurChannelNo);
        }
    } else if (ChannelExists(CurChannelNo)) {
        ModifyUFreData(number);
    } else {
        AddNewUFreData(number);
    }

    // The redraw and FixChannelRefs come after the table has its final contents, for a deletion as
    // well as for a change. Without a main window the redraw is left out. accept() stands last
    // because it closes the dialog.
    if (MainWindowApi* main = MainWindow()) main->ReShowGrid(kChannelGrid, CurChannelNo);
    FixChannelRefs();
    accept();
}

void FrmCHEdit::CommandCancel_Click() { reject(); }

}  // namespace meridant
