#pragma once
// The main window's side of its grids: it builds the channel grid and the FM and AM grids in
// their places in the window and passes the window's public grid methods on to them. Grid 1,
// which is never shown, keeps an empty place.
#include <QStringList>
#include <array>
#include <memory>

class QWidget;

namespace meridant {

class frmMain;
class ChannelGridController;
class ListGridsController;

class GridHost {
public:
    GridHost(frmMain* window, const std::array<QWidget*, 4>& places);
    ~GridHost();
    GridHost(const GridHost&) = delete;
    GridHost& operator=(const GridHost&) = delete;

    // Column alignment and the fixed column widths, set once when the window loads.
    void SetupColumns();
    // Width of the last column of grid 0 or 1, pixels.
    void SetLastColumnWidth(int gridIndex, int pixels);
    // Moves a shown cell editor over its grid's current cell.
    void PlaceEditors();
    // Suppresses, and gives back, the context menus of the FM editors.
    void HookEditors();
    void UnhookEditors();
    // The channel grid's signalling list: item 0 "none", then the model's signalling kinds.
    void SetSignallingList(const QStringList& items);

    void InitShowListContent();
    void LoadShowList();
    void ReShowListByData();
    void ReShowRadioListByData();
    void ReShowAMListByData();
    void ReShowGrid(int row, int channelNo);
    void SaveOldData();
    void SaveOldGridData(int gridIndex);
    void CloseListEditors();
    void ShowGridType(int gridIndex);
    // The channel grid's double-click action on its current cell.
    void EditCurrentCell();
    // Cell entries are ignored until the window has loaded.
    void SetFormLoaded(bool loaded);

    ChannelGridController* Channels() const { return channels_.get(); }
    ListGridsController* Lists() const { return lists_.get(); }

private:
    frmMain* window_;
    std::array<QWidget*, 4> places_;
    std::unique_ptr<ChannelGridController> channels_;
    std::unique_ptr<ListGridsController> lists_;
    // The width the layout last gave the channel grid's last column, pixels (-1: none yet).
    int lastColumnPixels_ = -1;
};

}  // namespace meridant
