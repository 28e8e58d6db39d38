#include "HeroCarouselModel.h"
#include "HeroPagingModel.h"
#include "ManualClock.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

const QVariantList fiveIds{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d"),
                           QStringLiteral("e")};

} // namespace

TEST(HeroCarouselModel, TrackGeometryFollowsTheWidth)
{
    struct Case {
        double width, pageWidth, leadingPadding, slideDistance;
    };
    for (const Case& c : {Case{1000, 700, 150, 240}, Case{500, 350, 75, 180}, Case{2000, 1400, 300, 360}}) {
        ManualClock clock;
        HeroCarouselModel model(nullptr, clock);
        model.start(fiveIds, {});
        model.handleWidthChange(c.width);
        EXPECT_DOUBLE_EQ(model.pageWidth(), c.pageWidth) << c.width;
        EXPECT_DOUBLE_EQ(model.leadingPadding(), c.leadingPadding) << c.width;
        EXPECT_DOUBLE_EQ(model.slideDistance(), c.slideDistance) << c.width;
    }
    HeroCarouselModel unmeasured;
    EXPECT_EQ(unmeasured.slideDistance(), 240);
}

TEST(HeroCarouselModel, OffsetAndCurrentItemFromTheTrackPosition)
{
    ManualClock clock;
    HeroCarouselModel model(nullptr, clock);
    QSignalSpy progress(&model, &HeroCarouselModel::scrollProgress);
    model.start(fiveIds, {});
    model.handleScrollGeometryChange(500, 0, 0);
    EXPECT_EQ(model.scrollOffset(), 0) << "ignored before the first width";
    model.handleWidthChange(1000);
    model.handleScrollGeometryChange(150 + 349, 0, 0);
    EXPECT_EQ(model.scrollOffset(), 0) << "reports are ignored while the alignment is pending";
    clock.advance(200);
    ASSERT_FALSE(model.alignmentPending());
    model.handleScrollGeometryChange(150 + 349, 0, 0.5);
    EXPECT_NEAR(model.scrollOffset(), 89.74, 0.01);
    EXPECT_EQ(model.currentIndex(), 0);
    model.handleScrollGeometryChange(150 + 350, 0, 0.5);
    EXPECT_DOUBLE_EQ(model.scrollOffset(), 90);
    EXPECT_EQ(model.currentIndex(), 1);
    EXPECT_EQ(model.settledIndex(), 0);
    // Past the end the offset stays below the last page until the idle settle snaps it there.
    model.handleScrollGeometryChange(9999, 0, 0.5);
    EXPECT_EQ(model.currentIndex(), 4);
    EXPECT_DOUBLE_EQ(model.scrollOffset(), 720);
    ASSERT_FALSE(progress.isEmpty());
    EXPECT_DOUBLE_EQ(progress.last().at(0).toDouble(), 4);
}

TEST(HeroCarouselModel, InitialItemAndAWidthChangeAlignTheTrackWithoutTakingItForScrolling)
{
    ManualClock clock;
    HeroCarouselModel model(nullptr, clock);
    QSignalSpy scrolls(&model, &HeroCarouselModel::scrollToIndexRequested);
    QSignalSpy changes(&model, &HeroCarouselModel::currentItemChange);
    model.start(fiveIds, QStringLiteral("c"));
    model.start(fiveIds, QStringLiteral("e"));
    EXPECT_EQ(model.currentIndex(), 2) << "a later initial id does not move it";
    model.handleWidthChange(1000);
    EXPECT_DOUBLE_EQ(model.scrollOffset(), 360);
    EXPECT_TRUE(model.alignmentPending());
    clock.advance(139);
    EXPECT_TRUE(scrolls.isEmpty());
    clock.advance(1);
    ASSERT_EQ(scrolls.size(), 1);
    EXPECT_EQ(scrolls.at(0), (QVariantList{2, false}));
    clock.advance(59);
    EXPECT_TRUE(model.alignmentPending());
    clock.advance(1);
    EXPECT_FALSE(model.alignmentPending());
    // A change of half a point or less is ignored; a newer one supersedes a pending alignment.
    model.handleWidthChange(1000.5);
    EXPECT_FALSE(model.alignmentPending());
    model.handleWidthChange(1200);
    clock.advance(100);
    model.handleWidthChange(1300);
    clock.advance(140);
    EXPECT_EQ(scrolls.size(), 2) << "only the newer alignment jumps";
    EXPECT_TRUE(changes.isEmpty()) << "never on first show";

    HeroCarouselModel unknown(nullptr, clock);
    unknown.start(fiveIds, QStringLiteral("z"));
    EXPECT_EQ(unknown.currentIndex(), 0);
}

