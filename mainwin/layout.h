#pragma once
// Layout of the main window's controls, worked out in twips from the window's size, the
// splitter position and the bars that are shown. The rules live in a pure function so that
// they can be checked case by case; the window applies the result at the widget edge
// (15 twips = 1 pixel).
#include <array>
#include <optional>

namespace meridant {

inline constexpr int kTwipsPerPixel = 15;

// Pixels to twips and back (the back conversion rounds to the nearest pixel).
int PixelsToTwips(int pixels);
int TwipsToPixels(double twips);

// Fixed sizes of the main window's layout, in twips.
inline constexpr int kMinWindowWidth = 3000;     // a narrower window is widened back
inline constexpr int kSplitterMargin = 30;       // least distance of the splitter from the edges
inline constexpr int kTreeGridGap = 40;          // gap between the tree and every grid
inline constexpr int kGridHeightMargin = 30;     // every grid is this much shorter than the tree
inline constexpr int kSplitterWidth = 150;       // width of the splitter
inline constexpr int kSplitterStart = 2400;      // design position of the splitter
inline constexpr int kDragBarHeightMargin = 20;  // the drag bar is this much shorter
inline constexpr std::array<int, 4> kMinGridWidth = {11438, 2070, 1830, 1830};

// A rectangle in twips.
struct TwipRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const TwipRect&) const = default;
};

// What the layout depends on, in twips.
struct LayoutInput {
    double splitter = kSplitterStart;  // wanted splitter position (the tree's width)
    int windowWidth = 0;               // outer width of the window
    int clientWidth = 0;               // client area, bars included, menu bar excluded
    int clientHeight = 0;
    bool toolBarVisible = true;
    int toolBarTop = 0;
    int toolBarHeight = 0;
    bool statusBarVisible = true;
    int statusBarHeight = 0;
    int splitterWidth = kSplitterWidth;
};

// Where the controls go, in client coordinates (twips).
struct LayoutResult {
    double splitter = 0;            // the clamped splitter position
    TwipRect background;            // Image1
    TwipRect tree;                  // tvTreeView
    TwipRect splitterBar;           // imgSplitter
    std::array<TwipRect, 4> grids;  // MSFlexGrid1(0..3)
    // The new width of the last column of grids 0 and 1 when the grid is wider than its
    // minimum; empty when the last column keeps the width it has.
    std::array<std::optional<int>, 2> lastColumnWidth;
};

// SizeControls for a splitter at `input.splitter`: clamps the splitter to 30 .. window width
// - 30, places the tree left of it and the grids right of it, each grid at least its minimum
// width; tree, splitter and grids stand between the toolbar and the status bar when those
// are shown. Heights that would come out negative are given as 0.
LayoutResult SizeControls(const LayoutInput& input);

// The drag bar's position while the splitter is dragged to `position`: 30 .. window width / 2.
double ClampDragPosition(double position, int windowWidth);

}  // namespace meridant
