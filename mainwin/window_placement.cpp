/*
 * Plans the main window's opening rectangle by arithmetic on a list of screens, without needing a
 * window. DesktopScreens supplies the list, from the installed hook or else from Qt, and
 * PlanWindowPlacement depends on its order: the front element sets both the defaults for missing
 * values and the area a lost window returns to.
 */
#include "mainwin/window_placement.h"

#include <QGuiApplication>
#include <QScreen>

namespace meridant {

namespace {

DesktopScreensHook& Hook() {
    static DesktopScreensHook hook;
    return hook;
}

}  // namespace

std::vector<ScreenArea> DesktopScreens() {
    if (Hook()) return Hook()();
    std::vector<ScreenArea> screens;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary != nullptr) screens.push_back({primary->geometry(), primary->availableGeometry()});
    for (QScreen* screen : QGuiApplication::screens()) {
        if (screen != primary) screens.push_back({screen->geometry(), screen->availableGeometry()});
    }
    return screens;
}

void SetDesktopScreensHook(DesktopScreensHook hook) { Hook() = std::move(hook); }

WindowPlacement PlanWindowPlacement(const StoredPlacement& stored,
                                    const std::vector<ScreenArea>& screens) {
    const QRect usable = screens.empty() ? QRect(0, 0, 1024, 768) : screens.front().available;
    WindowPlacement placement;
    placement.rect =
        QRect(stored.left.value_or(usable.left()), stored.top.value_or(usable.top()),
              stored.width.value_or(usable.width()), stored.height.value_or(usable.height()));
    placement.outerWidth = !stored.width.has_value();
    placement.outerHeight = !stored.height.has_value();

    if (screens.empty()) return placement;
    for (const ScreenArea& screen : screens) {
        // One shared pixel is enough to keep the position, and panels count as screen here. On a
        // single 1920 x 1080 screen at the origin, a window with left 1919 and top 0 stays, while
        // left 1920 falls through to the move below.
        if (screen.geometry.intersects(placement.rect)) return placement;
    }
    // On no screen: back to the primary one, no larger than its usable area.
    QRect& rect = placement.rect;
    if (rect.width() > usable.width()) {
        rect.setWidth(usable.width());
        placement.outerWidth = true;
    }
    if (rect.height() > usable.height()) {
        rect.setHeight(usable.height());
        placement.outerHeight = true;
    }
    rect.moveTopLeft(usable.topLeft());
    return placement;
}

}  // namespace meridant
