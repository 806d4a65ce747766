#include "link/dialogs/password_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "link/exchange/identification.h"
#include "model/fixed_text.h"
#include "model/language.h"
#include "model/list_helpers.h"
#include "model/program_settings.h"
#include "platform/controls.h"
#include "platform/modal_service.h"

namespace meridant {

FrmPassWord::FrmPassWord(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmPassWord"));
    setFixedSize(Px(4320), Px(1680));

    Label1 = NewCaptionLabel(this, QStringLiteral("Label1"));
    // The password always comes from this box, so the limit never cuts a text set by code.
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setMaxLength(4);
    Text1->setEchoMode(QLineEdit::Password);
    // Each typed character shows as "*", whatever the style's own mask character is.
    Text1->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    Text1->setGeometry(Px(1800), Px(300), Px(1500), Px(315));
    NewOkCancelButtons(this, CommandOK, CommandCancel, OkCancelEnter::kOk,
                       TwipsRect(840, 960, 1215, 375), TwipsRect(2280, 960, 1215, 375));

    connect(CommandOK, &QPushButton::clicked, this, &FrmPassWord::CommandOK_Click);
    connect(CommandCancel, &QPushButton::clicked, this, &FrmPassWord::CommandCancel_Click);

    Form_Load();
}

void FrmPassWord::Form_Load() {
    PasswordEntered = false;
    setWindowTitle(LangText(3100));
    Label1->setText(LangText(3101));
    PlaceLabelBefore(Label1, Text1, 50);
    SetOkCancelCaptions(this);
    Text1->setText(ProgrammingPassword);
    // The box opens with its text selected, so that what is typed replaces the password shown
    // (the box is full at four characters): after a wrong password the right one is typed over.
    Text1->selectAll();
    Text1->setFocus();
}

void FrmPassWord::CommandOK_Click() {
    PasswordEntered = true;
    ProgrammingPassword = TrimFixed(Text1->text());
    accept();
}

void FrmPassWord::CommandCancel_Click() { reject(); }

bool ShowPasswordDialog() {
    FrmPassWord dialog;
    RunModal(&dialog);
    return PasswordEntered;
}

}  // namespace meridant
