#pragma once
// The emergency alarm page: alarm type, the identity sent with the alarm (none, a DTMF code or
// a 5-tone code), the alarm, transmit and receive times, the channel selection and emergency
// channel, the alarm cycle, the receive alarm time, and the lone-worker settings. It edits
// CurData's alarm record through the page's copy AlarmEdit, and CurData's receive alarm time.
// Loading (the constructor) fills every control without showing the page and writes nothing,
// so the printed report can read the controls; only OK writes to CurData.
#include <QDialog>
#include <array>

#include "model/records.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace meridant {

class FrmAlert : public QDialog {
    Q_OBJECT
public:
    explicit FrmAlert(QWidget* parent = nullptr);

    // ---- Controls, by their names in the program ----
    std::array<QComboBox*, 11> Combo1{};
    std::array<QLabel*, 11> Label1{};
    QGroupBox* Frame1 = nullptr;  // lone worker
    QCheckBox* Check1 = nullptr;  // automatic detection
    std::array<QComboBox*, 2> Combo2{};
    std::array<QLabel*, 2> Label2{};
    QPushButton* CommandOK = nullptr;
    QPushButton* CommandCancel = nullptr;

    // The page's copy of the alarm record.
    AlarmRec AlarmEdit;

    // Reaction to a new selection in the alarm-type, identity-type or channel-selection list.
    void Combo1_Click(int Index);
    // Reaction to a change of the automatic detection.
    void Check1_Click();
    void CommandOK_Click();
    void CommandCancel_Click();

private:
    void CreateControls();
    void LoadShowByLanguage();
    void LoadComboList();
    // Rebuilds the identity-code list for the shown identity type and selects the stored code.
    void FillIdCodeList();
    void ShowAlertByData();
};

}  // namespace meridant
