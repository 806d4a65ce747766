#pragma once
// The DTMF special-call dialog of the DTMF page: composes a call code from a three-digit
// called code, the page's current separator and own ID, and writes it into the page's code box
// that last had the focus. It stores nothing in the configuration itself.
#include <QDialog>
#include <array>

#include "platform/controls.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace meridant {
class FrmDTMF;

class FrmDTMFSpecial : public QDialog {
    Q_OBJECT
public:
    // Loads the dialog for the loaded page `page` (Form_Load).
    explicit FrmDTMFSpecial(FrmDTMF& page, QWidget* parent = nullptr);
    ~FrmDTMFSpecial() override;

    QLabel* Label1 = nullptr;
    std::array<QComboBox*, 1> Combo1{};  // call type: "ANI"
    QGroupBox* Frame1 = nullptr;
    QLabel* Label2 = nullptr;
    TextBox* Text1 = nullptr;  // called code
    QPushButton* CommandOK = nullptr;
    QPushButton* CommandCancel = nullptr;

    void Combo1_Click(int Index);
    void Text1_LostFocus();
    void CommandOK_Click();
    void CommandCancel_Click();

private:
    FrmDTMF& page_;
};

}  // namespace meridant
