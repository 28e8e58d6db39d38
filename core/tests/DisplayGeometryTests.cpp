#include "DisplayGeometry.h"

#include <gtest/gtest.h>

namespace {

// A primary screen of 1728 × 1117 whose visible frame leaves `top` above and `bottom` below.
DisplayGeometry primary(int top, int bottom)
{
    return DisplayGeometry{QRect(0, 0, 1728, 1117), QRect(0, top, 1728, 1117 - top - bottom)};
}

} // namespace

TEST(DisplayGeometry, MeasuresMenuBarAndDock)
{
    const struct {
        const char* name;
        int top;
        int bottom;
        std::optional<double> dock;
        bool menuBarHidden;
    } cases[] = {
        {"visible menu bar, no dock", 25, 0, std::nullopt, false},
        {"auto-hidden menu bar", 0, 0, std::nullopt, true},
        {"dock of 70 and a 24-point bar", 24, 70, 70.0, true},
        {"dock of 70 and a 25-point bar", 25, 70, 70.0, false},
    };
    for (const auto& c : cases) {
        const QList<DisplayGeometry> screens{primary(c.top, c.bottom)};
        EXPECT_EQ(DisplayGeometry::dockHeight(screens), c.dock) << c.name;
        EXPECT_EQ(DisplayGeometry::isDockHidden(screens), !c.dock.has_value()) << c.name;
        EXPECT_EQ(DisplayGeometry::isMenuBarHidden(screens), c.menuBarHidden) << c.name;
        EXPECT_EQ(DisplayGeometry::hasMenuBar(screens, 0, false), !c.menuBarHidden) << c.name;
    }
}

TEST(DisplayGeometry, SecondaryScreensShowTheBarOnlyWithSeparateSpaces)
{
    const QList<DisplayGeometry> screens{
        primary(25, 0), DisplayGeometry{QRect(1728, 0, 1920, 1080), QRect(1728, 0, 1920, 1080)}};
    EXPECT_FALSE(DisplayGeometry::hasMenuBar(screens, 1, false));
    EXPECT_TRUE(DisplayGeometry::hasMenuBar(screens, 1, true));
    EXPECT_EQ(DisplayGeometry::frameWithoutMenuBar(screens, 0, false), QRectF(0, 25, 1728, 1092));
    EXPECT_EQ(DisplayGeometry::frameWithoutMenuBar(screens, 1, false), QRectF(1728, 0, 1920, 1080));

    const QList<DisplayGeometry> hidden{primary(0, 0), screens.at(1)};
    EXPECT_FALSE(DisplayGeometry::hasMenuBar(hidden, 1, true));
    EXPECT_EQ(DisplayGeometry::frameWithoutMenuBar(hidden, 0, true), QRectF(0, 0, 1728, 1117));
}

TEST(DisplayGeometry, NoScreens)
{
    EXPECT_EQ(DisplayGeometry::dockHeight({}), std::nullopt);
    EXPECT_TRUE(DisplayGeometry::isDockHidden({}));
    EXPECT_FALSE(DisplayGeometry::isMenuBarHidden({}));
}
