#pragma once
// The special-call dialog: composes a data-message, ANI or PTT-ID code for a row of the 5-tone
// page's code list or for its PTT-ID begin or end code, and writes it into the page's working
// copy and controls. The page's own OK or Cancel decides whether it reaches the configuration.
#include <QDialog>
#include <array>
#include <cstdint>
#include <memory>

#include "platform/controls.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace meridant {

class Frm5Tone;
class ShortIdCheck;

// What the special-call dialog edits: 0 a row of the code list, 1 the PTT-ID begin code,
// 2 the PTT-ID end code. Written by the page's special-call buttons, read by the dialog.
extern int16_t SpecialCallTarget;

class FrmSpecial : public QDialog {
    Q_OBJECT
public:
    // Loads the dialog for `page` and SpecialCallTarget; the page is also its parent.
    explicit FrmSpecial(Frm5Tone* page);
    ~FrmSpecial() override;

    // ---- Controls, by their names in the program ----
    std::array<QLabel*, 2> Label1{};
    std::array<QComboBox*, 2> Combo1{};  // row list, kind list
    QGroupBox* Frame2 = nullptr;         // data message
    std::array<QLabel*, 2> Label2{};
    std::array<TextBox*, 2> Text1{};  // called IDs of the data message and of ANI
    QLabel* Label3 = nullptr;
    TextBox* Text2 = nullptr;     // message
    QGroupBox* Frame4 = nullptr;  // ANI
    QLabel* Label5 = nullptr;
    QComboBox* Combo3 = nullptr;  // separator
    QGroupBox* Frame3 = nullptr;  // a list of numbers that no kind shows
    QLabel* Label4 = nullptr;
    QComboBox* Combo2 = nullptr;
    QPushButton* CommandOK = nullptr;
    QPushButton* CommandCancel = nullptr;

    // ---- Event handlers ----
    void Form_Load();
    void Combo1_Click(int Index);
    void Text1_GotFocus(int Index);
    void Text1_LostFocus(int Index);
    void Text2_GotFocus();
    void CommandOK_Click();
    void CommandCancel_Click();

protected:
    void done(int result) override;

private:
    void CreateControls();
    void FillSpecialLists();
    void ResetSpecialFrames();
    void RefuseShortId();

    Frm5Tone* page_;
    int16_t target_ = 0;
    bool closing_ = false;
    std::array<std::unique_ptr<ShortIdCheck>, 2> idChecks_;
};

}  // namespace meridant
