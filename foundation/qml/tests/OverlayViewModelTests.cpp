#include "OverlayViewModel.h"

#include <gtest/gtest.h>

TEST(OverlayViewModel, IsVisibleFollowsAppearanceOnly)
{
    OverlayViewModel model;
    int changes = 0;
    int dismissals = 0;
    QObject::connect(&model, &OverlayViewModel::isVisibleChanged, [&] { ++changes; });
    QObject::connect(&model, &OverlayViewModel::dismiss, [&] { ++dismissals; });

    EXPECT_FALSE(model.isVisible());
    model.appear();
    model.appear();
    EXPECT_TRUE(model.isVisible());
    EXPECT_EQ(changes, 1);

    // Closing asks for dismissal once per press; the card stays until the caller removes it.
    model.close();
    model.close();
    EXPECT_EQ(dismissals, 2);
    EXPECT_TRUE(model.isVisible());

    // A later appearance plays the entrance again.
    model.disappear();
    EXPECT_FALSE(model.isVisible());
    model.appear();
    EXPECT_TRUE(model.isVisible());
    EXPECT_EQ(changes, 3);
}
