#include "DisplayGeometry.h"

#include <cmath>

std::optional<double> DisplayGeometry::dockHeight(const QList<DisplayGeometry>& screens)
{
    if (screens.isEmpty()) {
        return std::nullopt;
    }
    const DisplayGeometry& primary = screens.first();
    // Qt's rectangles are inclusive; the bottom inset is the free space below the visible frame.
    const double inset = double(primary.frame.y() + primary.frame.height()) -
                         double(primary.visibleFrame.y() + primary.visibleFrame.height());
    if (inset == 0.0) {
        return std::nullopt;
    }
    return inset;
}

bool DisplayGeometry::isDockHidden(const QList<DisplayGeometry>& screens)
{
    return !dockHeight(screens).has_value();
}

bool DisplayGeometry::isMenuBarHidden(const QList<DisplayGeometry>& screens)
{
    if (screens.isEmpty()) {
        return false;
    }
    const DisplayGeometry& primary = screens.first();
    const double dock = dockHeight(screens).value_or(0.0);
    const double thickness = double(primary.frame.height()) - double(primary.visibleFrame.height()) - dock;
    return !std::isnan(thickness) && thickness < menuBarAllowance;
}

bool DisplayGeometry::hasMenuBar(const QList<DisplayGeometry>& screens, qsizetype index,
                                 bool screensHaveSeparateSpaces)
{
    if (isMenuBarHidden(screens)) {
        return false;
    }
    if (index == 0) {
        return true;
    }
    return screensHaveSeparateSpaces;
}

QRectF DisplayGeometry::frameWithoutMenuBar(const QList<DisplayGeometry>& screens, qsizetype index,
                                            bool screensHaveSeparateSpaces)
{
    QRectF frame = screens.value(index).frame;
    if (hasMenuBar(screens, index, screensHaveSeparateSpaces)) {
        // The menu bar sits along the top edge; Qt's y grows downwards.
        frame.setTop(frame.top() + menuBarAllowance);
    }
    return frame;
}
