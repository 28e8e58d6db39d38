#include "OverlayViewModel.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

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

TEST(OverlayViewModel, ClosingOpensAnEaseInOutDismissalOfAThirdOfASecond)
{
    OverlayViewModel model;
    EXPECT_EQ(OverlayViewModel::dismissalDuration(), 300);
    EXPECT_EQ(OverlayViewModel::dismissalEasing(), QEasingCurve::InOutQuad);
    EXPECT_FALSE(model.dismissing());

    bool dismissingWhenAsked = false;
    QObject::connect(&model, &OverlayViewModel::dismiss, [&] { dismissingWhenAsked = model.dismissing(); });
    QSignalSpy changes(&model, &OverlayViewModel::dismissingChanged);
    QElapsedTimer elapsed;
    elapsed.start();
    model.close();
    EXPECT_TRUE(dismissingWhenAsked);
    EXPECT_EQ(changes.count(), 1);

    // A caller that keeps the overlay gets it back in its resting state once the dismissal is over.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !model.dismissing(); }, 2000));
    EXPECT_GE(elapsed.elapsed(), 300);
    EXPECT_EQ(changes.count(), 2);
}
