#include "CollectionNavigator.h"
#include "QueueNavigator.h"
#include "RootStackNavigator.h"
#include "TestRoutes.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

QList<AnyRoute> pages(const QStringList& names)
{
    QList<AnyRoute> routes;
    for (const QString& name : names) {
        routes.append(page(name));
    }
    return routes;
}

// Every list a navigator publishes, and that each write announced itself first.
class Publications {
public:
    explicit Publications(Navigator& navigator)
    {
        subscription_ =
            navigator.subscribe(&navigator, [this](const QList<AnyRoute>& routes) { lists.append(routes); });
        lists.clear();
        QObject::connect(&navigator, &Navigator::willChange, [this] { ++announcements; });
        QObject::connect(&navigator, &Navigator::routesChanged,
                         [this] { EXPECT_EQ(announcements, lists.size()); });
    }
    QList<QList<AnyRoute>> lists;
    qsizetype announcements = 0;

private:
    Cancellable subscription_;
};

} // namespace

TEST(Navigator, SubscribersGetTheCurrentListAtOnceAndEveryWrite)
{
    Navigator navigator(pages({"A"}));
    QList<QList<AnyRoute>> seen;
    Cancellable subscription =
        navigator.subscribe(&navigator, [&](const QList<AnyRoute>& routes) { seen.append(routes); });
    ASSERT_EQ(seen.size(), 1);
    EXPECT_EQ(seen.first(), pages({"A"}));
    QSignalSpy willChange(&navigator, &Navigator::willChange);
    QSignalSpy changed(&navigator, &Navigator::routesChanged);
    navigator.setRoutes(pages({"A"}));
    navigator.setRoutes({});
    EXPECT_EQ(willChange.count(), 2);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(seen, (QList<QList<AnyRoute>>{pages({"A"}), pages({"A"}), {}}));
    subscription.cancel();
    navigator.setRoutes(pages({"B"}));
    EXPECT_EQ(seen.size(), 3);
}

TEST(CollectionNavigator, EditsByIndexAndIgnoresOutOfRange)
{
    CollectionNavigator navigator(pages({"A", "B", "C"}));
    Publications published(navigator);
    navigator.insert(page("D"), 4);
    navigator.insert(page("D"), -1);
    navigator.replace(3, page("X"));
    navigator.remove(qsizetype(-1));
    navigator.remove(qsizetype(3));
    EXPECT_TRUE(published.lists.isEmpty());
    navigator.insert(page("D"), 3);
    EXPECT_EQ(navigator.routes(), pages({"A", "B", "C", "D"}));
    navigator.replace(0, page("Z"));
    navigator.remove(qsizetype(3));
    EXPECT_EQ(navigator.routes(), pages({"Z", "B", "C"}));
    EXPECT_EQ(published.lists.size(), 3);
}

TEST(CollectionNavigator, RemovingARouteAlwaysPublishes)
{
    CollectionNavigator navigator(pages({"A", "B", "A"}));
    Publications published(navigator);
    navigator.remove(page("X"));
    navigator.remove(page("A"));
    EXPECT_EQ(published.lists, (QList<QList<AnyRoute>>{pages({"A", "B", "A"}), pages({"B"})}));
    navigator.append(page("C"));
    navigator.removeAll();
    EXPECT_EQ(published.lists.size(), 4);
    EXPECT_TRUE(navigator.routes().isEmpty());
}

TEST(CollectionNavigator, AMoveIsARemovalThenAnInsertion)
{
    CollectionNavigator navigator(pages({"A", "B", "C"}));
    Publications published(navigator);
    navigator.move(0, 3);
    navigator.move(-1, 0);
    navigator.move(0, -1);
    EXPECT_TRUE(published.lists.isEmpty());
    navigator.move(0, 2);
    EXPECT_EQ(published.lists, (QList<QList<AnyRoute>>{pages({"B", "C"}), pages({"B", "C", "A"})}));
}

TEST(QueueNavigator, QueuesWithoutDuplicates)
{
    QueueNavigator navigator(pages({"A"}));
    Publications published(navigator);
    navigator.enqueue(page("A"));
    EXPECT_TRUE(published.lists.isEmpty());
    navigator.enqueue(pages({"A", "B", "B"}));
    EXPECT_EQ(navigator.routes(), pages({"A", "B", "B"}));
    navigator.enqueue(pages({"A"}));
    EXPECT_EQ(published.lists.size(), 2);
    EXPECT_EQ(navigator.front(), page("A"));
    EXPECT_EQ(navigator.dequeue(), page("A"));
    EXPECT_EQ(navigator.routes(), pages({"B", "B"}));
    navigator.remove(page("B"));
    EXPECT_EQ(navigator.dequeue(), std::nullopt);
    EXPECT_EQ(navigator.front(), std::nullopt);
    EXPECT_EQ(published.lists.size(), 4);
}

TEST(RootStackNavigator, KeepsItsRoot)
{
    RootStackNavigator navigator(page("R"));
    Publications published(navigator);
    navigator.pop();
    navigator.setRoutes({});
    EXPECT_TRUE(published.lists.isEmpty());
    navigator.popToRoot();
    EXPECT_EQ(published.lists, QList<QList<AnyRoute>>{pages({"R"})});
    navigator.push(page("A"));
    navigator.replaceRoot(page("S"));
    EXPECT_EQ(navigator.routes(), pages({"S", "A"}));
    EXPECT_EQ(navigator.root(), page("S"));
}

TEST(RootStackNavigator, PopsToTheLastOccurrence)
{
    RootStackNavigator navigator(pages({"R", "B", "C", "B", "D"}));
    Publications published(navigator);
    navigator.pop(page("X"));
    navigator.pop(page("D"));
    EXPECT_TRUE(published.lists.isEmpty());
    navigator.pop(page("B"));
    EXPECT_EQ(published.lists, QList<QList<AnyRoute>>{pages({"R", "B", "C", "B"})});
}

TEST(RootStackNavigator, EmptiedThroughTheBaseHasNoRoot)
{
    RootStackNavigator navigator(pages({"R", "A"}));
    static_cast<Navigator&>(navigator).setRoutes({});
    Publications published(navigator);
    EXPECT_EQ(navigator.root(), std::nullopt);
    navigator.popToRoot();
    navigator.pop();
    EXPECT_TRUE(published.lists.isEmpty());
    navigator.replaceRoot(page("S"));
    EXPECT_EQ(navigator.routes(), pages({"S"}));
}

TEST(RootStackNavigator, TopRoutePublisherDropsRepeatsAndEmptyLists)
{
    RootStackNavigator navigator(page("R"));
    QList<AnyRoute> tops;
    Cancellable subscription =
        navigator.topRoutePublisher().sink([&](const AnyRoute& top) { tops.append(top); });
    navigator.push(page("A"));
    navigator.setRoutes(pages({"R", "A"}));
    static_cast<Navigator&>(navigator).setRoutes({});
    navigator.setRoutes(pages({"R"}));
    EXPECT_EQ(tops, pages({"R", "A", "R"}));
}
