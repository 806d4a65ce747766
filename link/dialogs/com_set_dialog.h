#pragma once
// The serial-port dialog: lists the serial ports the system offers, refreshes the list every
// second while it is open, and on OK makes the chosen port the one the radio link opens,
// saving its number in the program settings file.
#include <QDialog>

class QComboBox;
class QLabel;
class QPushButton;
class QTimer;

namespace meridant {

class FrmComSet : public QDialog {
    Q_OBJECT
public:
    explicit FrmComSet(QWidget* parent = nullptr);
    ~FrmComSet() override;

    // The number of the port selected in the list, 0 when nothing is selected.
    int PortID = 0;

    // Controls, by their names in the program.
    QLabel* Label1 = nullptr;
    QComboBox* Combo1 = nullptr;
    QPushButton* CommandOK = nullptr;
    QPushButton* CommandCancel = nullptr;
    QTimer* ReShowComPortTimer = nullptr;  // 1000 ms

    // Captions, the list and its selection; run when the dialog is built.
    void Form_Load();
    // Fills the list again and keeps the selected port when it is still listed.
    void ReShowComPortTimer_Timer();
    // The user picked an entry.
    void Combo1_Click();
    void CommandOK_Click();
    void CommandCancel_Click();

    void done(int result) override;

private:
    // Selects the entry of `port`, or the first entry when it is not listed; sets PortID.
    void SelectPort(int port);
    // PortID := the number kept with the selected entry, 0 when nothing is selected.
    void SelectedPortToPortID();
};

}  // namespace meridant
