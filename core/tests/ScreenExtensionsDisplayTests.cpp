#include "ScreenExtensions.h"

#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

using namespace ScreenExtensions;

TEST(ScreenExtensionsOnX11, IdentifiesAndNumbersRealScreens)
{
    QScreen* first = primary();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(screenUuid(*first).has_value());
    EXPECT_EQ(screenUuid(*first), screenUuid(*first));
    EXPECT_GT(screenNumber(*first), 1u) << "a RandR output id";
    EXPECT_EQ(screenWithNumber(screenNumber(*first)), first);
    EXPECT_EQ(screenWithNumber(0xFFFFFFF0u), nullptr);
    EXPECT_TRUE(isConnected(first));
    EXPECT_EQ(connectedOrMain(nullptr), QGuiApplication::primaryScreen());
    const std::optional<double> rate = refreshRate(*first);
    ASSERT_TRUE(rate) << "the screen has a current mode";
    EXPECT_GE(*rate, 0.0);
}
