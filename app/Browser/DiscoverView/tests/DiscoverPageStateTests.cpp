#include "DiscoverPageState.h"
#include "DiscoverPerfDiagnostics.h"
#include "DiscoverViewRestorationStore.h"
#include "ManualClock.h"

#include <gtest/gtest.h>

TEST(DiscoverPageState, EveryThirdShelfIsLargeAndEveryOtherThreeTinted)
{
    const QList<std::tuple<int, bool, bool>> cases{{0, true, false}, {1, false, false}, {2, false, false},
                                                   {3, true, true},  {4, false, true},  {5, false, true},
                                                   {6, true, false}, {8, false, false}, {9, true, true}};
    for (const auto& [index, large, tinted] : cases) {
        EXPECT_EQ(DiscoverPageState::isLargeStyle(index), large) << index;
        EXPECT_EQ(DiscoverPageState::hasTintedBackground(index), tinted) << index;
    }
}

TEST(DiscoverPageState, ShelvesAreRememberedByRouteElseByTitleAndFirstCards)
{
    const QStringList items{"a", "b", "c", "d"};
    EXPECT_EQ(DiscoverPageState::shelfRestorationKey("Calm", QString(), items),
              QStringLiteral("section:Calm|a,b,c|4"));
    EXPECT_EQ(DiscoverPageState::shelfRestorationKey("Calm", "browse?x", items),
              QStringLiteral("route:browse?x"));
    EXPECT_EQ(DiscoverPageState::shelfRestorationKey("Two", QString(), {"a", "b"}),
              QStringLiteral("section:Two|a,b|2"));
    EXPECT_EQ(DiscoverPageState::sectionKey({"record:1", "identifier:x"}),
              QStringLiteral("record:1|identifier:x"));
    EXPECT_EQ(DiscoverPageState::sectionKey({}), QString());

    DiscoverViewRestorationStore& store = DiscoverViewRestorationStore::shared();
    store.setHeroItemID(QStringLiteral("v4"));
    EXPECT_EQ(store.restoredHeroItemID({"v1", "v4"}), QStringLiteral("v4"));
    EXPECT_EQ(store.restoredHeroItemID({"v1"}), QString());
    store.setShelfScrolledID(QStringLiteral("route:x"), QStringLiteral("c"));
    EXPECT_EQ(store.restoredScrollID(QStringLiteral("route:x"), items), QStringLiteral("c"));
    EXPECT_EQ(store.restoredScrollID(QStringLiteral("route:x"), {"a"}), QString());
    store.setShelfScrolledID(QStringLiteral("route:x"), QString());
    EXPECT_EQ(store.shelfScrolledID(QStringLiteral("route:x")), QString());
}

TEST(DiscoverPageState, EqualMovesInARowAreDifferentCommands)
{
    ManualClock clock;
    DiscoverPerfDiagnostics diagnostics({}, clock, [](const QString&) {});
    DiscoverPageState page(diagnostics, clock, false);
    page.navigateShelf(QStringLiteral("s1"), 1);
    const DiscoverShelfNavigationCommand first = page.shelfNavigationCommand();
    page.navigateShelf(QStringLiteral("s1"), 1);
    EXPECT_EQ(first, (DiscoverShelfNavigationCommand{"s1", 1, 1}));
    EXPECT_EQ(page.shelfNavigationCommand(), (DiscoverShelfNavigationCommand{"s1", 1, 2}));
}

TEST(DiscoverPageState, TheStressRunMovesEveryShelfAndStartsOverWhenTheShelvesChange)
{
    ManualClock clock;
    QStringList lines;
    DiscoverPerfDiagnostics diagnostics({true, true, QStringLiteral("stressDiscoverShelves")}, clock,
                                        [&lines](const QString& line) { lines.append(line); });
    DiscoverPageState page(diagnostics, clock, false);
    QList<DiscoverShelfNavigationCommand> commands;
    QObject::connect(&page, &DiscoverPageState::shelfNavigationCommandChanged,
                     [&] { commands.append(page.shelfNavigationCommand()); });
    page.setSectionIDs({"a", "b"});
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("[DiscoverPerfDiagnostics] started mode=")));
    clock.advance(999);
    EXPECT_TRUE(commands.isEmpty());
    clock.advance(1 + 3 * DiscoverPageState::stressInterval);
    ASSERT_EQ(commands.size(), 4);
    EXPECT_EQ(commands[0].sectionID, QStringLiteral("a"));
    EXPECT_EQ(commands[1].sectionID, QStringLiteral("b"));
    EXPECT_EQ(commands[1].delta, 1);
    EXPECT_EQ(commands[2].delta, -1);
    // New shelves: the run starts over from the first round after its second.
    page.setSectionIDs({"c"});
    commands.clear();
    clock.advance(1000);
    ASSERT_EQ(commands.size(), 1);
    EXPECT_EQ(commands[0], (DiscoverShelfNavigationCommand{"c", 1, 5}));
    clock.advance(100000);
    EXPECT_EQ(commands.size(), DiscoverPageState::stressRounds);
    EXPECT_FALSE(page.isStressRunning());

    ManualClock quietClock;
    DiscoverPerfDiagnostics quiet({true, false, QString()}, quietClock, [](const QString&) {});
    DiscoverPageState calm(quiet, quietClock, false);
    calm.setSectionIDs({"a"});
    EXPECT_FALSE(calm.isStressRunning());
}
