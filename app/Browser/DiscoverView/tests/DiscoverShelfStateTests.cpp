#include "DiscoverShelfState.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

QStringList items(int count)
{
    QStringList ids;
    for (int index = 0; index < count; ++index) {
        ids.append(QStringLiteral("v%1").arg(index));
    }
    return ids;
}

struct Shelf {
    explicit Shelf(int count, bool large = false)
    {
        state.setProperty("sectionID", QStringLiteral("s1"));
        state.setProperty("itemIDs", items(count));
        state.setProperty("isLargeStyle", large);
        state.setProperty("scrollPositionDisabled", false);
        state.setProperty("scrollPositionWritesDisabled", false);
        QObject::connect(&state, &DiscoverShelfState::scrolledItemChange,
                         [this](const QString& id) { scrolled.append(id); });
        QObject::connect(&state, &DiscoverShelfState::scrollRequested, [this](int index, bool animated) {
            scrolls.append({index, animated});
        });
    }
    DiscoverShelfNavigationCommand command(int delta, const QString& section = QStringLiteral("s1"))
    {
        return {section, delta, ++sequence};
    }

    DiscoverShelfState state;
    QStringList scrolled;
    QList<std::pair<int, bool>> scrolls;
    qint64 sequence = 0;
};

} // namespace

TEST(DiscoverShelfState, VisibleCardsFollowTheMeasuredWidth)
{
    struct Case {
        bool large;
        double width;
        int visible;
    };
    for (const Case& item : QList<Case>{{true, 1000, 2}, {false, 1000, 3}, {false, 0, 1}, {false, 100, 1}}) {
        Shelf shelf(20, item.large);
        shelf.state.updateContainerWidth(item.width);
        EXPECT_EQ(shelf.state.visibleItemCount(), item.visible) << item.width;
    }
    Shelf shelf(2);
    EXPECT_TRUE(shelf.state.canNavigateRight());
    EXPECT_FALSE(shelf.state.canNavigateLeft());
    Shelf empty(0);
    EXPECT_FALSE(empty.state.canNavigateRight());
    EXPECT_FALSE(empty.state.canNavigateLeft());
}

TEST(DiscoverShelfState, WidthChangesUnderHalfAPointChangeNothing)
{
    Shelf shelf(20);
    QSignalSpy changes(&shelf.state, &DiscoverShelfState::stateChanged);
    shelf.state.updateContainerWidth(1000.2);
    EXPECT_EQ(shelf.state.containerWidth(), 1000);
    shelf.state.updateContainerWidth(1000.24);
    shelf.state.updateContainerWidth(999.8);
    EXPECT_EQ(changes.count(), 1);
    shelf.state.updateContainerWidth(1000.3);
    EXPECT_EQ(shelf.state.containerWidth(), 1000.5);
}

TEST(DiscoverShelfState, CommandsMoveWithinTheItemsAndOnlyForTheirShelf)
{
    Shelf shelf(3);
    struct Step {
        DiscoverShelfNavigationCommand command;
        int target;
        QStringList scrolled;
    };
    const QList<Step> steps{
        {shelf.command(1), 1, {"v1"}},
        {shelf.command(1), 2, {"v1", "v2"}},
        {shelf.command(1), 2, {"v1", "v2"}},
        {shelf.command(-5), 0, {"v1", "v2", "v0"}},
        {shelf.command(1, QStringLiteral("other")), 0, {"v1", "v2", "v0"}},
        {shelf.command(-1), 0, {"v1", "v2", "v0"}},
    };
    for (const Step& step : steps) {
        shelf.state.handleNavigationCommand(step.command);
        EXPECT_EQ(shelf.state.targetIndex(), step.target);
        EXPECT_EQ(shelf.scrolled, step.scrolled);
    }
    EXPECT_EQ(shelf.scrolls, (QList<std::pair<int, bool>>{{1, true}, {2, true}, {0, true}}));
    EXPECT_FALSE(shelf.state.pendingScrollID());

    Shelf empty(0);
    EXPECT_FALSE(empty.state.applyNavigation(1));
    EXPECT_TRUE(empty.scrolled.isEmpty());
}

