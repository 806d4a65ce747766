#pragma once
// The language dialog: lets the user pick the language of the user interface until the
// program ends. The choice is written to no file; the next start follows the system locale.
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace meridant {

class FrmLanguage : public QDialog {
    Q_OBJECT
public:
    explicit FrmLanguage(QWidget* parent = nullptr);

    // Controls, by their names in the program.
    QComboBox* Combo1 = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* CommandOK = nullptr;
    QPushButton* CommandCancel = nullptr;

    // Sets the captions and fills the language list; run when the dialog is built.
    void Form_Load();
    // Takes the chosen language, translates the main window again and closes the dialog.
    void CommandOK_Click();
    // Closes the dialog without changing anything.
    void CommandCancel_Click();
};

}  // namespace meridant
