#pragma once
// The channel dialog: edits every attribute of the channel whose number the main window has
// put into CurChannelNo. Loading it sets its captions and lists and shows the channel (or a
// blank channel when the number has none) without changing the configuration, so the printed
// report can load it hidden and read its controls. OK stores the channel into Channels (or
// deletes it when the receive frequency is taken away); Cancel stores nothing.
#include <QDialog>
#include <array>
#include <cstdint>

#include "model/records.h"
#include "platform/controls.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

namespace meridant {

// The dialog's working copy of the channel it shows.
extern ChannelRec EditChannelRec;

class FrmCHEdit : public QDialog {
    Q_OBJECT
public:
    explicit FrmCHEdit(QWidget* parent = nullptr);
    ~FrmCHEdit() override;

    // ---- Controls, by their names in the program ----------------------------------------
    // Text1(0) receive frequency, Text1(1) transmit offset (hidden), Text1(2..7) the six
    // name characters, Text1(8), Text1(9) no field (hidden), Text1(10) transmit frequency.
    std::array<TextBox*, 11> Text1{};
    TextBox* Text2 = nullptr;  // PTT-ID code (hidden)
    TextBox* Text3 = nullptr;  // custom CTCSS tone, Hz
    // Combo1(0) step, (1) bandwidth, (2) power, (4) optional signalling, (5) decode tone
    // type, (6) scrambler (hidden), (7) DTMF PTT ID, (8) 5-tone PTT ID, (9) squelch mode,
    // (10) encode tone type, (11) every squelch mode (hidden), (12) extra display (hidden),
    // (13) busy lock; (3) and (14) carry no field and are never shown.
    std::array<QComboBox*, 15> Combo1{};
    QComboBox* Combo2 = nullptr;  // offset direction (hidden)
    // Combo3(0)/(1) decode/encode CTCSS tone, Combo3(2)/(3) decode/encode DCS code.
    std::array<QComboBox*, 4> Combo3{};
    // Code lists of the optional signalling: DTMF, 2-tone, 5-tone, MSK.
    std::array<QComboBox*, 4> Combo4{};
    QCheckBox* Check1 = nullptr;         // TX inhibit
    std::array<QCheckBox*, 2> Check2{};  // decode / encode DCS inverted
    QCheckBox* Check3 = nullptr;         // PTT ID on (hidden)
    std::array<QCheckBox*, 2> Check4{};  // reverse, talkaround (in Frame1)
    QCheckBox* Check5 = nullptr;         // compander (hidden)
    QCheckBox* Check6 = nullptr;         // scan skip
    QCheckBox* Check7 = nullptr;         // PTT-ID decode (hidden)
    QGroupBox* Frame1 = nullptr;
    std::array<QLabel*, 4> Label1{};
    std::array<QLabel*, 15> Label2{};
    QLabel* Label3 = nullptr;  // "PTTID Code" (hidden)
    QLabel* Label4 = nullptr;  // custom CTCSS tone
    QPushButton* CommandOK = nullptr;
    QPushButton* CommandCancel = nullptr;

    // ---- Storing ------------------------------------------------------------------------
    // Builds the channel from the controls over the stored channel numbered `rID` and writes
    // it back in its place; "No Find Data!" when no channel has that number.
    void ModifyUFreData(int16_t& rID);
    // Builds the channel from the controls over an empty record numbered `rID` and appends it.
    void AddNewUFreData(int16_t& rID);

    // ---- Event handlers -----------------------------------------------------------------
    void Form_Load();
    void Form_Unload();
    void CommandOK_Click();
    void CommandCancel_Click();
    void Combo1_Click(int Index);
    void Check4_Click(int Index);
    void Text1_Change(int Index);
    void Text1_GotFocus(int Index, Qt::FocusReason reason = Qt::OtherFocusReason);
    void Text1_KeyPress(int Index, int& KeyAscii);
    void Text2_GotFocus(Qt::FocusReason reason = Qt::OtherFocusReason);
    void Text2_KeyPress(int& KeyAscii);
    void Text3_GotFocus(Qt::FocusReason reason = Qt::OtherFocusReason);
    void Text3_KeyPress(int& KeyAscii);
    void Text3_LostFocus();
    // Lists and buttons: Enter moves the focus on.
    void Combo1_KeyPress(int Index, int& KeyAscii);
    void Combo2_KeyPress(int& KeyAscii);
    void Combo3_KeyPress(int Index, int& KeyAscii);
    void Combo4_KeyPress(int Index, int& KeyAscii);
    void CommandOK_KeyPress(int& KeyAscii);
    void CommandCancel_KeyPress(int& KeyAscii);
    // Check boxes: Enter moves the focus on, the box keeps its value.
    void Check1_KeyPress(int& KeyAscii);
    void Check2_KeyPress(int Index, int& KeyAscii);
    void Check3_KeyPress(int& KeyAscii);
    void Check4_KeyPress(int Index, int& KeyAscii);
    void Check5_KeyPress(int& KeyAscii);
    void Check6_KeyPress(int& KeyAscii);

    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildControls();
    void SetEditTextByLanguage();
    void InitEditLists();
    void LoadEditData();
    void ShowEditData();
    void RebuildSquelchModeList();
    void LockChannelControls();
    void UnlockChannelControls();
    void SetChannelControlsEnabled(bool enabled);
    // Turns the controls into a channel record over `rec` (steps shared by both methods).
    void BuildRecordFromControls(ChannelRec& rec);
    // Selects the visible squelch mode `mode` when the list offers it; false when it does not.
    bool SelectSquelchMode(int mode);
    void EnterMovesOn(QWidget* control, int& KeyAscii);

    bool unloaded_ = false;
    // Set by a key handler that moves the focus on once its character is in the box.
    bool tabAfterKey_ = false;
};

// The position in Channels of the channel numbered `number`, -1 when none has it.
int ChannelIndexOf(int number);

}  // namespace meridant
