#pragma once
// The channel grid of the main window (grid 0): one row per channel number 1..206, thirteen
// columns, showing every attribute that can be edited in place, and the floating editors that
// edit the channels in place (text boxes for the frequencies and the name, lists for the step,
// bandwidth, power, the two-stage tone lists and the signalling; the ">>" column opens the
// channel dialog), with Ctrl+C, Ctrl+X and Ctrl+V on whole channels.
//
// The controller works on the configuration (Channels, ChannelCount, CurChannelNo ...) and
// needs no main window: it is made with the widget that holds the grid.
#include <QObject>
#include <QString>
#include <QStringList>
#include <array>

#include "model/records.h"

class QComboBox;
class QKeyEvent;
class QWidget;

namespace meridant {

class FlexGrid;
class GridComboBox;
class GridTextBox;
class ListGridsController;

// Grid 0's size and its special columns.
inline constexpr int kChannelGridRows = 207;
inline constexpr int kChannelGridCols = 13;
inline constexpr int kChannelDialogCol = kChannelGridCols - 2;  // ">>"
inline constexpr int kLastEditableCol = kChannelGridCols - 3;   // signalling

// Colours of every grid.
inline constexpr int kHeaderTextRgb[3] = {0, 0, 155};
inline constexpr int kLabelTextRgb[3] = {0, 0, 255};
inline constexpr int kStripeRgb[3] = {250, 250, 240};

// The texts a channel row is drawn from: the look-up lists and the language texts of the
// current language.
struct ChannelDisplayLists {
    QStringList steps;    // the step list, item = StepIndex
    QStringList ctcss;    // item = CTCSS index (51 the custom tone's name)
    QStringList dcs;      // item = DCS code, "023N"
    QString none;         // text 1206
    QString reservedNo;   // text 1202
    QString reservedYes;  // text 1203
    QString powerHigh;    // text 1204
    QString powerLow;     // text 1205
    bool viroviModel = false;
};

// The texts of columns 1..10 of a channel's row (element 0 is column 1). Values outside their
// ranges are shown by the grid's fall-back rules; the record is not changed.
std::array<QString, 10> ChannelRowTexts(const ChannelRec& channel,
                                        const ChannelDisplayLists& lists);

// The "D023N" items of the DCS editor lists: codes 0..511 normal, then 0..511 inverted.
const QStringList& DcsEditorItems();

class ChannelGridController : public QObject {
    Q_OBJECT
public:
    // Builds grid 0 and its editors as children of `parent` (added to its layout when it has
    // one). The grid is empty until InitShowListContent/ShowListByData.
    explicit ChannelGridController(QWidget* parent);
    ~ChannelGridController() override;

    FlexGrid* Grid() const { return grid_; }

    // The look-up lists the cells are drawn from (the main window's hidden ComboCTCSS and
    // ComboDCS, which the printed report reads as well). Until they are given, the controller
    // uses lists of its own, filled as the window fills its lists at load.
    void SetLookupLists(QComboBox* ctcss, QComboBox* dcs);

    // The FM and AM grids, refreshed and prepared together with this grid by ShowListByData
    // and InitShowListContent.
    void AttachListGrids(ListGridsController* lists) { lists_ = lists; }

    // Column alignment and fixed widths, set when the window loads (also done on creation).
    void SetupColumns();
    // The signalling list: cleared, item 0 text 1206, then the model's signalling kinds
    // (LoadShowByModel).
    void SetSignallingList(const QStringList& items);
    // Cell entries are ignored until the window has loaded (true unless set otherwise).
    void SetFormLoaded(bool loaded);
    bool FormLoaded() const { return formLoaded_; }
    bool ListFilling() const { return listFilling_; }

    // --- Public methods of the main window ------------------------------------------------
    // InitShowListContent, ReShowListByData, then the FM and AM lists.
    void ShowListByData();
    // Formats every grid, writes the fixed texts and rebuilds the editor lists.
    void InitShowListContent();
    // Header texts and the item lists of the editors.
    void LoadShowList();
    // Every channel row from Channels (not the window caption).
    void ReShowListByData();
    // Columns 1..10 of the row of channel number `row`.
    void ReShowGrid(int row);
    // Commits the open editor and hides it.
    void SaveOldData();
    // Opens the editor of the current cell (double click, Enter, the Edit channel command).
    void EditCurrentCell() { MSFlexGrid1_DblClick(); }
    // Moves a shown editor over its cell again (after the window was laid out).
    void PlaceEditors();
    // True when one of the editors is shown.
    bool EditorOpen() const;

    // --- Event handlers, as the grid and editors raise them --------------------------------
    void MSFlexGrid1_DblClick();
    void MSFlexGrid1_EnterCell();
    void MSFlexGrid1_Click() { MSFlexGrid1_EnterCell(); }
    // Channel copy, cut and paste; true when the key was used.
    bool MSFlexGrid1_KeyDown(QKeyEvent* event);

    // --- Controls, by their names in the program ------------------------------------------
    GridTextBox* TextFreRx = nullptr;
    GridTextBox* TextFreTx = nullptr;
    GridTextBox* TextName = nullptr;
    GridComboBox* ComboStep = nullptr;
    GridComboBox* ComboWN = nullptr;
    GridComboBox* ComboPower = nullptr;
    GridComboBox* ComboDe_CTC_Type = nullptr;
    GridComboBox* ComboEn_CTC_Type = nullptr;
    GridComboBox* ComboDe_CTCSS = nullptr;
    GridComboBox* ComboEn_CTCSS = nullptr;
    GridComboBox* ComboDe_CDCSS = nullptr;
    GridComboBox* ComboEn_CDCSS = nullptr;
    GridComboBox* ComboOptSig = nullptr;
    QComboBox* Combo1 = nullptr;  // the hidden step list the cells are drawn from

private:
    // One side of the tone columns: decode (column 8) or encode (column 9).
    struct ToneSide {
        GridComboBox* type;
        GridComboBox* ctcss;
        GridComboBox* dcs;
        int column;
        QString typeKey;
        QString ctcssKey;
        QString dcsKey;
    };

    void BuildEditors();
    GridTextBox* MakeTextBox(int maxLength, bool frequency);
    GridComboBox* MakeList();
    ChannelDisplayLists DisplayLists() const;
    void WriteRow(int row, const std::array<QString, 10>& texts);
    void ClearRow(int row);
    void PaintGrid();

    bool CheckRowHasRxFre(int row);
    void OpenTextEditor(GridTextBox* box);
    void OpenList(GridComboBox* list, int index);
    void CommitRxFreq(int n, const QString& text);
    void CheckPastedFreq(int n);

    // Choices and Enter in the lists.
    void SimpleListChoice(GridComboBox* list, int column, int index);
    void ListEnter();
    void ToneTypeChoice(const ToneSide& side, int index);
    void ToneValueChoice(const ToneSide& side, bool dcs, int index);
    void ToneTypeEnter(const ToneSide& side);
    void ToneValueEnter();
    void ShowCodeCombo(const ToneSide& side, int step);

    FlexGrid* grid_ = nullptr;
    ListGridsController* lists_ = nullptr;
    QComboBox* ComboCTCSS = nullptr;
    QComboBox* ComboDCS = nullptr;
    QComboBox* ownCtcss_ = nullptr;
    QComboBox* ownDcs_ = nullptr;
    ToneSide decode_{};
    ToneSide encode_{};

    bool formLoaded_ = true;
    bool listFilling_ = false;
    bool ComboSetting = false;
    // The text a text editor was opened with: it commits only a different text.
    QString openedText_;
};

}  // namespace meridant
