#include "GuiScreenProvider.h"
#include "ScreenExtensions.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

namespace {

TEST(GuiScreenProviderTest, ScreensCarryAStableNameBasedUuid)
{
    GuiScreenProvider provider;
    const QList<ScreenInfo> screens = provider.screens();
    ASSERT_EQ(screens.size(), QGuiApplication::screens().size());
    ASSERT_FALSE(screens.isEmpty());
    const QScreen& first = *QGuiApplication::screens().first();
    EXPECT_EQ(screens.first().name, first.name());
    EXPECT_EQ(screens.first().frame, first.geometry());
    ASSERT_TRUE(screens.first().uuid);
    EXPECT_EQ(screens.first().uuid->version(), QUuid::Sha1);
    // The same screen gives the same UUID on every read and in every process.
    EXPECT_EQ(ScreenExtensions::screenUuid(first), screens.first().uuid);
    EXPECT_EQ(provider.screens().first().uuid, screens.first().uuid);
    EXPECT_EQ(provider.mainScreen()->name, QGuiApplication::primaryScreen()->name());
    // The user sees the monitor's product name; Xvfb reports none, so the output's name stands in.
    const QString model = first.model().trimmed();
    EXPECT_EQ(screens.first().localizedName, model.isEmpty() ? first.name() : model);
    EXPECT_FALSE(screens.first().localizedName.isEmpty());
}

} // namespace