TEST(HeroCarouselModel, SettlesOncePerRestOnAnotherItem)
{
    ManualClock clock;
    HeroCarouselModel model(nullptr, clock);
    QSignalSpy changes(&model, &HeroCarouselModel::currentItemChange);
    QSignalSpy engagement(&model, &HeroCarouselModel::scrollEngagementChange);
    model.start(fiveIds, {});
    model.handleWidthChange(1000);
    clock.advance(200);
    model.scrollPhaseChanged(false);
    model.handleScrollGeometryChange(850 + 20, 0, 0);
    model.scrollPhaseChanged(true);
    ASSERT_EQ(changes.size(), 1);
    EXPECT_EQ(changes.at(0).at(0), QVariant(QStringLiteral("b")));
    EXPECT_DOUBLE_EQ(model.scrollOffset(), 180) << "snapped to the page";
    model.scrollPhaseChanged(false);
    model.scrollPhaseChanged(true);
    EXPECT_EQ(changes.size(), 1) << "resting again on the same item";
    EXPECT_EQ(engagement.size(), 4);
}

TEST(HeroCarouselModel, PagingButtonsDoNothingAtTheEnds)
{
    ManualClock clock;
    struct Case {
        QVariantList ids;
        QVariant initial;
        int delta;
        int requested; // -1: nothing
    };
    const Case cases[] = {
        {fiveIds, {}, -1, -1},
        {fiveIds, {}, +1, 1},
        {fiveIds, QStringLiteral("e"), +1, -1},
        {fiveIds, QStringLiteral("e"), -1, 3},
        {{QStringLiteral("only")}, {}, +1, -1},
        {{}, {}, +1, -1},
    };
    for (const Case& c : cases) {
        HeroCarouselModel model(nullptr, clock);
        QSignalSpy scrolls(&model, &HeroCarouselModel::scrollToIndexRequested);
        model.start(c.ids, c.initial);
        model.pageBy(c.delta);
        if (c.requested < 0) {
            EXPECT_TRUE(scrolls.isEmpty()) << c.ids.size() << " " << c.delta;
        } else {
            ASSERT_EQ(scrolls.size(), 1);
            EXPECT_EQ(scrolls.at(0), (QVariantList{c.requested, true}));
        }
    }
    HeroCarouselModel empty(nullptr, clock);
    QSignalSpy changes(&empty, &HeroCarouselModel::currentItemChange);
    empty.start({}, {});
    empty.scrollPhaseChanged(true);
    EXPECT_TRUE(changes.isEmpty());
}

TEST(HeroPagingModel, SlotsBetweenTwoItems)
{
    using Slot = HeroPagingModel::Slot;
    struct Expected {
        Slot slot;
        int index;
        double x, pageOpacity;
        int pageZ;
        double overlayOpacity;
    };
    struct Case {
        double offset;
        int current;
        QList<Expected> expected;
    };
    const Case cases[] = {
        {360, 2, {{Slot::current, 2, -480, 1, 1, 1}}},
        {405, 2, {{Slot::next, 3, -300, 1, 0, 0}, {Slot::current, 2, -540, 0.75, 1, 0}}},
        {495, 3, {{Slot::previous, 2, -660, 0.25, 1, 0}, {Slot::current, 3, -420, 1, 0, 0}}},
        {522, 3, {{Slot::previous, 2, -696, 0.1, 1, 0}, {Slot::current, 3, -456, 1, 0, 0.6}}},
        {540.1, 3, {{Slot::current, 3, -480.1333, 1, 0, 0.99778}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        const QList<HeroPagingModel::Entry> entries =
            HeroPagingModel::entries({5, c.current, 2, c.offset, 180, 240, 480});
        ASSERT_EQ(entries.size(), c.expected.size());
        for (int i = 0; i < int(entries.size()); ++i) {
            EXPECT_EQ(entries[i].slot, c.expected[i].slot);
            EXPECT_EQ(entries[i].index, c.expected[i].index);
            EXPECT_NEAR(entries[i].x, c.expected[i].x, 1e-3);
            EXPECT_NEAR(entries[i].pageOpacity, c.expected[i].pageOpacity, 1e-9);
            EXPECT_EQ(entries[i].pageZ, c.expected[i].pageZ);
            EXPECT_NEAR(entries[i].overlayOpacity, c.expected[i].overlayOpacity, 1e-4);
        }
    }
    EXPECT_TRUE(HeroPagingModel::entries({0, 0, 0, 0, 180, 240, 480}).isEmpty());
    EXPECT_TRUE(HeroPagingModel::entries({3, 5, 0, 0, 180, 240, 480}).isEmpty()) << "current out of range";
    // No stride: at rest on item 0.
    EXPECT_EQ(HeroPagingModel::entries({3, 0, 0, 400, 0, 240, 480}).size(), 1);
}

TEST(HeroPagingModel, VignetteLeadingShade)
{
    EXPECT_DOUBLE_EQ(HeroPagingModel::vignetteLeadingWidth(1000, 0), 420);
    EXPECT_DOUBLE_EQ(HeroPagingModel::vignetteLeadingSolidStop(1000, 0), 0.001);
    EXPECT_DOUBLE_EQ(HeroPagingModel::vignetteLeadingWidth(1000, 200), 620);
    EXPECT_NEAR(HeroPagingModel::vignetteLeadingSolidStop(1000, 200), 0.3226, 1e-4);
}
