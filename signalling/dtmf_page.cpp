/*
 * Edits the DTMF block of CurData through twenty code boxes and a column of settings. The
 * constructor builds the controls, fills the lists and loads the block; OK reads the controls
 * back. Codes are plain text with no record of their parts, so a new separator or own ID is
 * carried into the boxes by recognising the shape of a code: three digits, separator and own ID,
 * or separator and own ID alone. List positions stand for stored values, so filling, loading and
 * storing must agree on each list's offset. The special-call dialog writes into the box that
 * CurDTMFEditID names.
 */
#include "signalling/dtmf_page.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "model/code_texts.h"
#include "model/language.h"
#include "model/list_helpers.h"
#include "model/record_defaults.h"
#include "model/window_translation.h"
#include "platform/controls.h"
#include "platform/message_box.h"
#include "platform/modal_service.h"
#include "platform/numbers.h"
#include "signalling/dtmf_call_dialog.h"

namespace meridant {

namespace {

// Layout in twips.
constexpr int kMargin = 120;
constexpr int kRowStep = 360;
constexpr int kBoxHeight = 300;
constexpr int kComboHeight = 315;
constexpr int kFrameTop = 120;
constexpr int kFrameWidth = 6850;
constexpr int kMemoryTop = 360;  // first code-memory row inside the frame
constexpr int kMemoryBoxWidth = 2700;
constexpr int kMemoryBoxLeft[2] = {600, 4000};  // inside the frame
constexpr int kCodeBoxLeft = 2400;
constexpr int kRemoteBoxWidth = 1800;
constexpr int kSettingLeft = 9600;  // left edge of the settings lists
constexpr int kSettingWidth = 1800;
constexpr int kButtonWidth = 1215;
constexpr int kButtonHeight = 375;
constexpr int kFormWidth = 11640;
constexpr int kFormHeight = 5640;
constexpr int kHiddenTop = 6000;  // settings of other models stand below the visible area

constexpr int kCodeMemoryCount = 16;
constexpr int kPttBegin = 16;
constexpr int kKill = 18;
constexpr int kStun = 19;
// Boxes 0 to 17; the kill and stun codes at 18 and 19 are left as typed when the separator or own
// ID changes.
constexpr int kRewrittenBoxes = 18;  // the code memories and the PTT-ID begin and end codes

// Typed DTMF symbols: digits, "*", "#" and "A"-"D" ("a"-"d" raised).
std::optional<QChar> DtmfSymbol(QChar c) {
    const char16_t u = c.unicode();
    if ((u >= u'0' && u <= u'9') || u == u'*' || u == u'#' || (u >= u'A' && u <= u'D')) return c;
    if (u >= u'a' && u <= u'd') return QChar(u - u'a' + u'A');
    return std::nullopt;
}

// "Numeric" for the own-ID rules: a text of decimal digits only.
bool IsDigits(const QString& text) {
    if (text.isEmpty()) return false;
    for (QChar c : text) {
        if (c < u'0' || c > u'9') return false;
    }
    return true;
}

QString PadRightWithZeros(QString text, int length) {
    while (text.size() < length) text.append(QLatin1Char('0'));
    return text;
}

// A code field holds its symbols blank-padded to its width; an empty code is all blanks.
template <int N>
void SetCodeField(FixedText<N>& field, const QString& symbols) {
    // The last argument cuts a longer text, so the field receives exactly N characters.
    field = symbols.leftJustified(N, QLatin1Char(' '), true);
}

// The code box text stored into a code record: its length and its stored symbols.
template <typename Rec>
void StoreCode(Rec& rec, const QString& text) {
    // The length is taken from the box text, since the blank-padded field no longer shows where
    // the code ends. The cap keeps it within int16_t.
    rec.Len = static_cast<int16_t>(std::min<qsizetype>(text.size(), 32767));
    SetCodeField(rec.Code, DtmfFromDisplay(text));
}

}  // namespace

QString DtmfCodeText(const QString& field, int len) {
    if (len <= 0) return QString();
    const QString shown = DtmfToDisplay(field).left(len);
    // A length beyond the symbols (a field of blanks, a NUL) shows no more than the symbols.
    qsizetype symbols = 0;
    // A lower-case letter is raised by DtmfSymbol and so differs from itself, which ends the code
    // just as a blank does. With length 5 and a shown text of "12*" followed by blanks, the result
    // is "12*".
    while (symbols < shown.size() && DtmfSymbol(shown.at(symbols)) == shown.at(symbols)) {
        ++symbols;
    }
    return shown.left(symbols);
}

// The old separator is not known here, so any single non-digit in its place counts, provided the
// own ID follows. With "#" and own ID 456, "123*456" becomes "123#456" and "*456" becomes "#456";
// "123*789" stays.
QString ReplaceDtmfSeparator(const QString& text, const QString& separator, const QString& ownId) {
    if (text.size() == 7 && IsDigits(text.left(3)) && IsDigits(text.right(3)) &&
        text.right(3) == ownId && !IsDigits(text.mid(3, 1))) {
        return text.left(3) + separator + text.right(3);
    }
    if (text.size() == 4 && IsDigits(text.right(3)) && text.right(3) == ownId &&
        !IsDigits(text.left(1))) {
        return separator + text.right(3);
    }
    return text;
}

// The mirror case: the old own ID is not known, so three digits after the current separator are
// taken as it. With "*" and 789, "123*456" becomes "123*789"; "123#456" stays because its
// separator differs.
QString ReplaceDtmfOwnId(const QString& text, const QString& separator, const QString& ownId) {
    if (text.size() == 7 && IsDigits(text.left(3)) && IsDigits(text.right(3)) &&
        text.mid(3, 1) == separator) {
        return text.left(4) + ownId;
    }
    if (text.size() == 4 && IsDigits(text.right(3)) && text.left(1) == separator) {
        return text.left(1) + ownId;
    }
    return text;
}

FrmDTMF::FrmDTMF(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmDTMF"));

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(Px(kMargin), Px(kFrameTop), Px(kFrameWidth),
                        Px(kMemoryTop + 8 * kRowStep + 120));
    // Boxes 0 to 15 lie in the frame, filled down two columns of eight: box 11 is column 1, row 3.
    // Boxes 16 to 19 stand on the form below it, at tops 3960, 4320, 4680 and 5040.
    for (int i = 0; i < 20; ++i) {
        const auto at = static_cast<size_t>(i);
        QWidget* owner = i < kCodeMemoryCount ? static_cast<QWidget*>(Frame1) : this;
        Label1[at] = NewCaptionLabel(owner, QStringLiteral("Label1_%1").arg(i));
        Text2[at] = new TextBox(owner, i >= kKill ? 14 : 24, DtmfSymbol);
        SetCodeBoxHabits(Text2[at]);
        Text2[at]->setObjectName(QStringLiteral("Text2_%1").arg(i));
        if (i < kCodeMemoryCount) {
            const int column = i / 8;
            Text2[at]->setGeometry(Px(kMemoryBoxLeft[column]), Px(kMemoryTop + (i % 8) * kRowStep),
                                   Px(kMemoryBoxWidth), Px(kBoxHeight));
        } else {
            const int top =
                kFrameTop + kMemoryTop + 8 * kRowStep + 120 + 480 + (i - kPttBegin) * kRowStep;
            Text2[at]->setGeometry(Px(kCodeBoxLeft), Px(top),
                                   Px(i >= kKill ? kRemoteBoxWidth : kMemoryBoxWidth),
                                   Px(kBoxHeight));
        }
        // The index is captured by value because the handler runs long after the loop has ended.
        Text2[at]->GotFocus = [this, i] { Text2_GotFocus(i); };
    }

    const int hintTop = kFrameTop + kMemoryTop + 8 * kRowStep + 120 + 60;
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setTextFormat(Qt::PlainText);
    Label2->setGeometry(Px(kMargin), Px(hintTop), Px(kFrameWidth - 1700), Px(kBoxHeight));
    CommandSpecial = new QPushButton(this);
    CommandSpecial->setObjectName(QStringLiteral("CommandSpecial"));
    CommandSpecial->setGeometry(Px(kMargin + kFrameWidth - 1600), Px(hintTop), Px(1600),
                                Px(kButtonHeight));

    // The settings column: (list index, top); index 4 is the own-ID box.
    const int settingTops[13] = {kHiddenTop, kHiddenTop, 240,  kHiddenTop, 600,  960, 1320,
                                 1680,       2040,       2400, 2760,       3120, 3480};
    for (int i = 0; i < 13; ++i) {
        const auto at = static_cast<size_t>(i);
        Label3[at] = NewCaptionLabel(this, QStringLiteral("Label3_%1").arg(i));
        // Index 4 gets a label but no list; code that walks Combo1 must use Text3 in its place.
        if (i == 4) continue;
        auto* combo = new QComboBox(this);
        combo->setObjectName(QStringLiteral("Combo1_%1").arg(i));
        combo->setGeometry(Px(kSettingLeft), Px(settingTops[i]), Px(kSettingWidth),
                           Px(kComboHeight));
        combo->setMaxVisibleItems(16);
        EnterMovesFocus(combo);
        connect(combo, &QComboBox::activated, this, [this, i](int) { Combo1_Click(i); });
        Combo1[at] = combo;
    }
    // Settings of other models of the family: never shown.
    for (int i : {0, 1}) {
        Label3[static_cast<size_t>(i)]->setVisible(false);
        Combo1[static_cast<size_t>(i)]->setVisible(false);
    }
    Text3 = new TextBox(this, 3, TextBox::Accepting(IsDigitChar));
    SetCodeBoxHabits(Text3);
    Text3->setObjectName(QStringLiteral("Text3"));
    Text3->setGeometry(Px(kSettingLeft), Px(settingTops[4]), Px(kSettingWidth), Px(kBoxHeight));
    // Marks an own-ID edit as pending until Text3_LostFocus has run, for FinishOwnIdEdit to test.
    Text3->GotFocus = [this] { ownIdEditing_ = true; };
    Text3->LostFocus = [this] { Text3_LostFocus(); };

    Check1 = new QCheckBox(this);
    Check1->setObjectName(QStringLiteral("Check1"));
    Check1->setGeometry(Px(kSettingLeft), Px(3840), Px(kSettingWidth), Px(kBoxHeight));

    const int buttonTop = kFormHeight - kButtonHeight - 240;
    NewOkCancelButtons(
        this, CommandOK, CommandCancel, OkCancelEnter::kNeither,
        TwipsRect(kFormWidth - 2 * kButtonWidth - 360, buttonTop, kButtonWidth, kButtonHeight),
        TwipsRect(kFormWidth - kButtonWidth - 240, buttonTop, kButtonWidth, kButtonHeight));
    CommandSpecial->setAutoDefault(false);
    CommandSpecial->setDefault(false);
    setFixedSize(Px(kFormWidth), Px(kFormHeight));

    connect(CommandOK, &QPushButton::clicked, this, &FrmDTMF::CommandOK_Click);
    connect(CommandCancel, &QPushButton::clicked, this, &FrmDTMF::CommandCancel_Click);
    connect(CommandSpecial, &QPushButton::clicked, this, &FrmDTMF::CommandSpecial_Click);

    // Form_Load.
    CurDTMFEditID = 0;
    // Hidden, but still loaded and stored: OKTimer_Timer reads the positions of the hidden lists 1
    // and 3, so both must be filled and selected.
    Label3[3]->setVisible(false);
    Combo1[3]->setVisible(false);
    InitDtmfPage();
    ShowDtmfData();
}

FrmDTMF::~FrmDTMF() { DetachPageControls(this); }

void FrmDTMF::InitDtmfPage() {
    TranslateForm(this);  // the language's font
    setWindowTitle(QStringLiteral("DTMF"));
    Frame1->setTitle(LangText(1602));
    Label2->setText(LangText(1603));
    const int label3Texts[13] = {1710, 1740, 1741, 1743, 3002, 1604, 1605,
                                 1606, 1607, 1608, 1609, 1610, 1611};
    for (size_t i = 0; i < Label3.size(); ++i) Label3[i]->setText(LangText(label3Texts[i]));
    Check1->setText(LangText(1612));
    CommandSpecial->setText(LangText(3003));
    Label1[18]->setText(OptionText(QStringLiteral("60069")));
    Label1[19]->setText(OptionText(QStringLiteral("60093")));
    Label1[16]->setText(OptionText(QStringLiteral("60302")));
    Label1[17]->setText(OptionText(QStringLiteral("60303")));
    for (int i = 0; i < kCodeMemoryCount; ++i) {
        Label1[static_cast<size_t>(i)]->setText(QStringLiteral("M%1").arg(i + 1));
    }

    // Every settings label ends 100 twips left of the send-time list.
    for (size_t i = 0; i < Label3.size(); ++i) {
        const QWidget* control = i == 4 ? static_cast<QWidget*>(Text3) : Combo1[i];
        PlaceLabelBefore(Label3[i], Combo1[2]->x(), control->y(), control->height(), 100);
    }
    for (size_t i = 0; i < Label1.size(); ++i) PlaceLabelBefore(Label1[i], Text2[i], 100);

    auto fill = [](QComboBox* combo, const QStringList& items) {
        combo->clear();
        combo->addItems(items);
    };
    QStringList items;
    for (int k = 1; k <= kCodeMemoryCount; ++k) items << QStringLiteral("M%1").arg(k);
    fill(Combo1[0], items);
    fill(Combo1[1], {LangText(1755), LangText(1756)});
    items.clear();
    for (const char* ms : {"50", "100", "200", "300", "500"}) {
        items << QString::fromLatin1(ms) + LangText(1780);
    }
    fill(Combo1[2], items);
    fill(Combo1[3], {LangText(1755), LangText(1765), LangText(1766), LangText(1767)});
    // The order is the storage format: "A" to "D" are 10 to 13, "*" is 14 and "#" is 15, so the
    // value is the index plus 10. The next list has an off item in front, which makes it the index
    // plus 9.
    fill(Combo1[5], {"A", "B", "C", "D", "*", "#"});
    fill(Combo1[6], {LangText(1755), "A", "B", "C", "D", "*", "#"});
    fill(Combo1[7], {LangText(1650), LangText(1651), LangText(1653)});
    items.clear();
    for (int k = 0; k <= 250; ++k) items << IntText(k * 10);
    fill(Combo1[8], items);
    items.clear();
    for (int k = 0; k <= 250; ++k) items << FormatNumber(k / 10.0, QStringLiteral("0.0"));
    fill(Combo1[10], items);
    items.clear();
    // These two lists start at 10 rather than 0, so the stored value is the index plus 1: "250" is
    // index 24 and is stored as 25.
    for (int l = 1; l <= 250; ++l) items << IntText(l * 10);
    fill(Combo1[9], items);
    fill(Combo1[11], items);
    items = QStringList{LangText(1755)};
    // After the off item the list jumps to 5, so index and value differ by 4 and item 1 is "5";
    // storing therefore goes by the item's text.
    for (int k = 5; k <= 75; ++k) items << IntText(k);
    fill(Combo1[12], items);

    SetOkCancelCaptions(this);
}

// Loads the controls from the block and repairs it on the way. The block is CurData's own, not a
// copy, so the repairs stay even if the user cancels.
void FrmDTMF::ShowDtmfData() {
    DtmfBlock& d = CurData.SettingsData.Dtmf;
    // Values outside their ranges (negative ones too) are repaired in the block itself.
    if (d.AniMode < 0 || d.AniMode > 1) d.AniMode = 0;
    SelectIndexOr(Combo1[1], d.AniMode);
    if (d.SendTimeIndex < 0 || d.SendTimeIndex > 4) d.SendTimeIndex = 0;
    SelectIndexOr(Combo1[2], d.SendTimeIndex);
    if (d.PttIdMode < 0 || d.PttIdMode > 3) d.PttIdMode = 0;
    SelectIndexOr(Combo1[3], d.PttIdMode);

    const QString ownId = TrimFixed(d.OwnId.Text());
    // Digits are padded, "12" to "120"; an empty or non-numeric own ID becomes "000".
    d.OwnId = IsDigits(ownId) ? PadRightWithZeros(ownId, 3) : QStringLiteral("000");
    Text3->setText(d.OwnId.Text());

    if (d.Separator < 10 || d.Separator > 15) d.Separator = 14;
    SelectIndexOr(Combo1[5], d.Separator - 10);
    Combo1_Click(5);  // as a choice; the code boxes are still empty
    // The stored off value 255 lies outside the range and becomes 9 here, which selects item 0 by
    // the subtraction below.
    if (d.GroupCode < 10 || d.GroupCode > 15) d.GroupCode = 9;
    SelectIndexOr(Combo1[6], d.GroupCode - 9);

    Text2[16]->setText(DtmfCodeText(d.BotCode.Code.Text(), d.BotCode.Len));
    Text2[17]->setText(DtmfCodeText(d.EotCode.Code.Text(), d.EotCode.Len));
    Text2[18]->setText(DtmfCodeText(d.KillCode.Code.Text(), d.KillCode.Len));
    Text2[19]->setText(DtmfCodeText(d.StunCode.Code.Text(), d.StunCode.Len));
    for (int i = 0; i < kCodeMemoryCount; ++i) {
        const DtmfCodeRec& code = d.Codes[static_cast<size_t>(i)];
        Text2[static_cast<size_t>(i)]->setText(DtmfCodeText(code.Code.Text(), code.Len));
    }

    if (d.DecodeResponse < 0 || d.DecodeResponse > 2) d.DecodeResponse = 0;
    SelectIndexOr(Combo1[7], d.DecodeResponse);
    if (d.FirstDigitDelay < 0 || d.FirstDigitDelay > 250) d.FirstDigitDelay = 0;
    SelectIndexOr(Combo1[8], d.FirstDigitDelay);

    // A value that matches no item shows item 0 and stays as it is in the block.
    SelectTextOrFirst(Combo1[9], IntText(d.PreSendDelay * 10));
    // Looked up as text, so the format must give the same string as the list does: 15 gives "1.5".
    SelectTextOrFirst(Combo1[10], FormatNumber(d.ResetTime / 10.0, QStringLiteral("#0.0")));
    SelectTextOrFirst(Combo1[11], IntText(d.PostSendDelay * 10));

    // Values 1 to 4 have no item and, like negative ones, are put back into the block as 0.
    if (d.PauseTime > 4) {
        SelectTextOrFirst(Combo1[12], IntText(d.PauseTime));  // above 75: the off item
    } else {
        SelectIndexOr(Combo1[12], 0);
        d.PauseTime = 0;
    }

    if (d.SideTone == 0 || d.SideTone == 1) {
        Check1->setChecked(d.SideTone == 1);
    } else {
        Check1->setChecked(false);
        d.SideTone = 0;
    }
}

void FrmDTMF::Combo1_Click(int Index) {
    // All twelve lists are connected here, but a choice affects other controls for the separator
    // alone.
    if (Index != 5) return;
    const QString separator = Combo1[5]->currentText();
    const QString ownId = Text3->text();
    for (int i = 0; i < kRewrittenBoxes; ++i) {
        TextBox* box = Text2[static_cast<size_t>(i)];
        box->setText(ReplaceDtmfSeparator(box->text(), separator, ownId));
    }
}

void FrmDTMF::Text2_GotFocus(int Index) {
    if (Index >= 0 && Index < static_cast<int>(Text2.size())) CurDTMFEditID = Index;
}

// Also called directly by FinishOwnIdEdit. A second run straight after the first changes nothing,
// because the codes already carry the padded own ID.
void FrmDTMF::Text3_LostFocus() {
    ownIdEditing_ = false;
    const QString ownId = PadRightWithZeros(Text3->text(), 3);
    Text3->setText(ownId);
    const QString separator = Combo1[5]->currentText();
    for (int i = 0; i < kRewrittenBoxes; ++i) {
        TextBox* box = Text2[static_cast<size_t>(i)];
        box->setText(ReplaceDtmfOwnId(box->text(), separator, ownId));
    }
}

void FrmDTMF::FinishOwnIdEdit() {
    // The flag and the focus are tested separately, so a pending edit is completed if either one
    // shows it.
    if (ownIdEditing_ || Text3->hasFocus()) Text3_LostFocus();
}

void FrmDTMF::CommandOK_Click() {
    const QString kill = TrimFixed(Text2[kKill]->text());
    // Two empty codes may be equal; a real code used for both is refused. The check can come
    // before FinishOwnIdEdit, since that leaves these two boxes alone.
    if (!kill.isEmpty() && kill == TrimFixed(Text2[kStun]->text())) {
        Text2[kKill]->setFocus();
        // Sets the edit index directly, so it does not depend on the focus event arriving before
        // the message box.
        Text2_GotFocus(kKill);
        MsgBox(LangText(3001), MsgButtons::OK);
        return;
    }
    // A pending edit of the own ID takes effect (with its rewriting of the codes) before the
    // store, as leaving the box would.
    FinishOwnIdEdit();
    OKTimer_Timer();
}

// Called directly by CommandOK_Click. It stores straight into CurData without further checks, so
// it relies on the own-ID edit being finished and on the lists having a selection.
void FrmDTMF::OKTimer_Timer() {
    DtmfBlock& d = CurData.SettingsData.Dtmf;
    d.AniMode = static_cast<int16_t>(Combo1[1]->currentIndex());
    d.SendTimeIndex = static_cast<int16_t>(Combo1[2]->currentIndex());
    d.PttIdMode = static_cast<int16_t>(Combo1[3]->currentIndex());
    d.OwnId = PadRightWithZeros(Text3->text(), 3);
    d.Separator = static_cast<int16_t>(Combo1[5]->currentIndex() + 10);
    const int group = Combo1[6]->currentIndex();
    // Item 0 is stored as 255, "A" at index 1 as 10 and "#" at index 6 as 15.
    d.GroupCode = static_cast<int16_t>(group == 0 ? 255 : group + 9);
    d.DecodeResponse = static_cast<int16_t>(Combo1[7]->currentIndex());
    d.FirstDigitDelay = static_cast<int16_t>(Combo1[8]->currentIndex());
    d.PreSendDelay = static_cast<int16_t>(Combo1[9]->currentIndex() + 1);
    d.ResetTime = static_cast<int16_t>(Combo1[10]->currentIndex());
    d.PostSendDelay = static_cast<int16_t>(Combo1[11]->currentIndex() + 1);
    const int pause = Combo1[12]->currentIndex();
    d.PauseTime = static_cast<int16_t>(pause <= 0 ? 0 : Combo1[12]->currentText().toInt());
    d.SideTone = Check1->isChecked() ? 1 : 0;
    StoreCode(d.BotCode, Text2[16]->text());
    StoreCode(d.EotCode, Text2[17]->text());
    StoreCode(d.KillCode, Text2[kKill]->text());
    StoreCode(d.StunCode, Text2[kStun]->text());
    // Kept apart from the own ID and from each other, their lengths as stored.
    QString kill = d.KillCode.Code.Text();
    QString stun = d.StunCode.Code.Text();
    // Must come after the own ID and both codes are stored, as its inputs are read from the block.
    // It works on text copies, so the results are put back into the fields afterwards.
    MakeKillStunCodesDistinct(d.OwnId.Text(), kill, stun);
    SetCodeField(d.KillCode.Code, kill);
    SetCodeField(d.StunCode.Code, stun);
    for (int i = 0; i < kCodeMemoryCount; ++i) {
        StoreCode(d.Codes[static_cast<size_t>(i)], Text2[static_cast<size_t>(i)]->text());
    }
    accept();
}

void FrmDTMF::CommandCancel_Click() { reject(); }

void FrmDTMF::CommandSpecial_Click() {
    // Boxes 18 and 19, kill and stun, do not take a composed call.
    if (CurDTMFEditID >= kKill) return;
    // The dialog reads Text3 and the separator list directly, so a half-typed own ID must be
    // padded first.
    FinishOwnIdEdit();
    // Lives on the stack: it is destroyed before the page and so leaves its parent's child list in
    // time.
    FrmDTMFSpecial special(*this, this);
    RunModal(&special);
}

}  // namespace meridant
