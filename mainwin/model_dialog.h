#pragma once
// The model dialog: shows the model of the configuration and lets the user change its band
// variant. A band change replaces the whole configuration by a new document for the new band
// variant, once the user has confirmed it.
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;

namespace meridant {

class FrmModel : public QDialog {
    Q_OBJECT
public:
    explicit FrmModel(QWidget* parent = nullptr);

    // Controls, by their names in the program: Label1[0] and Combo1[0] the model, Label1[1]
    // and Combo1[1] the band variant.
    QLabel* Label1[2] = {nullptr, nullptr};
    QComboBox* Combo1[2] = {nullptr, nullptr};
    QPushButton* CommandOK = nullptr;
    QPushButton* CommandCancel = nullptr;

    // Run when the dialog is built: captions, lists, then the current band variant.
    void Form_Load();
    void ShowCurrentBand();

    // Takes the chosen model and band variant and closes the dialog.
    void CommandOK_Click();
    // Closes the dialog without changes.
    void CommandCancel_Click();

private:
    void SetCaptions();
    void FillLists();
};

}  // namespace meridant
