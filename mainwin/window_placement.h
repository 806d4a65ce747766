#pragma once
// Where the main window opens: the placement kept in the per-user settings store, or on a first
// run the whole usable area of the screen, and a placement that lies on no screen any more
// (a monitor unplugged) brought back onto the primary screen. Worked out in pixels from the
// desktop's screens, which tests replace with screens of their own.
#include <QRect>
#include <functional>
#include <optional>
#include <vector>

namespace meridant {

// A screen of the desktop, in pixels: its whole area and the part that windows may use (the
// whole area less the desktop's panels).
struct ScreenArea {
    QRect geometry;
    QRect available;
};

// The desktop's screens, the primary screen first; empty when there is none.
std::vector<ScreenArea> DesktopScreens();
// A hook that gives the screens in place of the desktop's (tests); an empty hook restores them.
using DesktopScreensHook = std::function<std::vector<ScreenArea>()>;
void SetDesktopScreensHook(DesktopScreensHook hook);

// The placement values found in the store, in pixels; a value that is absent or no number is
// empty. The position is the window's outer top-left corner, the size its inner size.
struct StoredPlacement {
    std::optional<int> left;
    std::optional<int> top;
    std::optional<int> width;
    std::optional<int> height;
};

// Where the window goes. `rect` holds the outer top-left corner and the inner size, except that
// a width or height marked outer is the size of the whole window, frame included: its frame is
// taken off once the frame is known.
struct WindowPlacement {
    QRect rect;
    bool outerWidth = false;
    bool outerHeight = false;
    bool operator==(const WindowPlacement&) const = default;
};

// The values found, each missing one taken from the usable area of the primary screen (its
// left and top edge; its width and height as the outer size). A window that meets no screen
// at all goes to the top-left corner of the primary screen's usable area, cut to that area
// where it is larger. Without any screen, a screen of 1024 x 768 pixels is assumed.
WindowPlacement PlanWindowPlacement(const StoredPlacement& stored,
                                    const std::vector<ScreenArea>& screens);

}  // namespace meridant
