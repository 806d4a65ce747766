#pragma once
// The programmable keys page: the short-press and long-press functions of the front keys A, B,
// C, D and the side keys PF1 and PF2, the power-on functions of PTT, PF1, PF2 and Alarm, and
// the long-press time. It edits CurData's key record through the page's copy KeyEdit: OK copies
// it back, Cancel drops it.
#include <QDialog>
#include <array>
#include <cstdint>

#include "model/records.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace meridant {

class FrmKey : public QDialog {
    Q_OBJECT
public:
    explicit FrmKey(QWidget* parent = nullptr);

    // ---- Controls, by their names in the program ----
    QComboBox* Combo2 = nullptr;  // the 26 function names; never shown
    std::array<QComboBox*, 17> Combo1{};
    std::array<QLabel*, 17> Label1{};
    std::array<QGroupBox*, 2> Frame1{};  // "A", "PTT"
    QGroupBox* Frame2 = nullptr;         // "B"
    QGroupBox* Frame3 = nullptr;         // "C"
    QGroupBox* Frame4 = nullptr;         // "D"
    QGroupBox* Frame5 = nullptr;         // "PF1"
    QGroupBox* Frame6 = nullptr;         // "PF2"
    QLabel* Image1 = nullptr;            // picture of the radio with its keys marked
    QPushButton* CommandOK = nullptr;
    QPushButton* CommandCancel = nullptr;

    // The page's copy of the key record.
    KeyRec KeyEdit;

    // The function code of the key list's shown function: the master list selects the same
    // function and its position is the code.
    int16_t GetKeyFunctionIndex(QComboBox* master, QComboBox* keyList);

    void CommandOK_Click();
    void CommandCancel_Click();

private:
    void CreateControls();
    void LoadShowByLanguage();
    void LoadComboList();
    void ShowKeyByData();
};

}  // namespace meridant
