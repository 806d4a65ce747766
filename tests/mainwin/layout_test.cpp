// The main window's layout rules, case by case, in twips.
#include "mainwin/layout.h"

#include <gtest/gtest.h>

namespace meridant {
namespace {

struct LayoutCase {
    const char* name;
    LayoutInput in;
    double splitter;
    TwipRect tree;
    std::array<TwipRect, 4> grids;
    std::optional<int> lastColumn0;
    std::optional<int> lastColumn1;
};

LayoutInput Window(double splitter, int width, int height, bool toolBar = true,
                   bool statusBar = true) {
    LayoutInput in;
    in.splitter = splitter;
    in.windowWidth = width;
    in.clientWidth = width;
    in.clientHeight = height;
    in.toolBarVisible = toolBar;
    in.toolBarHeight = 570;
    in.statusBarVisible = statusBar;
    in.statusBarHeight = 345;
    return in;
}

std::array<TwipRect, 4> Grids(int left, int top, int height, int clientWidth) {
    std::array<TwipRect, 4> grids;
    for (int i = 0; i < 4; ++i) {
        grids[static_cast<std::size_t>(i)] = {
            left, top, std::max(clientWidth - left, kMinGridWidth[static_cast<std::size_t>(i)]),
            height};
    }
    return grids;
}

class SizeControlsTable : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(SizeControlsTable, PlacesEveryControl) {
    const LayoutCase& c = GetParam();
    const LayoutResult out = SizeControls(c.in);
    EXPECT_DOUBLE_EQ(out.splitter, c.splitter);
    EXPECT_EQ(out.background, (TwipRect{0, 0, c.in.clientWidth, c.in.clientHeight}));
    EXPECT_EQ(out.tree, c.tree);
    EXPECT_EQ(out.splitterBar, (TwipRect{c.tree.width, c.tree.top, kSplitterWidth, c.tree.height}));
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(out.grids[i], c.grids[i]) << "grid " << i;
    EXPECT_EQ(out.lastColumnWidth[0], c.lastColumn0);
    EXPECT_EQ(out.lastColumnWidth[1], c.lastColumn1);
}

// Window 18000 x 12000 twips, toolbar 570 high, status bar 345 high.
INSTANTIATE_TEST_SUITE_P(
    Cases, SizeControlsTable,
    ::testing::Values(
        // Start position: grids from 2440, channel grid wider than its minimum, the surplus
        // to its last column; grid 1 likewise; heights between the bars, grids 30 shorter.
        LayoutCase{"start",
                   Window(2400, 18000, 12000),
                   2400,
                   {0, 570, 2400, 11085},
                   Grids(2440, 570, 11055, 18000),
                   18000 - 2440 - 11438,
                   18000 - 2440 - 2070},
        // Below 30 the splitter stops at 30.
        LayoutCase{"left_limit",
                   Window(5, 18000, 12000),
                   30,
                   {0, 570, 30, 11085},
                   Grids(70, 570, 11055, 18000),
                   18000 - 70 - 11438,
                   18000 - 70 - 2070},
        // Past window width - 30 it stops there; every grid keeps its minimum width and runs
        // past the right edge; no column changes.
        LayoutCase{"right_limit",
                   Window(17990, 18000, 12000),
                   17970,
                   {0, 570, 17970, 11085},
                   Grids(18010, 570, 11055, 18000),
                   std::nullopt,
                   std::nullopt},
        // A channel grid of exactly its minimum width keeps its last column as it is.
        LayoutCase{"exact_minimum",
                   Window(2400, 2440 + 11438, 12000),
                   2400,
                   {0, 570, 2400, 11085},
                   Grids(2440, 570, 11055, 2440 + 11438),
                   std::nullopt,
                   11438 - 2070},
        // One twip below the minimum: widened to it.
        LayoutCase{"narrow",
                   Window(2400, 2440 + 11437, 12000),
                   2400,
                   {0, 570, 2400, 11085},
                   Grids(2440, 570, 11055, 2440 + 11437),
                   std::nullopt,
                   11437 - 2070},
        // No toolbar: tree and grids at the top, taller by the toolbar's height.
        LayoutCase{"no_toolbar",
                   Window(2400, 18000, 12000, false),
                   2400,
                   {0, 0, 2400, 11655},
                   Grids(2440, 0, 11625, 18000),
                   18000 - 2440 - 11438,
                   18000 - 2440 - 2070},
        // No status bar: taller by its height.
        LayoutCase{"no_status_bar",
                   Window(2400, 18000, 12000, true, false),
                   2400,
                   {0, 570, 2400, 11430},
                   Grids(2440, 570, 11400, 18000),
                   18000 - 2440 - 11438,
                   18000 - 2440 - 2070},
        // A window shorter than its bars: heights come out as 0, never negative.
        LayoutCase{"too_short",
                   Window(2400, 18000, 600),
                   2400,
                   {0, 570, 2400, 0},
                   Grids(2440, 570, 0, 18000),
                   18000 - 2440 - 11438,
                   18000 - 2440 - 2070}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST(SizeControls, OuterWindowWidthLimitsTheSplitter) {
    // The limit is the outer window width; the grids follow the client width.
    LayoutInput in = Window(9000, 9000, 6000);
    in.windowWidth = 9000;
    in.clientWidth = 8880;
    const LayoutResult out = SizeControls(in);
    EXPECT_DOUBLE_EQ(out.splitter, 8970);
    EXPECT_EQ(out.grids[2].width, 1830);
}

TEST(SplitterDrag, StopsAtThirtyAndHalfTheWindow) {
    EXPECT_DOUBLE_EQ(ClampDragPosition(10, 9000), 30);
    EXPECT_DOUBLE_EQ(ClampDragPosition(30, 9000), 30);
    EXPECT_DOUBLE_EQ(ClampDragPosition(3000, 9000), 3000);
    EXPECT_DOUBLE_EQ(ClampDragPosition(4600, 9000), 4500);
    EXPECT_DOUBLE_EQ(ClampDragPosition(4600, 9001), 4500.5);
}

TEST(Twips, FifteenTwipsArePixel) {
    EXPECT_EQ(PixelsToTwips(160), 2400);
    EXPECT_EQ(TwipsToPixels(2400), 160);
    EXPECT_EQ(TwipsToPixels(11438), 763);  // 762.53 rounds to the nearest pixel
    EXPECT_EQ(TwipsToPixels(37), 2);
}

}  // namespace
}  // namespace meridant
