#pragma once
// The FM broadcast list (grid 2) and the AM list (grid 3) of the main window, shown and edited
// in place: whenever a cell of one of these grids becomes the current cell, a text box is
// placed over it, takes the cell's frequency and the focus, and the frequency typed there is
// checked, corrected where needed and written into the list when the editor moves on to another
// cell or the grid is switched. Also the switch between the visible grids.
#include <QObject>
#include <QString>

class QWidget;

namespace meridant {

class ChannelGridController;
class FlexGrid;
class GridTextBox;

inline constexpr int kFmGridRows = 102;  // header, entries 0..99, the VFO
inline constexpr int kAmGridRows = 101;  // header, entries 0..99
inline constexpr int kListGridCols = 2;

// A grid cell; (0, 0) is none.
struct GridCell {
    int row = 0;
    int col = 0;
    bool operator==(const GridCell&) const = default;
};

class ListGridsController : public QObject {
    Q_OBJECT
public:
    // Builds the FM grid in `fmParent` and the AM grid in `amParent` (added to their layouts
    // when they have one). With `channels`, the channel grid takes part in ShowGridType and
    // in its ShowListByData/InitShowListContent, which then also prepare these grids.
    ListGridsController(QWidget* fmParent, QWidget* amParent,
                        ChannelGridController* channels = nullptr);
    ~ListGridsController() override;

    FlexGrid* FmGrid() const { return fmGrid_; }
    FlexGrid* AmGrid() const { return amGrid_; }

    void SetupColumns();
    void SetFormLoaded(bool loaded) { formLoaded_ = loaded; }
    // The context menu of the FM editor is suppressed while the window is open.
    void HookEditors();
    void UnhookEditors();

    // Clears and colours grids 2 and 3, writes their headers and row labels; the FM editor is
    // hidden. Part of the window's InitShowListContent.
    void InitShowListContent();
    // Column 1 of the FM grid from FmRadioChannels, of the AM grid from AmChannelFreqs.
    void ReShowRadioListByData();
    void ReShowAMListByData();
    // Writes the FM (2) or AM (3) editor's text into its list; any other index does nothing.
    void SaveOldGridData(int index);
    // Commits both list editors and closes them, so that no typed value stays behind.
    void CloseEditors();
    // Commits every open grid editor and shows grid `type` (0 channels, 2 FM, 3 AM); any
    // other value commits and hides the editors and leaves the visible grid.
    void ShowGridType(int type);
    // The grid shown: 0, 2 or 3.
    int ShownGrid() const { return shownGrid_; }
    // Moves a shown editor over its cell again (after the window was laid out).
    void PlaceEditors();

    // Cell entry in grid 2 or 3 (also run for a click).
    void MSFlexGrid1_EnterCell(int index);

    GridTextBox* Text2 = nullptr;  // FM editor
    GridTextBox* Text3 = nullptr;  // AM editor

    // The cell entered last and the cell under the editor, per grid.
    int RadioGridRow = 0;
    int RadioGridCol = 0;
    GridCell RadioEditCell;
    int AmGridRow = 0;
    int AmGridCol = 0;
    GridCell AmEditCell;

private:
    void SaveFmEntry();
    void SaveAmEntry();
    void MoveToNextRow(int index);
    void PaintGrid(FlexGrid* grid);

    ChannelGridController* channels_;
    FlexGrid* fmGrid_ = nullptr;
    FlexGrid* amGrid_ = nullptr;
    bool formLoaded_ = true;
    bool listFilling_ = false;
    int shownGrid_ = 0;
    // The texts the editors were placed with: an editor writes only a different text.
    QString fmOpenedText_;
    QString amOpenedText_;
};

}  // namespace meridant
