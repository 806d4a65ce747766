/*
 * Builds the MSK dialog and moves its values between CurData, a working copy and the controls. The
 * constructor creates the controls, sets the captions, fills the lists and then shows the data, in
 * that order, because showing selects items that must already be in the lists. One entry is on
 * screen at a time, and CurMskEntry names the slot of MskWork that its controls belong to.
 * Changing the entry number stores the controls into that slot before the next one is shown. The
 * free functions turn typed text into storable values, both when a box loses the focus and again
 * when storing.
 */
#include "signalling/msk_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include "model/channel_table.h"
#include "model/code_texts.h"
#include "model/language.h"
#include "model/list_helpers.h"
#include "model/program_settings.h"
#include "model/window_translation.h"
#include "platform/controls.h"
#include "platform/numbers.h"

namespace meridant {

// There is one copy for the whole program, not one per page. ShowMskData refills it from CurData
// on each load, so whatever a cancelled page left here is overwritten before it is shown.
MskBlock MskWork{};

namespace {

constexpr int kIdLength = 4;
constexpr int kMessageLength = 18;
constexpr int kNameLength = 8;
constexpr int16_t kDefaultHopFreq = 145;

// Layout in twips (tab contents relative to the tab area).
constexpr int kRowHeight = 315;
constexpr int kEntryLeft = 1900;    // controls inside Frame1
constexpr int kSettingLeft = 2400;  // controls of the settings tab

// ID boxes take digits and "A" ("a" raised); every other letter is refused.
std::optional<QChar> IdChar(QChar c) {
    if (c >= u'0' && c <= u'9') return c;
    if (c == u'A' || c == u'a') return QChar(u'A');
    return std::nullopt;
}

// Accepts the letters A to F in both cases, which is wider than IdChar allows at the keyboard, so
// an ID loaded from CurData with such letters is kept by NormalizeMskId. An empty text counts as
// not hexadecimal.
bool IsHexText(const QString& text) {
    if (text.isEmpty()) return false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'F') || (u >= u'a' && u <= u'f'))) {
            return false;
        }
    }
    return true;
}

// Removes only trailing spaces; leading spaces and other white space stay.
QString TrimRightBlanks(QString text) {
    while (!text.isEmpty() && text.back() == u' ') text.chop(1);
    return text;
}

// The position and width are in twips and are converted here. The parent owns the box, and an
// empty rule sets no character rule of the page's own.
TextBox* NewBox(QWidget* parent, const QString& name, int maxTyped, TextBox::CharRule rule,
                int left, int top, int width) {
    auto* box = new TextBox(parent, maxTyped, std::move(rule));
    SetCodeBoxHabits(box);
    box->setObjectName(name);
    box->setGeometry(Px(left), Px(top), Px(width), Px(kRowHeight));
    return box;
}

QComboBox* NewList(QWidget* parent, const QString& name, int left, int top, int width) {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(name);
    combo->setGeometry(Px(left), Px(top), Px(width), Px(kRowHeight));
    combo->setMaxVisibleItems(16);
    EnterMovesFocus(combo);
    return combo;
}

}  // namespace

// Pads but never shortens: "12A" becomes "012A", "12G" becomes "0000", and a text of five or six
// digits comes back whole. Callers that store the result therefore cut it to kIdLength themselves.
// The case of the letters is left as it is.
QString NormalizeMskId(const QString& text) {
    if (!IsHexText(text)) return QStringLiteral("0000");
    return text.rightJustified(kIdLength, QLatin1Char('0'));
}

