/*
 * Asks for the programming password in a modal dialog. ShowPasswordDialog builds the form, whose
 * constructor clears the shared PasswordEntered flag and fills the box from ProgrammingPassword;
 * OK sets the flag and stores the text, and the caller gets the flag back.
 */
#include "link/password_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "link/identification.h"
#include "model/fixed_text.h"
#include "model/language.h"
#include "model/list_helpers.h"
#include "model/program_settings.h"
#include "platform/modal_service.h"

namespace meridant {

namespace {

constexpr int kTwipsPerPixel = 15;
// Integer division drops the remainder: 4320 twips give 288 pixels, and 50 give 3.
int Px(int twips) { return twips / kTwipsPerPixel; }

}  // namespace

FrmPassWord::FrmPassWord(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmPassWord"));
    setFixedSize(Px(4320), Px(1680));

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Text1 = new QLineEdit(this);
    Text1->setObjectName(QStringLiteral("Text1"));
    Text1->setMaxLength(4);
    Text1->setEchoMode(QLineEdit::Password);
    Text1->setGeometry(Px(1800), Px(300), Px(1500), Px(315));
    CommandOK = new QPushButton(this);
    CommandOK->setObjectName(QStringLiteral("CommandOK"));
    CommandOK->setDefault(true);
    CommandOK->setGeometry(Px(840), Px(960), Px(1215), Px(375));
    CommandCancel = new QPushButton(this);
    CommandCancel->setObjectName(QStringLiteral("CommandCancel"));
    CommandCancel->setGeometry(Px(2280), Px(960), Px(1215), Px(375));

    connect(CommandOK, &QPushButton::clicked, this, &FrmPassWord::CommandOK_Click);
    connect(CommandCancel, &QPushButton::clicked, this, &FrmPassWord::CommandCancel_Click);

    // Runs last because it measures the label against Text1's geometry and fills both.
    Form_Load();
}

void FrmPassWord::Form_Load() {
    // Without this reset, cancelling after an earlier OK would still return true.
    PasswordEntered = false;
    setWindowTitle(LangText(3100));
    Label1->setText(LangText(3101));
    // The label ends 50 twips left of the box.
    const int width = Label1->sizeHint().width();
    Label1->setGeometry(Text1->x() - width - Px(50), Text1->y(), width, Text1->height());
    SetOkCancelCaptions(this);
    Text1->setText(ProgrammingPassword);
}

void FrmPassWord::CommandOK_Click() {
    PasswordEntered = true;
    // No length check is made here, so an empty box also counts as entered.
    ProgrammingPassword = TrimFixed(Text1->text());
    accept();
}

// Leaves PasswordEntered false and the stored password unchanged.
void FrmPassWord::CommandCancel_Click() { reject(); }

bool ShowPasswordDialog() {
    FrmPassWord dialog;
    RunModal(&dialog);
    return PasswordEntered;
}

}  // namespace meridant
