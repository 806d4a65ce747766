#pragma once
// Driving the grids as a user does: clicks and double clicks on cells with the real mouse
// sequence, typing into editors, and a shown, active window so that focus can be checked.
#include <QApplication>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <vector>

#include "mainwin/grid_adapter.h"
#include "model/band_checks.h"
#include "model/new_document.h"
#include "model/program_settings.h"
#include "support/widget_input.h"

namespace meridant::test {

// Scrolls the cell into view and gives its centre in viewport coordinates.
inline QPoint CellCentre(FlexGrid* grid, int row, int col) {
    grid->scrollToItem(grid->item(row - 1, col - 1));
    return grid->CellRect(row, col).center();
}

// Press and release on a cell: the current cell moves there, then the click.
inline void ClickCell(FlexGrid* grid, int row, int col) {
    ClickAt(grid->viewport(), CellCentre(grid, row, col));
}

// The whole sequence of a double click on a cell.
inline void DoubleClickCell(FlexGrid* grid, int row, int col) {
    DoubleClickAt(grid->viewport(), CellCentre(grid, row, col));
}

// A top-level window holding one widget per grid place, shown and active.
class GridWindow {
public:
    explicit GridWindow(int places) : window_(std::make_unique<QWidget>()) {
        auto* box = new QVBoxLayout(window_.get());
        for (int i = 0; i < places; ++i) {
            auto* place = new QWidget(window_.get());
            auto* inner = new QVBoxLayout(place);
            inner->setContentsMargins(0, 0, 0, 0);
            box->addWidget(place);
            places_.push_back(place);
        }
        window_->resize(1100, 700);
    }
    QWidget* Place(int i) const { return places_.at(static_cast<size_t>(i)); }
    void Show() { ShowActive(window_.get()); }
    QWidget* Window() const { return window_.get(); }

private:
    std::unique_ptr<QWidget> window_;
    std::vector<QWidget*> places_;
};

// A new English document under model RIDANT and the first band variant.
inline void NewEnglishDocument() {
    LangIndex = 1;
    LangFileName = QStringLiteral("english.ini");
    LangPath = QStringLiteral("\\language\\english.ini");
    ModelName = QStringLiteral("RIDANT");
    BandIndex = 0;
    BandText = QStringLiteral("UHF(400 - 480 MHz) VHF(136 - 174 MHz)");
    ParseBandLimits();
    FmLow = 76.0;
    FmHigh = 108.0;
    NewData();
    CurChannelNo = 0;
    CurGridRow = 0;
    CurGridCol = 0;
}

}  // namespace meridant::test