// Works in whole MHz throughout: the number and the four limits are rounded before they are
// compared, so a value equal to a rounded limit is kept. In the band arrays index 1 is VHF and
// index 0 is UHF.
int16_t ClampHopFreq(const QString& text) {
    const std::optional<double> number = ParseNumber(TrimRightBlanks(text));
    if (!number) return kDefaultHopFreq;
    const long long v = RoundHalfEven(*number);
    const long long vhfLow = RoundHalfEven(BandLow[1]);
    const long long vhfHigh = RoundHalfEven(BandHigh[1]);
    const long long uhfLow = RoundHalfEven(BandLow[0]);
    const long long uhfHigh = RoundHalfEven(BandHigh[0]);
    long long result = v;
    if (v < vhfLow) {
        result = vhfLow;
    } else if (v > uhfHigh) {
        result = uhfHigh;
    } else if (v > vhfHigh && v < uhfLow) {
        // Only values strictly inside the gap between the bands get here. If the gap ran from 174
        // to 400, 299 would give 174 and 300 would give 400.
        result = v >= 300 ? uhfLow : vhfHigh;
    }
    // The limits are numbers read at run time, so the result is held to the 16-bit range before
    // the narrowing cast.
    return static_cast<int16_t>(std::clamp<long long>(result, -32768, 32767));
}

FrmMSK::FrmMSK(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmMSK"));

    SSTab1 = new QTabWidget(this);
    SSTab1->setObjectName(QStringLiteral("SSTab1"));
    SSTab1->setGeometry(Px(120), Px(120), Px(6000), Px(4200));
    auto* entries = new QWidget;
    entries->setObjectName(QStringLiteral("SSTab1_0"));
    auto* settings = new QWidget;
    settings->setObjectName(QStringLiteral("SSTab1_1"));
    SSTab1->addTab(entries, QString());
    SSTab1->addTab(settings, QString());

    // Tab 0: the entry number and the frame of the shown entry.
    Label1[0] = NewCaptionLabel(entries, QStringLiteral("Label1_0"));
    Combo1[0] = NewList(entries, QStringLiteral("Combo1_0"), 2400, 240, 900);
    Frame1 = new QGroupBox(entries);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(Px(120), Px(720), Px(5640), Px(2940));
    Check2 = new QCheckBox(Frame1);
    Check2->setObjectName(QStringLiteral("Check2"));
    Check2->setGeometry(Px(kEntryLeft), Px(300), Px(2400), Px(kRowHeight));
    Label1[1] = NewCaptionLabel(Frame1, QStringLiteral("Label1_1"));
    Combo1[1] = NewList(Frame1, QStringLiteral("Combo1_1"), kEntryLeft, 720, 2400);
    // Greatest typed lengths of the individual ID, group ID, message code and name. Six characters
    // of name plus the null added by SaveMskEntry fit in the kNameLength characters stored.
    const int entryLengths[4] = {kIdLength, kIdLength, kMessageLength, 6};
    const int entryWidths[4] = {1200, 1200, 3400, 1500};
    for (int i = 0; i < 4; ++i) {
        const auto at = static_cast<size_t>(i);
        Label4[at] = NewCaptionLabel(Frame1, QStringLiteral("Label4_%1").arg(i));
        Text1[at] = NewBox(Frame1, QStringLiteral("Text1_%1").arg(i), entryLengths[i],
                           i < 2 ? TextBox::CharRule(IdChar) : TextBox::CharRule(), kEntryLeft,
                           1140 + 420 * i, entryWidths[i]);
        // The handler captures this page, so it must not run once the page is being destroyed; see
        // the destructor.
        Text1[at]->LostFocus = [this, i] { Text1_LostFocus(i); };
    }

    // Tab 1: the settings.
    const int settingLengths[3] = {6, 6, 3};
    for (int i = 0; i < 3; ++i) {
        const auto at = static_cast<size_t>(i);
        Label3[at] = NewCaptionLabel(settings, QStringLiteral("Label3_%1").arg(i));
        Text2[at] = NewBox(settings, QStringLiteral("Text2_%1").arg(i), settingLengths[i],
                           i < 2 ? TextBox::CharRule(IdChar) : TextBox::Accepting(IsDigitChar),
                           kSettingLeft, 240 + 400 * i, i < 2 ? 1200 : 800);
        Text2[at]->LostFocus = [this, i] { Text2_LostFocus(i); };
    }
    // The lists continue the 400-twip row step of the boxes above: those stand at 240, 640 and
    // 1040, and the first list at 1440.
    const int listWidths[4] = {1200, 2400, 2400, 1200};
    for (int i = 0; i < 4; ++i) {
        const auto at = static_cast<size_t>(i);
        Label2[at] = NewCaptionLabel(settings, QStringLiteral("Label2_%1").arg(i));
        Combo2[at] = NewList(settings, QStringLiteral("Combo2_%1").arg(i), kSettingLeft,
                             1440 + 400 * i, listWidths[i]);
    }
    Check1 = new QCheckBox(settings);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(Px(kSettingLeft), Px(3080), Px(2400), Px(kRowHeight));

    NewOkCancelButtons(this, CommandOK, CommandCancel, OkCancelEnter::kNeither,
                       TwipsRect(3300, 4500, 1215, 375), TwipsRect(4800, 4500, 1215, 375));
    setFixedSize(Px(6240), Px(5100));

    // The activated signal comes only from a choice by the user, not from setCurrentIndex. Code
    // that selects an item must therefore run the handler or the enabling rules itself, as
    // ShowMskData and ShowMskEntry do. The same holds for clicked and setChecked on Check2 below.
    for (int i = 0; i < 2; ++i) {
        connect(Combo1[static_cast<size_t>(i)], &QComboBox::activated, this,
                [this, i](int) { FrmMSK_Combo1_Click(i); });
    }
    connect(Check2, &QCheckBox::clicked, this, &FrmMSK::Check2_Click);
    connect(CommandOK, &QPushButton::clicked, this, &FrmMSK::CommandOK_Click);
    connect(CommandCancel, &QPushButton::clicked, this, &FrmMSK::CommandCancel_Click);

    // Load.
    InitMskPage();
    FillMskLists();
    CurMskEntry = 0;
    ShowMskData();
}

