#include "NavigationItem.h"
#include "Toolbar.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QWindow>
#include <gtest/gtest.h>

TEST(NavigationItem, StartsEmptyAndShowsNothing)
{
    NavigationItem item;
    EXPECT_EQ(item.title(), std::nullopt);
    EXPECT_EQ(item.index(), std::nullopt);
    EXPECT_FALSE(item.hasBackAction());
    EXPECT_FALSE(item.isHidden());
    EXPECT_EQ(item.transitionDirection(), NavigationItem::Edge::trailing);
    EXPECT_FALSE(item.hasLabel()) << "until the first deferred update";
    QCoreApplication::processEvents();
    EXPECT_TRUE(item.hasLabel());
    EXPECT_FALSE(item.label().hasTitle());
}

TEST(NavigationItem, TheLabelFollowsLateWithTheIndexAsItIsThen)
{
    NavigationItem item;
    item.setTitle(QString("Library"));
    item.setIndex(2);
    EXPECT_FALSE(item.label().hasTitle());
    QCoreApplication::processEvents();
    EXPECT_EQ(item.label().key(), "title-2-Library");
    // A title alone still carries the current index; an index alone replaces the title view.
    item.setTitle(QString("Library"));
    item.setIndex(3);
    QCoreApplication::processEvents();
    EXPECT_EQ(item.label().key(), "title-3-Library");
}

TEST(NavigationItemLabel, EqualityAndKeys)
{
    EXPECT_EQ((NavigationItemLabel{std::nullopt, 1}), (NavigationItemLabel{std::nullopt, 1}));
    EXPECT_NE((NavigationItemLabel{std::nullopt, std::nullopt}), (NavigationItemLabel{std::nullopt, 0}));
    EXPECT_EQ((NavigationItemLabel{QString("A"), std::nullopt}).key(), "title-0-A");
}

TEST(NavigationItem, TheBackActionRunsWhileSet)
{
    NavigationItem item;
    int backs = 0;
    item.back();
    item.setBackAction([&] { ++backs; });
    EXPECT_TRUE(item.hasBackAction());
    item.back();
    item.setBackAction({});
    item.back();
    EXPECT_EQ(backs, 1);
}

TEST(Toolbar, ResetKeepsTheInsetAndWindowsHoldItWeakly)
{
    QQmlEngine engine;
    QQmlComponent content(&engine);
    Toolbar toolbar;
    EXPECT_EQ(toolbar.leading(), std::nullopt);
    toolbar.setLeadingInset(200);
    toolbar.setLeadingContent(&content);
    toolbar.setTrailingContent(&content);
    toolbar.setHidden(true);
    toolbar.reset();
    EXPECT_EQ(toolbar.leadingContent(), nullptr);
    EXPECT_EQ(toolbar.trailingContent(), nullptr);
    EXPECT_FALSE(toolbar.isHidden());
    EXPECT_EQ(toolbar.leading(), 200);

    QWindow window;
    EXPECT_EQ(Toolbar::attached(window), nullptr);
    {
        Toolbar attached;
        Toolbar::attach(window, &attached);
        EXPECT_EQ(Toolbar::attached(window), &attached);
    }
    EXPECT_EQ(Toolbar::attached(window), nullptr) << "the window never keeps its toolbar";
    Toolbar::attach(window, &toolbar);
    Toolbar::attach(window, nullptr);
    EXPECT_EQ(Toolbar::attached(window), nullptr);
}
