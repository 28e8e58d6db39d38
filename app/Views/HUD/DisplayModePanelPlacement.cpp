#include "DisplayModePanelPlacement.h"

#include <algorithm>
#include <cmath>

QPointF DisplayModePanelPlacement::bottomAnchor(const QRectF& anchor, const QList<Screen>& screens,
                                                int primary)
{
    if (anchor.isNull() && anchor.topLeft().isNull()) {
        const bool hasPrimary = primary >= 0 && primary < screens.size();
        const qreal bottom =
            hasPrimary ? screens[primary].geometry.y() + screens[primary].geometry.height() : 0;
        return {0, bottom - gap};
    }
    return {anchor.center().x(), anchor.top() - gap};
}

QRect DisplayModePanelPlacement::frame(const QRectF& anchor, int height, const QList<Screen>& screens,
                                       int primary)
{
    const QPointF bottom = bottomAnchor(anchor, screens, primary);
    qreal x = bottom.x() - width / 2.0;
    const Screen* screen = nullptr;
    for (const Screen& candidate : screens) {
        if (QRectF(candidate.geometry).contains(bottom)) {
            screen = &candidate;
            break;
        }
    }
    if (!screen && primary >= 0 && primary < screens.size()) {
        screen = &screens[primary];
    }
    if (screen) {
        const QRect free = screen->availableGeometry;
        x = std::max(x, qreal(free.x() + margin));
        x = std::min(x, qreal(free.x() + free.width() - width - margin));
    }
    const int top = int(std::lround(bottom.y())) - height;
    return QRect(int(std::lround(x)), top, width, height);
}
