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
    // The elements of the control arrays, by what they show. Combo1(3) and Combo1(14), with
    // their labels, and Text1(8) and Text1(9) carry no field and are never shown.
    enum Text1Index : int {
        kRxFreqBox = 0,
        kOffsetBox = 1,     // hidden
        kFirstNameBox = 2,  // the six name characters, one per box: 2..7
        kLastNameBox = 7,
        kTxFreqBox = 10,
    };
    enum Label1Index : int { kRxFreqLabel = 0, kOffsetLabel = 1, kNameLabel = 2, kTxFreqLabel = 3 };
    // Combo1 and the labels Label2 beside its lists.
    enum Combo1Index : int {
        kStepList = 0,
        kBandwidthList = 1,
        kPowerList = 2,
        kSignalList = 4,
        kDeToneTypeList = 5,
        kScramblerList = 6,  // hidden
        kDtmfPttIdList = 7,
        kFiveTonePttIdList = 8,
        kSquelchList = 9,  // the modes the tones and the signalling allow
        kEnToneTypeList = 10,
        kAllSquelchList = 11,    // every squelch mode (hidden)
        kExtraDisplayList = 12,  // hidden
        kBusyLockList = 13,
    };
    // Combo3: the tone lists beside the tone types; each DCS list lies over its CTCSS list.
    enum Combo3Index : int { kDeCtcssList = 0, kEnCtcssList = 1, kDeDcsList = 2, kEnDcsList = 3 };
    // Combo4: the code lists of the optional signalling, lying over one another.
    enum Combo4Index : int {
        kDtmfCodeList = 0,
        kTwoToneCodeList = 1,
        kFiveToneCodeList = 2,
        kMskCodeList = 3,
    };
    enum Check2Index : int { kDeInvertedBox = 0, kEnInvertedBox = 1 };  // DCS inverted
    enum Check4Index : int { kReverseBox = 0, kTalkaroundBox = 1 };     // in Frame1

    std::array<TextBox*, 11> Text1{};
    TextBox* Text2 = nullptr;  // PTT-ID code (hidden)
    TextBox* Text3 = nullptr;  // custom CTCSS tone, Hz
    std::array<QComboBox*, 15> Combo1{};
    QComboBox* Combo2 = nullptr;  // offset direction (hidden)
    std::array<QComboBox*, 4> Combo3{};
    std::array<QComboBox*, 4> Combo4{};
    QCheckBox* Check1 = nullptr;  // TX inhibit
    std::array<QCheckBox*, 2> Check2{};
    QCheckBox* Check3 = nullptr;  // PTT ID on (hidden)
    std::array<QCheckBox*, 2> Check4{};
    QCheckBox* Check5 = nullptr;  // compander (hidden)
    QCheckBox* Check6 = nullptr;  // scan skip
    QCheckBox* Check7 = nullptr;  // PTT-ID decode (hidden)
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
