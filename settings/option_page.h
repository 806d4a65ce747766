#pragma once
// The function options page: edits the option record of CurData through the working copy
// OptionEdit, the receiver bytes and switches of the configuration, the priority channel and
// the 12-character power-on text. Loading the page (its constructor) fills every control,
// visible or not, without showing it, so the printed report can read them. OK writes the
// options back and has the main window rebuild its page tree; Cancel writes nothing.
//
// The page serves a family of models: several of its controls are never shown (they sit
// outside the page's area) but are filled all the same, and their settings pass through it.
#include <QDialog>
#include <array>

#include "model/records.h"
#include "platform/controls.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace meridant {

// The working copy of the options page.
extern OptionRec OptionEdit;

class FrmOption : public QDialog {
    Q_OBJECT
public:
    explicit FrmOption(QWidget* parent = nullptr);
    ~FrmOption() override;

    // ---- Controls, by their names in the program ----
    // The lists of Combo1 (and their labels Label1) that rules and the printed report name: the
    // display mode, the two display formats that follow it, and the display-mode variant.
    enum Combo1Index : int {
        kDisplayModeList = 0,
        kDisplayFormat1List = 1,
        kDisplayFormat2List = 2,
        kDisplayModeVariantList = 18,
    };
    std::array<QLabel*, 31> Label1{};
    std::array<QComboBox*, 31> Combo1{};
    QLabel* Label2 = nullptr;          // power-on text
    std::array<TextBox*, 32> Text1{};  // 0..11 the power-on characters; 12..31 unused
    std::array<QCheckBox*, 14> Check1{};
    QCheckBox* Check2 = nullptr;  // power-on password switch: never read or stored
    QLabel* Label3 = nullptr;
    TextBox* Text2 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QPushButton* CommandOK = nullptr;
    QPushButton* CommandCancel = nullptr;

    // ---- Event handlers ----
    void Check1_Click(int Index);
    void Check1_KeyPress(int Index, int& KeyAscii);
    void Combo1_Click(int Index);
    void Combo1_KeyPress(int Index, int& KeyAscii);
    void Text1_GotFocus(int Index);
    void Text1_KeyPress(int Index, int& KeyAscii);
    void Text2_GotFocus();
    void Text2_KeyPress(int& KeyAscii);
    void CommandOK_Click();
    void CommandCancel_Click();

private:
    void Form_Load();
    void CreateControls();
    void SetFocusOrder();
    void ConnectHandlers();
    void LoadShowByLanguage();
    void LoadComboList();
    void ShowOptionByData();
    void FillChannelLists();
    // The focus moves on after a character was typed into power-on box `Index`.
    void Text1_AfterKey(int Index, int KeyAscii);

    bool FormLoaded = false;
};

}  // namespace meridant
