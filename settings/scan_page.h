#pragma once
// The scan page: scan mode, priority mode and the two priority channels, the revert channel,
// the scan-back times, the receive and transmit resume delays and the scan entry tone; the
// scan type and wait time pass through it unseen. It edits CurData's scan record through the
// page's copy ScanEdit. Loading ends by writing the copy, with the repairs loading made, back
// into CurData; OK stores the user's choices; Cancel writes nothing further.
#include <QDialog>
#include <array>

#include "model/records.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace meridant {

class FrmScan : public QDialog {
    Q_OBJECT
public:
    explicit FrmScan(QWidget* parent = nullptr);

    // ---- Controls, by their names in the program ----
    std::array<QComboBox*, 13> Combo1{};
    std::array<QLabel*, 13> Label1{};
    QCheckBox* Check1 = nullptr;  // scan entry tone
    QComboBox* Combo2 = nullptr;  // the eight revert choices; never shown
    QPushButton* CommandOK = nullptr;
    QPushButton* CommandCancel = nullptr;

    // The page's copy of the scan record.
    ScanRec ScanEdit;

    // Refills the revert list from the revert choices the shown priority mode offers and
    // enables the priority-channel lists that mode uses.
    void InitRevertList();

    // Reaction to a new selection in the scan-mode, priority-mode or revert list.
    void Combo1_Click(int Index);
    void CommandOK_Click();
    void CommandCancel_Click();

private:
    void CreateControls();
    void LoadShowByLanguage();
    void LoadComboList();
    void UpdateScanEnabled();
    void ShowScanByData();
    // The position in Combo2 of the revert list's shown choice; 0 when none is shown.
    int ShownRevertChoice() const;
};

}  // namespace meridant
