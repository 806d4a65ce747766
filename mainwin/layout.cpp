/*
 * Works out where the main window's parts stand from plain numbers, touching no widget.
 * SizeControls settles the splitter first, then the height left between the bars, and derives the
 * tree, the splitter bar and the grids from both. The clamp for dragging is separate and has a
 * tighter right limit.
 */
#include "mainwin/layout.h"

#include <algorithm>
#include <cmath>

namespace meridant {

int PixelsToTwips(int pixels) { return pixels * kTwipsPerPixel; }

// The division is done in double, so the fraction survives until the rounding: 22 twips give 1
// pixel, 23 give 2.
int TwipsToPixels(double twips) { return static_cast<int>(std::lround(twips / kTwipsPerPixel)); }

LayoutResult SizeControls(const LayoutInput& in) {
    LayoutResult out;

    out.background = {0, 0, in.clientWidth, in.clientHeight};

    double p = in.splitter;
    if (p < kSplitterMargin) p = kSplitterMargin;
    if (p > in.windowWidth - kSplitterMargin) p = in.windowWidth - kSplitterMargin;
    out.splitter = p;
    const int position = static_cast<int>(std::lround(p));

    const int treeTop = in.toolBarVisible ? in.toolBarHeight : 0;
    int treeHeight = in.statusBarVisible ? in.clientHeight - in.statusBarHeight : in.clientHeight;
    if (in.toolBarVisible) treeHeight -= in.toolBarTop + in.toolBarHeight;
    treeHeight = std::max(treeHeight, 0);
    const int gridHeight = std::max(treeHeight - kGridHeightMargin, 0);

    out.tree = {0, treeTop, position, treeHeight};
    out.splitterBar = {position, treeTop, in.splitterWidth, treeHeight};

    for (int i = 0; i < 4; ++i) {
        const int left = position + kTreeGridGap;
        // With clientWidth 15000 and the splitter at 2400, left is 2440 and width 12560; grid 0
        // then has a surplus of 12560 - 11438 = 1122.
        int width = in.clientWidth - left;
        const int minimum = kMinGridWidth[static_cast<std::size_t>(i)];
        if (width < minimum) {
            // The grid then runs past the right edge of the client area instead of shrinking
            // further.
            width = minimum;
        } else if (width > minimum && i < 2) {
            // The surplus goes to the last column (grids 0 and 1 only).
            out.lastColumnWidth[static_cast<std::size_t>(i)] = width - minimum;
        }
        out.grids[static_cast<std::size_t>(i)] = {left, treeTop, width, gridHeight};
    }
    return out;
}

double ClampDragPosition(double position, int windowWidth) {
    if (position < kSplitterMargin) return kSplitterMargin;
    // Dividing by 2.0 keeps the half of an odd width: 3001 gives 1500.5.
    if (position > windowWidth / 2.0) return windowWidth / 2.0;
    return position;
}

}  // namespace meridant
