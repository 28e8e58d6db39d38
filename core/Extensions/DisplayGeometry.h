#pragma once

#include <QList>
#include <QRect>
#include <optional>

// The menu-bar and dock measurements of the primary screen, over plain rectangles so they can be
// checked without real screens. `frame` is the whole screen, `visibleFrame` what panels leave free
// (Qt's geometry and availableGeometry; y grows downwards).
struct DisplayGeometry {
    QRect frame;
    QRect visibleFrame;

    static constexpr double menuBarHeight = 24.0;
    // A top inset below this counts as a hidden menu bar; it is also what the menu bar takes away.
    static constexpr double menuBarAllowance = 25.0;

    // Height of the panel along the bottom edge; nothing when there is none.
    static std::optional<double> dockHeight(const QList<DisplayGeometry>& screens);
    static bool isDockHidden(const QList<DisplayGeometry>& screens);
    static bool isMenuBarHidden(const QList<DisplayGeometry>& screens);
    // Whether screen `index` of `screens` shows a menu bar.
    static bool hasMenuBar(const QList<DisplayGeometry>& screens, qsizetype index,
                           bool screensHaveSeparateSpaces);
    static QRectF frameWithoutMenuBar(const QList<DisplayGeometry>& screens, qsizetype index,
                                      bool screensHaveSeparateSpaces);
};
