#include "DiscoverHeroPreviewPlaybackController.h"
#include "VideoRenderItem.h"

#include <gtest/gtest.h>

TEST(DiscoverHeroPreviewPlaybackController, TheSameClipLoadsOnceAndAStoppedOneLoadsAgain)
{
    DiscoverHeroPreviewPlaybackController controller;
    auto* view = qobject_cast<VideoRenderItem*>(controller.previewView());
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(controller.isAttached());

    controller.play(QStringLiteral("standard:p1"), QStringLiteral("/clips/p1.mov"));
    controller.play(QStringLiteral("standard:p1"), QStringLiteral("/clips/p1.mov"));
    EXPECT_EQ(controller.loadCount(), 1);
    EXPECT_EQ(controller.player().file(), QStringLiteral("/clips/p1.mov"));
    // Another asset with the same file, or the same asset with another file, loads.
    controller.play(QStringLiteral("large:p1"), QStringLiteral("/clips/p1.mov"));
    controller.play(QStringLiteral("large:p1"), QStringLiteral("/clips/p1-large.mov"));
    EXPECT_EQ(controller.loadCount(), 3);

    controller.stop();
    EXPECT_FALSE(controller.currentAssetID());
    EXPECT_FALSE(controller.isAttached());
    EXPECT_EQ(view->player(), nullptr);
    controller.resume();
    EXPECT_FALSE(controller.isAttached());
    controller.play(QStringLiteral("large:p1"), QStringLiteral("/clips/p1-large.mov"));
    EXPECT_EQ(controller.loadCount(), 4);
    EXPECT_TRUE(controller.isAttached());
    // One item for the controller's whole life.
    EXPECT_EQ(controller.previewView(), view);
}
