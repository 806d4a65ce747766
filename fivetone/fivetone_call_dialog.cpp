/*
 * Runs the dialog that turns a chosen kind of special call into a 5-tone code for a row of the
 * page's code list or for one of its two PTT-ID boxes. The constructor reads SpecialCallTarget,
 * creates the controls and then loads captions, lists and the stored separator, so the global has
 * to be set beforehand. Choosing a kind swaps the visible panel. OK checks the IDs, has
 * ComposeSpecialCall make the texts and puts them into SettingsWork and the page's grid, or into
 * the page's box.
 */
#include "fivetone/fivetone_call_dialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "fivetone/fivetone_codes.h"
#include "fivetone/fivetone_page.h"
#include "fivetone/short_id_check.h"
#include "model/language.h"
#include "model/list_helpers.h"
#include "model/records.h"
#include "platform/controls.h"
#include "platform/flex_grid.h"
#include "platform/message_box.h"

namespace meridant {

int16_t SpecialCallTarget = 0;

namespace {

constexpr int kLabelGap = 100;
constexpr int kRowHeight = 315;
constexpr int kIdLength = 5;
// The message of a code-list row may fill the 40 digits of a list entry; a PTT-ID begin or
// end code has room for 24 digits in the radio, 8 of them taken by "E1", the ID and "E".
constexpr int kListMessageLength = 16;
constexpr int kPttIdMessageLength = 8;

// A called ID: digits and "A" ("a" raised).
bool IsCalledIdChar(QChar c) { return IsDigitChar(c) || c == u'A' || c == u'a'; }

QComboBox* NewList(QWidget* parent, const QRect& geometry) {
    auto* list = new QComboBox(parent);
    list->setEditable(false);
    list->setMaxVisibleItems(16);
    list->setGeometry(geometry);
    return list;
}

void SetLabel(QLabel* label, const QString& caption, const QWidget* control) {
    label->setText(caption);
    PlaceLabelBefore(label, control, kLabelGap);
}

TextBox* NewCodeBox(QWidget* parent, int maxTyped, bool (*accepts)(QChar), const QRect& geometry) {
    auto* box = new TextBox(parent, maxTyped, TextBox::AcceptingRaised(accepts));
    box->SetClipboardKeysSwallowed(true);
    box->setGeometry(geometry);
    return box;
}

}  // namespace

// target_ is copied ahead of the body because CreateControls sizes the message box by it and
// Form_Load picks the row label by it. A later change of SpecialCallTarget does not reach a dialog
// already built.
FrmSpecial::FrmSpecial(Frm5Tone* page) : QDialog(page), page_(page), target_(SpecialCallTarget) {
    setObjectName(QStringLiteral("FrmSpecial"));
    CreateControls();
    Form_Load();
}

FrmSpecial::~FrmSpecial() { DetachPageControls(this); }

void FrmSpecial::CreateControls() {
    setFixedSize(Px(5600), Px(3250));
    for (int i = 0; i < 2; ++i) {
        Label1[static_cast<size_t>(i)] = NewCaptionLabel(this, QStringLiteral("Label1_%1").arg(i));
        Combo1[static_cast<size_t>(i)] =
            NewList(this, TwipsRect(2100, 200 + i * 420, 1200 + i * 600, kRowHeight));
    }
    Combo1[0]->setObjectName(QStringLiteral("Combo1_0"));
    Combo1[1]->setObjectName(QStringLiteral("Combo1_1"));
    // The three group boxes share this rectangle, so at most one may be visible at a time;
    // ResetSpecialFrames hides them all before Combo1_Click shows one.
    const QRect panel = TwipsRect(150, 1050, 5300, 1350);

    Frame2 = new QGroupBox(this);
    Frame2->setGeometry(panel);
    Label2[0] = NewCaptionLabel(Frame2, QStringLiteral("Label2_0"));
    Text1[0] =
        NewCodeBox(Frame2, kIdLength, IsCalledIdChar, TwipsRect(1900, 330, 1400, kRowHeight));
    Label3 = NewCaptionLabel(Frame2, QStringLiteral("Label3"));
    // Each message character becomes two hexadecimal digits after the 8 leading ones: 8 + 2 x 16 =
    // 40 for a list row, 8 + 2 x 8 = 24 for a begin or end code.
    const int messageLength = target_ == 0 ? kListMessageLength : kPttIdMessageLength;
    Text2 = NewCodeBox(Frame2, messageLength, IsLetterOrDigitChar,
                       TwipsRect(1900, 780, 3100, kRowHeight));

    Frame4 = new QGroupBox(this);
    Frame4->setGeometry(panel);
    Label5 = NewCaptionLabel(Frame4, QStringLiteral("Label5"));
    Combo3 = NewList(Frame4, TwipsRect(1900, 330, 1400, kRowHeight));
    Label2[1] = NewCaptionLabel(Frame4, QStringLiteral("Label2_1"));
    Text1[1] =
        NewCodeBox(Frame4, kIdLength, IsCalledIdChar, TwipsRect(1900, 780, 1400, kRowHeight));

    Frame3 = new QGroupBox(this);
    Frame3->setGeometry(panel);
    Label4 = NewCaptionLabel(Frame3, QStringLiteral("Label4"));
    Combo2 = NewList(Frame3, TwipsRect(1900, 330, 1400, kRowHeight));

    NewOkCancelButtons(this, CommandOK, CommandCancel, OkCancelEnter::kNeither,
                       TwipsRect(2050, 2600, 1600, 375), TwipsRect(3800, 2600, 1600, 375));
    ClearDefaultButtons(this);

    for (int i = 0; i < 2; ++i) {
        TextBox* box = Text1[static_cast<size_t>(i)];
        box->EnterHandler = [this] { focusNextChild(); };
        box->GotFocus = [this, i] { Text1_GotFocus(i); };
        idChecks_[static_cast<size_t>(i)] = std::make_unique<ShortIdCheck>(
            this, box, kIdLength, CommandOK, CommandCancel, closing_);
        box->LostFocus = [this, i] {
            idChecks_[static_cast<size_t>(i)]->BoxLeft([this] { RefuseShortId(); });
        };
    }
    Text2->EnterHandler = [this] { focusNextChild(); };
    Text2->GotFocus = [this] { Text2_GotFocus(); };
    // Qt sends activated for a choice by the user and not for setCurrentIndex, which is why
    // Form_Load calls Combo1_Click itself.
    connect(Combo1[1], &QComboBox::activated, this, [this] { Combo1_Click(1); });
    connect(CommandOK, &QPushButton::clicked, this, [this] { CommandOK_Click(); });
    connect(CommandCancel, &QPushButton::clicked, this, [this] { CommandCancel_Click(); });
}

void FrmSpecial::Form_Load() {
    // 1. Captions, each label right-aligned beside its control.
    setWindowTitle(OptionText(60062));
    SetLabel(Label1[0], OptionText(60063), Combo1[0]);
    SetLabel(Label1[1], OptionText(60064), Combo1[1]);
    Combo1[1]->clear();
    // The item order has to match the values of SpecialCallKind, because CommandOK_Click casts the
    // index straight to that type.
    Combo1[1]->addItems({OptionText(60073), QStringLiteral("ANI"), QStringLiteral("PTTID")});
    Frame2->setTitle(OptionText(60073));
    CommandOK->setText(OptionText(60024));
    CommandCancel->setText(OptionText(60025));
    SetLabel(Label2[0], OptionText(60076), Text1[0]);
    SetLabel(Label2[1], OptionText(60076), Text1[1]);
    SetLabel(Label5, OptionText(60313), Combo3);
    SetLabel(Label3, OptionText(60077), Text2);
    SetLabel(Label4, OptionText(60078), Combo2);
    Text1[0]->setText(QStringLiteral("12345"));
    Text1[1]->setText(QStringLiteral("12345"));
    // 2. The begin or end code has no row.
    if (target_ == 1 || target_ == 2) {
        SetLabel(Label1[0], OptionText(target_ == 1 ? 60302 : 60303), Combo1[0]);
        Combo1[0]->hide();
    }
    // 3. Separators: none, then the digits A to F.
    Combo3->clear();
    // An item's index plus 9 is the separator's stored value: A is item 1 and value 10, F is item
    // 6 and value 15. Item 0 means no separator and is stored as 0.
    Combo3->addItem(OptionText(60318));
    for (const char* digit : {"A", "B", "C", "D", "E", "F"})
        Combo3->addItem(QString::fromLatin1(digit));
    // 4, 5, 6.
    FillSpecialLists();
    ResetSpecialFrames();
    Combo1[1]->setCurrentIndex(0);
    Combo1_Click(1);
}

void FrmSpecial::FillSpecialLists() {
    Combo1[0]->clear();
    Combo2->clear();
    for (int n = 0; n < kFiveToneEntryCount; ++n) {
        Combo1[0]->addItem(QString::number(n));
        Combo2->addItem(QString::number(n));
    }
    const int row = page_->MSHFlexGrid1->Row();
    // The list counts from 0 and the grid's entries from row 1: grid row 3 selects item 2, and OK
    // turns that back into grid row 3. A row below 1 falls back to the first entry.
    Combo1[0]->setCurrentIndex(row < 1 ? 0 : row - 1);
    Combo2->setCurrentIndex(0);
}

void FrmSpecial::ResetSpecialFrames() {
    Frame2->hide();
    Frame3->hide();
    Frame4->hide();
    const int separator = SettingsWork.FiveTone.Separator;
    // A stored 12 selects item 3, the letter C; a value outside 10 to 15 shows as none.
    // Combo1_Click comes through here too, so a separator picked but not yet stored by OK is
    // dropped when a kind is chosen.
    Combo3->setCurrentIndex(separator >= 10 && separator <= 15 ? separator - 9 : 0);
}

void FrmSpecial::Combo1_Click(int Index) {
    if (Index != 1) return;
    ResetSpecialFrames();
    switch (Combo1[1]->currentIndex()) {
        case 0:
            Frame2->show();
            break;
        case 1:
            Frame4->setTitle(Combo1[1]->currentText());
            Frame4->show();
            break;
        // PTT-ID needs neither a called ID nor a message, so no panel is shown.
        default:
            break;
    }
}

void FrmSpecial::Text1_GotFocus(int Index) {
    if (Index >= 0 && Index < 2) Text1[static_cast<size_t>(Index)]->selectAll();
}

void FrmSpecial::Text2_GotFocus() { Text2->selectAll(); }

void FrmSpecial::Text1_LostFocus(int Index) {
    if (Index < 0 || Index > 1) return;
    if (Text1[static_cast<size_t>(Index)]->text().size() < kIdLength) RefuseShortId();
}

void FrmSpecial::RefuseShortId() { MsgBox(MsgText(QStringLiteral("900C"))); }

void FrmSpecial::CommandOK_Click() {
    FiveToneBlock& f = SettingsWork.FiveTone;
    const int r = std::max(Combo1[0]->currentIndex(), 0);
    // The separator is stored whatever follows.
    const int separatorIndex = std::max(Combo3->currentIndex(), 0);
    f.Separator = static_cast<int16_t>(separatorIndex >= 1 ? separatorIndex + 9 : 0);

    const auto kind = static_cast<SpecialCallKind>(std::clamp(Combo1[1]->currentIndex(), 0, 2));
    const QString own = page_->Text2->text();
    const QString separator =
        separatorIndex > 0 ? QString(QChar(u'A' + separatorIndex - 1)) : QString();
    QString id;
    if (kind == SpecialCallKind::DataMessage) id = Text1[0]->text();
    if (kind == SpecialCallKind::Ani) id = Text1[1]->text();
    // For PTT-ID the id is still empty here, hence the exception.
    if (kind != SpecialCallKind::PttId && id.size() < kIdLength) {
        RefuseShortId();
        return;
    }
    // A begin or end code carries the own ID itself, so it needs the whole own ID now.
    if (target_ != 0 && kind != SpecialCallKind::DataMessage && own.size() != kIdLength) {
        RefuseShortId();
        return;
    }

    const SpecialCallCodes codes =
        ComposeSpecialCall(kind, id, separator, Text2->text(), own, OptionText(60084));
    if (target_ == 0) {
        FlexGrid* grid = page_->MSHFlexGrid1;
        // Index of column 1 in grid row r + 1, counted as row x columns + column: with 5 columns
        // and r = 2 it is 5 x 3 + 1 = 16. Column 1 takes the name of the kind and column 2, at
        // cell + 1, the code text.
        const int cell = grid->Cols() * (r + 1) + 1;
        grid->SetTextArray(cell + 1, codes.codeCell);
        FiveToneEntry& e = SettingsWork.FiveTone.Entries[static_cast<size_t>(r)];
        e.CodeLen = static_cast<uint8_t>(codes.entryCodeLen);
        e.Code = codes.entryCode;
        e.Empty = 0;
        grid->SetTextArray(cell, Combo1[1]->currentText());
    } else if (target_ == 1 || target_ == 2) {
        // Target 1 writes Text4[0] and target 2 Text4[1]. The code goes into the box alone; on
        // this path SettingsWork receives nothing but the separator.
        page_->Text4[static_cast<size_t>(target_ - 1)]->setText(codes.boxText);
    }
    accept();
}

void FrmSpecial::CommandCancel_Click() { reject(); }

// accept and reject both end here, so closing_ is already true when the base class hides the
// dialog and focus leaves its controls.
void FrmSpecial::done(int result) {
    closing_ = true;
    QDialog::done(result);
}

}  // namespace meridant