TEST(DiscoverShelfState, WithoutScrollPositionsCommandsKeepTheirBooksButNeverScroll)
{
    Shelf shelf(5);
    shelf.state.setProperty("scrollPositionDisabled", true);
    shelf.state.setInitialScrollID(QStringLiteral("v3"));
    shelf.state.restoreInitialScroll();
    EXPECT_FALSE(shelf.state.isRestoringInitialScroll());
    shelf.state.handleNavigationCommand(shelf.command(1));
    EXPECT_EQ(shelf.state.targetIndex(), 4);
    EXPECT_EQ(shelf.scrolled, QStringList{"v4"});
    EXPECT_TRUE(shelf.scrolls.isEmpty());
    EXPECT_FALSE(shelf.state.pendingScrollID());
}

TEST(DiscoverShelfState, ARememberedCardIsRestoredOnceAndItsScrollIsNotReportedBack)
{
    Shelf shelf(10);
    shelf.state.setInitialScrollID(QStringLiteral("v4"));
    EXPECT_EQ(shelf.state.targetIndex(), 4);
    EXPECT_TRUE(shelf.state.isRestoringInitialScroll());
    shelf.state.restoreInitialScroll();
    EXPECT_FALSE(shelf.state.initialScrollID());
    // While it is under way, scroll reports are ignored.
    shelf.state.updateVisibleItem(2, QStringLiteral("v2"));
    EXPECT_EQ(shelf.state.targetIndex(), 4);
    QCoreApplication::processEvents();
    EXPECT_EQ(shelf.scrolls, (QList<std::pair<int, bool>>{{4, false}}));
    EXPECT_FALSE(shelf.state.isRestoringInitialScroll());
    shelf.state.restoreInitialScroll();
    QCoreApplication::processEvents();
    EXPECT_EQ(shelf.scrolls.size(), 1);
    shelf.state.updateVisibleItem(5, QStringLiteral("v5"));
    EXPECT_EQ(shelf.scrolled, QStringList{"v5"});

    Shelf gone(3);
    gone.state.setInitialScrollID(QStringLiteral("missing"));
    EXPECT_EQ(gone.state.targetIndex(), 0);
    EXPECT_FALSE(gone.state.isRestoringInitialScroll());
    gone.state.updateVisibleItem(1, QStringLiteral("v1"));
    EXPECT_EQ(gone.scrolled, QStringList{"v1"});
}

TEST(DiscoverShelfState, ScrollGeometryReportsTheStateFirstAndANewLeadingCardAfter)
{
    Shelf shelf(10);
    QStringList order;
    QObject::connect(&shelf.state, &DiscoverShelfState::stateChanged, [&order] { order.append("state"); });
    QObject::connect(&shelf.state, &DiscoverShelfState::scrolledItemChange,
                     [&order] { order.append("item"); });
    // Regular cards (240) 12 apart: 378 is 1.5 strides, index 2.
    shelf.state.reportScrollGeometry(378, 1378, 2520);
    EXPECT_EQ(order, (QStringList{"state", "state", "item"}));
    EXPECT_EQ(shelf.scrolled, QStringList{"v2"});
    order.clear();
    shelf.state.reportScrollGeometry(380, 2519.5, 2520);
    EXPECT_EQ(order, QStringList{"state"});
    EXPECT_FALSE(shelf.state.canNavigateRight());

    Shelf quiet(10);
    quiet.state.setProperty("scrollPositionWritesDisabled", true);
    quiet.state.reportScrollGeometry(378, 1378, 2520);
    EXPECT_TRUE(quiet.scrolled.isEmpty());
    EXPECT_TRUE(quiet.state.canNavigateLeft());
}
