// Where the main window opens: the stored placement, the usable area of the primary screen on a
// first run, and a placement left on an unplugged monitor brought back to the primary screen.
#include "mainwin/window_placement.h"

#include <gtest/gtest.h>

namespace meridant {
namespace {

// A laptop screen with a panel along its top and left edges, and a second monitor on its right.
const ScreenArea kLaptop{QRect(0, 0, 1366, 768), QRect(48, 24, 1318, 744)};
const ScreenArea kMonitor{QRect(1366, 0, 1920, 1080), QRect(1366, 0, 1920, 1080)};

TEST(WindowPlacementTest, PlacementForStoredValuesAndScreens) {
    struct Case {
        const char* what;
        StoredPlacement stored;
        std::vector<ScreenArea> screens;
        WindowPlacement placement;
    };
    const Case cases[] = {
        {"first run: the usable area, frame included",
         {},
         {kLaptop, kMonitor},
         {QRect(48, 24, 1318, 744), true, true}},
        {"first run on a screen without panels",
         {},
         {kMonitor},
         {QRect(1366, 0, 1920, 1080), true, true}},
        {"stored on the primary screen",
         {100, 50, 800, 600},
         {kLaptop, kMonitor},
         {QRect(100, 50, 800, 600), false, false}},
        {"stored on the second monitor",
         {2000, 100, 800, 600},
         {kLaptop, kMonitor},
         {QRect(2000, 100, 800, 600), false, false}},
        {"partly on a screen",
         {-300, -20, 800, 600},
         {kLaptop},
         {QRect(-300, -20, 800, 600), false, false}},
        {"on the monitor that was unplugged",
         {2000, 100, 800, 600},
         {kLaptop},
         {QRect(48, 24, 800, 600), false, false}},
        {"unplugged and larger than the primary's usable area",
         {2000, 100, 1900, 700},
         {kLaptop},
         {QRect(48, 24, 1318, 700), true, false}},
        {"a value missing: the usable area's",
         {std::nullopt, 60, 800, std::nullopt},
         {kLaptop},
         {QRect(48, 60, 800, 744), false, true}},
        {"no screen at all", {}, {}, {QRect(0, 0, 1024, 768), true, true}},
    };
    for (const Case& c : cases) {
        const WindowPlacement placement = PlanWindowPlacement(c.stored, c.screens);
        EXPECT_EQ(placement.rect, c.placement.rect) << c.what;
        EXPECT_EQ(placement.outerWidth, c.placement.outerWidth) << c.what;
        EXPECT_EQ(placement.outerHeight, c.placement.outerHeight) << c.what;
    }
}

}  // namespace
}  // namespace meridant
