#pragma once
// The 2-tone page: the 2-tone settings (tab 1: tones A to D, the tone sequence that takes tone
// 1 and tone 2 from them, the decode response; tab 0: four timings, a 0.0..25.0 s time and the
// side tone) and the 32-entry 2-tone code list in the grid of tab 0 with its two in-cell
// editors. The page works on SettingsWork, filled from CurData when it loads; OK copies the
// whole settings block back and re-points the channels' 2-tone references. The printed report
// loads the page without showing it and reads its captions, control texts and grid cells.
#include <QDialog>
#include <array>

#include "platform/controls.h"
#include "platform/grid_editors.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace meridant {
class FlexGrid;

class Frm2Tone : public QDialog {
    Q_OBJECT
public:
    // Loads the page (Form_Load).
    explicit Frm2Tone(QWidget* parent = nullptr);
    ~Frm2Tone() override;

    QTabWidget* SSTab1 = nullptr;
    // Tab 0 (encode).
    std::array<QLabel*, 5> Label1{};
    std::array<QComboBox*, 5> Combo1{};
    QCheckBox* Check1 = nullptr;
    FlexGrid* MSHFlexGrid1 = nullptr;
    GridTextBox* Text1 = nullptr;  // frequency editor of the grid (columns 1 and 2)
    GridTextBox* Text3 = nullptr;  // name editor of the grid (column 3)
    // Tab 1 (decode).
    std::array<QLabel*, 2> Label2{};
    std::array<QComboBox*, 2> Combo2{};
    std::array<QLabel*, 4> Label3{};
    std::array<TextBox*, 4> Text2{};  // tones A..D in Hz
    QPushButton* CommandOK = nullptr;
    QPushButton* CommandCancel = nullptr;

    // False while the page loads; the grid's handlers do nothing until it is set.
    bool FormLoaded = false;
    // The grid cell whose editor is open; 0 until a cell has been entered.
    int CurTone2Row = 0;
    int CurTone2Col = 0;

    // Handlers.
    void Combo2_Click(int Index);
    void Text2_LostFocus(int Index);
    void SSTab1_Click();
    void CommandOK_Click();
    void CommandCancel_Click();
    void MSHFlexGrid1_EnterCell();
    void MSHFlexGrid1_Click();
    void MSHFlexGrid1_Scroll();
    // Enter (13) in the frequency and in the name editor; their other keys follow the
    // editors' character rules.
    void Text1_KeyPress(int KeyAscii);
    void Text3_KeyPress(int KeyAscii);

    // Commits the editor of grid cell (row, column) into the cell and into entry row - 1.
    void SaveTwoToneCell(int row, int col);

private:
    void FillTwoToneLists();
    void InitTwoToneGrid();
    void ShowTwoToneData();
    void ShowTwoToneList();
    void EnableSequenceBoxes(int sequence);
    void ClampTwoToneBox(TextBox* box);
    void SaveTwoToneSettings();
};

}  // namespace meridant