// The child controls are deleted later, by the base class destructor, when the FrmMSK part is
// already gone. Their handlers hold a pointer to this page, so they are detached while it is still
// whole.
FrmMSK::~FrmMSK() { DetachPageControls(this); }

void FrmMSK::InitMskPage() {
    TranslateForm(this);  // the language's font
    setWindowTitle(LangText(7500));
    SSTab1->setTabText(0, LangText(7502));
    SSTab1->setTabText(1, LangText(7503));
    Label1[0]->setText(LangText(7510));
    Label1[1]->setText(LangText(7512));
    // The four captions have consecutive text numbers, 7513 to 7516, in the order of the Text1
    // boxes.
    for (int i = 0; i < 4; ++i) Label4[static_cast<size_t>(i)]->setText(LangText(7513 + i));
    Label3[0]->setText(LangText(7520));
    Label3[1]->setText(LangText(7521));
    Label3[2]->setText(LangText(7527));
    const int label2Texts[4] = {7522, 7523, 7524, 7526};
    for (size_t i = 0; i < Label2.size(); ++i) Label2[i]->setText(LangText(label2Texts[i]));
    Check2->setText(LangText(7511));
    Check1->setText(LangText(7525));

    for (size_t i = 0; i < Label1.size(); ++i) PlaceLabelBefore(Label1[i], Combo1[i], 100);
    for (size_t i = 0; i < Label4.size(); ++i) PlaceLabelBefore(Label4[i], Text1[i], 100);
    for (size_t i = 0; i < Label3.size(); ++i) PlaceLabelBefore(Label3[i], Text2[i], 100);
    for (size_t i = 0; i < Label2.size(); ++i) PlaceLabelBefore(Label2[i], Combo2[i], 100);
    SetOkCancelCaptions(this);
}

