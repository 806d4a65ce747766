#pragma once
// Driving a grid as a user does: clicks and double clicks on its cells with the real mouse
// sequence, and a shown, active window holding grids so that focus can be checked.
#include <QPoint>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
#include <vector>

#include "platform/flex_grid.h"
#include "support/widget_input.h"

namespace meridant::test {

// Scrolls a body cell into view (as the user would first) and gives its centre in viewport
// coordinates.
inline QPoint CellCentre(FlexGrid* grid, int row, int col) {
    grid->ShowCell(row, col);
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

}  // namespace meridant::test
