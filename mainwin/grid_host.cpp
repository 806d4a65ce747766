#include "mainwin/grid_host.h"

#include <algorithm>

#include "mainwin/channel_grid.h"
#include "mainwin/layout.h"
#include "mainwin/list_grids.h"
#include "mainwin/main_window.h"
#include "platform/flex_grid.h"

namespace meridant {

GridHost::GridHost(frmMain* window, const std::array<QWidget*, 4>& places)
    : window_(window), places_(places) {
    channels_ = std::make_unique<ChannelGridController>(places_[0]);
    lists_ = std::make_unique<ListGridsController>(places_[2], places_[3], channels_.get());
    channels_->AttachListGrids(lists_.get());
    channels_->SetLookupLists(window_->ComboCTCSS, window_->ComboDCS);
    SetFormLoaded(false);
    // A column that grows to show a text whole takes its room from the last column.
    FlexGrid* grid = channels_->Grid();
    QObject::connect(grid, &FlexGrid::ColumnsWidened, grid, [this] {
        if (lastColumnPixels_ >= 0) SetLastColumnWidth(0, lastColumnPixels_);
    });
}

GridHost::~GridHost() {
    // The list grids refer to the channel grid: they go first.
    lists_.reset();
    channels_.reset();
}

void GridHost::SetupColumns() {
    channels_->SetupColumns();
    lists_->SetupColumns();
}

void GridHost::SetLastColumnWidth(int gridIndex, int pixels) {
    // Grid 1 is never built; only the channel grid has a last column to widen.
    if (gridIndex != 0) return;
    lastColumnPixels_ = pixels;
    FlexGrid* grid = channels_->Grid();
    // The columns before the last one are meant to take the grid's least width; where the font
    // makes them wider, the last column gives up the difference, so that the grid still ends
    // at its right edge.
    const int before = grid->ColumnsWidthPixels(0, kChannelGridCols - 2);
    const int extra = std::max(before - TwipsToPixels(kMinGridWidth[0]), 0);
    grid->SetColWidthPixels(kChannelGridCols - 1, std::max(pixels - extra, 0));
}

void GridHost::PlaceEditors() {
    channels_->PlaceEditors();
    lists_->PlaceEditors();
}

void GridHost::HookEditors() { lists_->HookEditors(); }

void GridHost::UnhookEditors() { lists_->UnhookEditors(); }

void GridHost::SetSignallingList(const QStringList& items) { channels_->SetSignallingList(items); }

void GridHost::InitShowListContent() { channels_->InitShowListContent(); }

void GridHost::LoadShowList() { channels_->LoadShowList(); }

void GridHost::ReShowListByData() { channels_->ReShowListByData(); }

void GridHost::ReShowRadioListByData() { lists_->ReShowRadioListByData(); }

void GridHost::ReShowAMListByData() { lists_->ReShowAMListByData(); }

void GridHost::ReShowGrid(int gridIndex, int channelNo) {
    // Only the channel grid redraws a single row.
    if (gridIndex == 0) channels_->ReShowGrid(channelNo);
}

void GridHost::SaveOldData() { channels_->SaveOldData(); }

void GridHost::SaveOldGridData(int gridIndex) { lists_->SaveOldGridData(gridIndex); }

void GridHost::CloseListEditors() { lists_->CloseEditors(); }

void GridHost::ShowGridType(int gridIndex) { lists_->ShowGridType(gridIndex); }

void GridHost::EditCurrentCell() { channels_->EditCurrentCell(); }

void GridHost::SetFormLoaded(bool loaded) {
    channels_->SetFormLoaded(loaded);
    lists_->SetFormLoaded(loaded);
}

}  // namespace meridant
