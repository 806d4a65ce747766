#pragma once
// The 5-tone page: edits the 5-tone block of the working copy SettingsWork (own ID, standard,
// timings, the eight information codes, the PTT-ID begin and end codes and the list of 100
// codes in the grid) and the decode time of CurData. Loading the page (its constructor) fills
// every control from the configuration without showing it, so the printed report can read
// them; OK copies the working copy back, Cancel writes nothing.
#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>

#include "platform/controls.h"
#include "platform/grid_editors.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace meridant {

class FlexGrid;
class ShortIdCheck;

class Frm5Tone : public QDialog {
    Q_OBJECT
public:
    explicit Frm5Tone(QWidget* parent = nullptr);
    ~Frm5Tone() override;

    // ---- Controls, by their names in the program ----
    // Settings: Label1(0) labels Text2, Label1(n) labels Combo1(n); there is no Combo1(0).
    std::array<QLabel*, 13> Label1{};
    TextBox* Text2 = nullptr;  // own ID
    std::array<QComboBox*, 13> Combo1{};
    QCheckBox* Check1 = nullptr;      // side tone
    QPushButton* Command1 = nullptr;  // special call for the current code-list row
    QPushButton* Command4 = nullptr;  // user-defined standard
    QPlainTextEdit* Text1 = nullptr;  // standards panel
    // The code list and its cell editors (children of the grid's viewport).
    FlexGrid* MSHFlexGrid1 = nullptr;
    GridTextBox* Text3 = nullptr;  // code
    QComboBox* Combo2 = nullptr;   // standard
    QComboBox* Combo3 = nullptr;   // duration
    GridTextBox* Text6 = nullptr;  // name
    // PTT-ID begin (0) and end (1) codes.
    std::array<QGroupBox*, 2> Frame1{};
    std::array<QLabel*, 2> Label2{};
    std::array<TextBox*, 2> Text4{};
    std::array<QComboBox*, 2> Combo4{};
    std::array<QComboBox*, 2> Combo5{};
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    // Information codes.
    QGroupBox* Frame2 = nullptr;
    QLabel* Label3 = nullptr;
    QComboBox* Combo6 = nullptr;
    QGroupBox* Frame3 = nullptr;
    std::array<QLabel*, 4> Label4{};
    std::array<QComboBox*, 2> Combo7{};  // function, response
    TextBox* Text5 = nullptr;            // code
    TextBox* Text7 = nullptr;            // name
    QPushButton* CommandOK = nullptr;
    QPushButton* CommandCancel = nullptr;

    // ---- Page state ----
    int16_t CurTone5Row = 0;  // grid row of the open cell editor, 0 for none
    int16_t CurTone5Col = 0;
    int16_t CurInfoCodeID = 0;  // the information code on display, 1..8

    // ---- Routines ----
    // The working copy's 5-tone block (and CurData's decode time) into the controls and grid.
    void ShowFiveToneData();
    // The controls and grid into the working copy's 5-tone block; the decode time straight
    // into CurData.
    void SaveFiveToneData();
    // `rLen` characters of `rStr` from position `rStart` (from 1) with repeat tones expanded.
    QString Mid5ToneNoE(const QString& rStr, int16_t rStart, int16_t rLen) const;
    // Stores the open cell editor of (`row`, `col`) into its entry and cell.
    void CommitGridEditor(int16_t& row, int16_t& col);
    // The information-code panel into code `rID` (1..8), and code Combo6 + 1 into the panel.
    void SaveInfoCode(int16_t rID);
    void ShowInfoCode();
    // The kill, stun and wake rules; shows a message for each problem; true when none.
    bool IsInfoKillStunWakenOK();
    // Rebuilds the standards panel for a standard name.
    void ShowStandardTones(const QString& name);
    // The panel's text exactly as built: 21 lines, each ended by CR LF.
    QString StandardPanelText() const { return panelText_; }

    // ---- Event handlers ----
    void Form_Load();
    void Form_Unload();
    void CommandOK_Click();
    void CommandCancel_Click();
    void Text2_GotFocus();
    void Text2_LostFocus();
    void Text4_LostFocus(int Index);
    void Combo1_Click(int Index);
    void Combo2_Click();
    void Combo2_KeyPress(int& KeyAscii);
    void Combo3_KeyPress(int& KeyAscii);
    void Combo4_Click(int Index);
    void Combo6_Click();
    void Combo7_Click(int Index);
    void Text3_KeyPress(int& KeyAscii);
    void Text6_KeyPress(int& KeyAscii);
    void MSHFlexGrid1_EnterCell();
    void MSHFlexGrid1_Click();
    void MSHFlexGrid1_DblClick();
    void MSHFlexGrid1_Scroll();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();

protected:
    void done(int result) override;
    void showEvent(QShowEvent* event) override;

private:
    void CreateControls();
    void SetCaptions();
    void PlaceLabels();
    void FillFiveToneLists();
    void InitFiveToneGrid();
    void ConnectHandlers();
    void ApplySelfIdToCodes();
    void ShowEntryRow(int row);
    void ShowPttIdCode(int index);
    void HideCellEditors();
    // Moves the grid's current cell to the next row (row 1 after the last), keeping the column.
    int NextRow() const;
    // Text2 was left holding fewer than five characters: the message and the focus back.
    void RefuseShortOwnId();
    // One warning for the PTT-ID begin and end codes that were longer than the radio holds.
    void WarnCutPttIdCodes();
    void OpenSpecialCall(int16_t target);

    bool FormLoaded = false;
    QString PrevOwnId;
    QString panelText_;
    bool closing_ = false;
    std::unique_ptr<ShortIdCheck> ownIdCheck_;
    // The begin (0) and end (1) codes shown cut to what the radio holds, warned of once the
    // page is first shown.
    std::array<bool, 2> pttIdCodeCut_{};
    bool shownOnce_ = false;
};

}  // namespace meridant
