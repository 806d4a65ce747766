#pragma once
// The password dialog: the user types the radio's programming password (at most four
// characters, shown as "*"). It is opened by the link when the radio's password differs from
// the one typed, and from the Program menu so that the password can be typed before a
// transfer. The typed password is kept in ProgrammingPassword for the rest of the run.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace meridant {

class FrmPassWord : public QDialog {
    Q_OBJECT
public:
    explicit FrmPassWord(QWidget* parent = nullptr);

    // Controls, by their names in the program.
    QLabel* Label1 = nullptr;
    QLineEdit* Text1 = nullptr;
    QPushButton* CommandOK = nullptr;
    QPushButton* CommandCancel = nullptr;

    // Clears PasswordEntered, sets the captions and shows the password typed so far.
    void Form_Load();
    // PasswordEntered := True; ProgrammingPassword := the typed text without trailing blanks.
    void CommandOK_Click();
    // Closes the dialog; PasswordEntered stays False.
    void CommandCancel_Click();
};

// Shows the password dialog modally (through RunModal) and returns whether it was closed
// with OK.
bool ShowPasswordDialog();

}  // namespace meridant
