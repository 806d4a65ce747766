/*
 * Builds one DTMF code from its parts and puts it into a code box of the page that opened the
 * dialog. The separator and own ID are read from that page's controls at the moment OK is pressed,
 * so the page must outlive the dialog and have its own ID already padded. The result stays text in
 * the box until the page itself is confirmed.
 */
#include "signalling/dtmf_call_dialog.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "model/language.h"
#include "model/list_helpers.h"
#include "model/window_translation.h"
#include "signalling/dtmf_page.h"

namespace meridant {

namespace {

// Pads on the right: "7" becomes "700" and an empty text "000".
QString CalledCode(QString text) {
    while (text.size() < 3) text.append(QLatin1Char('0'));
    return text;
}

}  // namespace

FrmDTMFSpecial::FrmDTMFSpecial(FrmDTMF& page, QWidget* parent) : QDialog(parent), page_(page) {
    setObjectName(QStringLiteral("FrmDTMFSpecial"));

    Label1 = NewCaptionLabel(this, QStringLiteral("Label1"));
    Combo1[0] = new QComboBox(this);
    Combo1[0]->setObjectName(QStringLiteral("Combo1_0"));
    Combo1[0]->setGeometry(Px(2040), Px(240), Px(1800), Px(315));
    Combo1[0]->addItem(QStringLiteral("ANI"));
    EnterMovesFocus(Combo1[0]);

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(Px(120), Px(720), Px(3960), Px(780));
    Label2 = NewCaptionLabel(Frame1, QStringLiteral("Label2"));
    Text1 = new TextBox(Frame1, 3, TextBox::Accepting(IsDigitChar));
    SetCodeBoxHabits(Text1);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setGeometry(Px(1920), Px(300), Px(1000), Px(300));
    Text1->setText(QStringLiteral("000"));
    Text1->LostFocus = [this] { Text1_LostFocus(); };

    NewOkCancelButtons(this, CommandOK, CommandCancel, OkCancelEnter::kNeither,
                       TwipsRect(1320, 1680, 1215, 375), TwipsRect(2760, 1680, 1215, 375));
    setFixedSize(Px(4200), Px(2280));

    // The activated signal follows a user's choice and not setCurrentIndex, so the constructor
    // sets the index and shows the frame itself.
    connect(Combo1[0], &QComboBox::activated, this, [this](int) { Combo1_Click(0); });
    connect(CommandOK, &QPushButton::clicked, this, &FrmDTMFSpecial::CommandOK_Click);
    connect(CommandCancel, &QPushButton::clicked, this, &FrmDTMFSpecial::CommandCancel_Click);

    // Form_Load.
    TranslateForm(this);  // the language's font
    setWindowTitle(QStringLiteral("DTMF Special Call"));
    Label1->setText(OptionText(QStringLiteral("60064")));
    PlaceLabelBefore(Label1, Combo1[0], 100);
    Label2->setText(OptionText(QStringLiteral("60076")));
    PlaceLabelBefore(Label2, Text1, 100);
    Combo1[0]->setCurrentIndex(0);
    Frame1->setVisible(true);
    SetOkCancelCaptions(this);
}

FrmDTMFSpecial::~FrmDTMFSpecial() { DetachPageControls(this); }

void FrmDTMFSpecial::Combo1_Click(int Index) {
    if (Index == 0 && Combo1[0]->currentIndex() == 0) Frame1->setVisible(true);
}

void FrmDTMFSpecial::Text1_LostFocus() { Text1->setText(CalledCode(Text1->text())); }

void FrmDTMFSpecial::CommandOK_Click() {
    if (Combo1[0]->currentIndex() == 0) {
        // The page keeps this index when its boxes lose focus, so it still names the target while
        // the dialog is open.
        const int target = page_.CurDTMFEditID;
        if (target >= 0 && target < static_cast<int>(page_.Text2.size())) {
            // 123, "*" and 456 give "123*456", the seven-symbol shape the page recognises when it
            // rewrites codes. The called code is padded again, so this does not depend on the box
            // having lost focus.
            page_.Text2[static_cast<size_t>(target)]->setText(
                CalledCode(Text1->text()) + page_.Combo1[5]->currentText() + page_.Text3->text());
        }
    }
    accept();
}

void FrmDTMFSpecial::CommandCancel_Click() { reject(); }

}  // namespace meridant