// The position of an item carries its meaning: the Save methods store indexes, in two lists with
// an offset. Adding, removing or reordering items changes what stored values mean, so the Show and
// Save methods must change with them.
void FrmMSK::FillMskLists() {
    QStringList items;
    for (int n = 0; n < kMskEntryCount; ++n) items << IntText(n);
    Combo1[0]->addItems(items);
    Combo1[1]->addItems({LangText(7540), LangText(7541), LangText(7542), LangText(7543)});
    items.clear();
    // Index 0 is "0.01", so the stored value is the index plus 1. A stored 25 is shown as "0.25"
    // at index 24 and saved as 25 again.
    for (int k = 1; k <= 250; ++k) items << FormatNumber(k / 100.0, QStringLiteral("0.00"));
    Combo2[0]->addItems(items);
    Combo2[1]->addItems({LangText(7547), LangText(7544), LangText(7545), LangText(7546)});
    Combo2[2]->addItems({LangText(7547), LangText(7548), LangText(7549)});
    items.clear();
    // Starts at 10, so the stored value is the index plus 10. A stored 55 is shown as "5.5" at
    // index 45 and saved as 55 again.
    for (int k = 10; k <= 250; ++k) items << FormatNumber(k / 10.0, QStringLiteral("0.0"));
    Combo2[3]->addItems(items);
}

// Reloads the working copy, which discards entry changes not yet taken over by OK. CurMskEntry
// must be set before the call, as it decides which entry appears.
void FrmMSK::ShowMskData() {
    MskWork = CurData.Msk;
    const MskSettings& p = MskWork.Params;
    Text2[0]->setText(p.OwnId.Text());
    Text2[1]->setText(p.GroupId.Text());
    Text2[2]->setText(IntText(p.HopFreq));
    // The item is found by its text, so the number format must give exactly the texts that
    // FillMskLists put into the list. The same applies to the auto reset list below.
    SelectTextOrFirst(Combo2[0], FormatNumber(p.TxDelay / 100.0, QStringLiteral("0.00")));
    SelectIndexOr(Combo2[1], p.PttId, 0);
    SelectIndexOr(Combo2[2], p.DecodeResponse, 0);
    SelectTextOrFirst(Combo2[3], FormatNumber(p.AutoReset / 10.0, QStringLiteral("#0.0")));
    Check1->setChecked(p.SideTone > 0);
    SelectIndexOr(Combo1[0], CurMskEntry, 0);
    FrmMSK_Combo1_Click(0);  // as a choice: the number is the shown one, nothing changes
    ShowMskEntry();
}

void FrmMSK::ShowMskEntry() {
    // CurMskEntry is a public member, so it is limited to the table before it is used as an index.
    // SaveMskEntry applies the same limit, so both reach the same slot.
    const int n = std::clamp<int>(CurMskEntry, 0, kMskEntryCount - 1);
    const MskEntry& e = MskWork.Entries[static_cast<size_t>(n)];
    Frame1->setTitle(LangText(7510) + QLatin1Char(' ') + IntText(n));
    // The call type is shown before the enabling rules run, so that they follow the shown
    // entry's call type and not the one shown before it.
    SelectIndexOr(Combo1[1], e.CallType, 0);
    const int valid = IsPositive(e.Valid);
    Check2->setChecked(valid == 1);
    EnableMskEntryFields(valid);
    EnableMskIdFields(Combo1[1]->currentIndex(), Combo1[1]->isEnabled());
    Text1[0]->setText(e.IndividualId.Text());
    Text1[1]->setText(e.GroupId.Text());
    Text1[2]->setText(CutAtNull(e.MessageCode.Text()));
    Text1[3]->setText(e.Name.Trimmed());
}

// First sets all entry fields alike, then lets the call type switch off the ID boxes it does not
// use. The reverse order would enable those boxes again.
void FrmMSK::EnableMskEntryFields(int valid) {
    const bool enabled = valid != 0;
    Combo1[1]->setEnabled(enabled);
    for (TextBox* box : Text1) box->setEnabled(enabled);
    EnableMskIdFields(Combo1[1]->currentIndex(), enabled);
}

// Does nothing for a disabled entry; otherwise the call type would bring back ID boxes that
// EnableMskEntryFields has just switched off. Type 0 uses both IDs, type 1 only the group ID and
// type 2 neither.
void FrmMSK::EnableMskIdFields(int callType, bool enabled) {
    if (!enabled) return;
    switch (callType) {
        case 0:
            Text1[0]->setEnabled(true);
            Text1[1]->setEnabled(true);
            break;
        case 1:
            Text1[0]->setEnabled(false);
            Text1[1]->setEnabled(true);
            break;
        case 2:
            Text1[0]->setEnabled(false);
            Text1[1]->setEnabled(false);
            break;
        default:  // call type 3, or no selection: as they are
            break;
    }
}

