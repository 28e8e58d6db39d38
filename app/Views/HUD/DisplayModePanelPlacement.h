#pragma once

#include <QList>
#include <QRect>
#include <QRectF>

// Where the display-mode panel goes, in screen coordinates (y down): 260 px wide, centred on the button,
// its bottom edge 6 px above the button's top and never moved in y, so taller content grows it upwards;
// x kept 4 px inside the free area of the screen that holds the point 6 px above the button's centre,
// else of the primary screen. A missing anchor (all zeros) puts the bottom 6 px above the primary
// screen's bottom.
struct DisplayModePanelPlacement {
    static constexpr int width = 260;
    static constexpr int gap = 6;
    static constexpr int margin = 4;

    struct Screen {
        QRect geometry;
        QRect availableGeometry;
    };

    // `screens` in the system's order; `primary` indexes them (or is -1 when there is none).
    static QRect frame(const QRectF& anchor, int height, const QList<Screen>& screens, int primary);
    // The point the panel's bottom edge hangs from: the button's centre x and its top − 6.
    static QPointF bottomAnchor(const QRectF& anchor, const QList<Screen>& screens, int primary);
};