void FrmMSK::Check2_Click() { EnableMskEntryFields(Check2->isChecked() ? 1 : 0); }

void FrmMSK::FrmMSK_Combo1_Click(int Index) {
    if (Index == 0) {
        const int chosen = Combo1[0]->currentIndex();
        if (chosen < 0 || chosen == CurMskEntry) return;
        // Must come before CurMskEntry changes, because SaveMskEntry writes the controls to the
        // slot it names. After the change, the old entry's contents would overwrite the newly
        // chosen one.
        SaveMskEntry();
        CurMskEntry = static_cast<int16_t>(chosen);
        ShowMskEntry();
    } else if (Index == 1) {
        EnableMskIdFields(Combo1[1]->currentIndex(), Combo1[1]->isEnabled());
    }
}

// Only the two ID boxes are rewritten; message code and name stay as typed until SaveMskEntry.
void FrmMSK::Text1_LostFocus(int Index) {
    if (Index == 0 || Index == 1) {
        TextBox* box = Text1[static_cast<size_t>(Index)];
        box->setText(NormalizeMskId(box->text()));
    }
}

void FrmMSK::Text2_LostFocus(int Index) {
    if (Index == 0 || Index == 1) {
        TextBox* box = Text2[static_cast<size_t>(Index)];
        box->setText(NormalizeMskId(box->text()));
    } else if (Index == 2) {
        Text2[2]->setText(IntText(ClampHopFreq(Text2[2]->text())));
    }
}

// Normalizes the texts again instead of relying on the LostFocus handlers, so the result does not
// depend on whether the last edited box has lost the focus.
void FrmMSK::SaveMskSettings() {
    MskSettings& p = MskWork.Params;
    p.OwnId = NormalizeMskId(Text2[0]->text()).left(kIdLength);
    p.GroupId = NormalizeMskId(Text2[1]->text()).left(kIdLength);
    p.HopFreq = ClampHopFreq(Text2[2]->text());
    p.TxDelay = static_cast<int16_t>(Combo2[0]->currentIndex() + 1);
    p.PttId = static_cast<int16_t>(Combo2[1]->currentIndex());
    p.DecodeResponse = static_cast<int16_t>(Combo2[2]->currentIndex());
    p.AutoReset = static_cast<int16_t>(Combo2[3]->currentIndex() + 10);
    p.SideTone = Check1->isChecked() ? 1 : 0;
}

// Stores all fields, including disabled ones: clearing the valid mark or changing the call type
// does not erase the IDs and texts of the entry.
void FrmMSK::SaveMskEntry() {
    const int n = std::clamp<int>(CurMskEntry, 0, kMskEntryCount - 1);
    MskEntry& e = MskWork.Entries[static_cast<size_t>(n)];
    e.Valid = Check2->isChecked() ? 1 : 0;
    e.CallType = static_cast<int16_t>(Combo1[1]->currentIndex());
    e.IndividualId = NormalizeMskId(Text1[0]->text()).left(kIdLength);
    e.GroupId = NormalizeMskId(Text1[1]->text()).left(kIdLength);
    // A null is added to mark the end, then the text is cut to the field length. "HELLO" becomes
    // six characters with the null, while a code of the full 18 characters fills the field and has
    // no null.
    e.MessageCode = (CutAtNull(Text1[2]->text()) + QChar(0)).left(kMessageLength);
    e.Name = (TrimFixed(Text1[3]->text()) + QChar(0)).left(kNameLength);
}

// Entries left earlier are already in MskWork, so only the settings and the shown entry remain to
// be stored. Both must be in the copy before it replaces the block in CurData, and the channel
// references are fixed after that.
void FrmMSK::CommandOK_Click() {
    SaveMskSettings();
    SaveMskEntry();
    CurData.Msk = MskWork;
    FixChannelSignalRefs();
    accept();
}

void FrmMSK::CommandCancel_Click() { reject(); }

}  // namespace meridant
