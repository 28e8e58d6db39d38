#include "VistrelStatsMap.h"

#include <QUuid>
#include <gtest/gtest.h>

namespace {

const QString lowerUuid = QStringLiteral("0f8b3c2a-91de-4e7a-b5c6-d7e8f9a0b1c2");
const QString upperUuid = lowerUuid.toUpper();
const QString mixedUuid = QStringLiteral("0F8B3C2A-91de-4e7a-b5c6-d7e8f9a0b1c2");
const QString digitsUuid = QStringLiteral("01234567-8901-2345-6789-012345678901");

// The names a map keeps in each form: UUIDs packed, anything else as text.
const QString names[] = {lowerUuid,
                         upperUuid,
                         mixedUuid,
                         digitsUuid,
                         QStringLiteral("v-0001"),
                         QString(),
                         QStringLiteral("0f8b3c2a-91de-4e7a-b5c6-d7e8f9a0b1c"),
                         QStringLiteral("0f8b3c2a_91de-4e7a-b5c6-d7e8f9a0b1c2"),
                         QStringLiteral("0f8b3c2a-91de-4e7a-b5c6-d7e8f9a0b1cg"),
                         QStringLiteral("Ünïcødé ✨ name")};

TEST(VistrelStatsMapTest, EveryFormOfNameIsFoundAndReadBackAsWritten)
{
    VistrelStatsMap map;
    qint64 count = 0;
    for (const QString& name : names) {
        map.insert(name, VistrelStats{++count, -count});
    }
    ASSERT_EQ(map.size(), qsizetype(std::size(names)));
    count = 0;
    QStringList keys;
    for (auto it = map.begin(); it != map.end(); ++it) {
        keys << it.key();
    }
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        ++count;
        EXPECT_TRUE(map.contains(name));
        EXPECT_EQ(map.value(name), (VistrelStats{count, -count}));
        EXPECT_EQ(keys[count - 1], name);
        EXPECT_EQ(map.toHash().value(name), (VistrelStats{count, -count}));
    }
    EXPECT_FALSE(map.contains(QStringLiteral("v-0002")));
    EXPECT_FALSE(map.contains(QStringLiteral("ffffffff-91de-4e7a-b5c6-d7e8f9a0b1c2")));
    EXPECT_EQ(map.value(QStringLiteral("v-0002")), VistrelStats{});
}

TEST(VistrelStatsMapTest, ANameAddedTwiceIsOneEntry)
{
    const struct {
        QString first;
        QString second;
        qsizetype size;
    } cases[] = {
        {lowerUuid, lowerUuid, 1},
        {upperUuid, upperUuid, 1},
        {lowerUuid, upperUuid, 2},
        {lowerUuid, mixedUuid, 2},
        {QStringLiteral("v-1"), QStringLiteral("v-1"), 1},
        {QStringLiteral("v-1"), QStringLiteral("V-1"), 2},
        {QString(), QString(), 1},
    };
    for (const auto& one : cases) {
        SCOPED_TRACE((one.first + QLatin1Char(' ') + one.second).toStdString());
        VistrelStatsMap map;
        ++map[one.first].libraryCount;
        ++map[one.second].libraryCount;
        map.insert(one.second, VistrelStats{map.value(one.second).libraryCount, 7});
        EXPECT_EQ(map.size(), one.size);
        EXPECT_EQ(map.value(one.first).libraryCount, one.size == 1 ? 2 : 1);
        EXPECT_EQ(map.value(one.second).favoritesCount, 7);
    }
}

TEST(VistrelStatsMapTest, KeepingNamesDropsTheOthersAndAddsTheMissing)
{
    VistrelStatsMap map;
    map.insert(lowerUuid, VistrelStats{1, 2});
    map.insert(QStringLiteral("deleted"), VistrelStats{3, 4});
    map.insert(upperUuid, VistrelStats{5, 6});
    map.keep(lowerUuid.toUtf8());
    map.keep(QByteArrayView("v-0001"));
    map.keep(QStringLiteral("Ünïcødé ✨ name").toUtf8());
    map.keep(lowerUuid.toUtf8());
    map.removeUnkept();
    QHash<QString, VistrelStats> expected{{lowerUuid, {1, 2}},
                                          {QStringLiteral("v-0001"), {}},
                                          {QStringLiteral("Ünïcødé ✨ name"), {}}};
    EXPECT_EQ(map.toHash(), expected);
    EXPECT_FALSE(map.contains(upperUuid));

    // The marks are cleared: a second pass keeps only what it marks again.
    map.keep(QByteArrayView("v-0001"));
    map.removeUnkept();
    EXPECT_EQ(map.toHash(), (QHash<QString, VistrelStats>{{QStringLiteral("v-0001"), {}}}));
    map.removeUnkept();
    EXPECT_TRUE(map.isEmpty());
}

TEST(VistrelStatsMapTest, AnEmptyMapHoldsNothing)
{
    const VistrelStatsMap map;
    EXPECT_TRUE(map.isEmpty());
    EXPECT_EQ(map.size(), 0);
    EXPECT_TRUE(map.begin() == map.end());
    EXPECT_FALSE(map.contains(lowerUuid));
    EXPECT_FALSE(map.contains(QString()));
    EXPECT_EQ(map.value(lowerUuid), VistrelStats{});
    EXPECT_TRUE(map.toHash().isEmpty());
    EXPECT_EQ(map, VistrelStatsMap());
}

TEST(VistrelStatsMapTest, ThousandsOfNamesStayFoundAsTheIndexGrowsAndMapsCompareInAnyOrder)
{
    QStringList many;
    for (int i = 0; i < 3000; ++i) {
        // Counter-made UUIDs differ in a few bits only; half upper case, and some text names.
        const QString uuid = QStringLiteral("00000000-0000-4000-8000-%1").arg(i, 12, 16, QLatin1Char('0'));
        many << (i % 3 == 0 ? QStringLiteral("name-%1").arg(i) : i % 2 ? uuid.toUpper() : uuid);
    }
    VistrelStatsMap forward;
    VistrelStatsMap backward;
    for (qsizetype i = 0; i < many.size(); ++i) {
        forward.insert(many[i], VistrelStats{i, 2 * i});
        backward.insert(many[many.size() - 1 - i], VistrelStats{many.size() - 1 - i, 2 * (many.size() - 1 - i)});
    }
    ASSERT_EQ(forward.size(), many.size());
    for (qsizetype i = 0; i < many.size(); ++i) {
        ASSERT_EQ(forward.value(many[i]), (VistrelStats{i, 2 * i})) << many[i].toStdString();
    }
    EXPECT_EQ(forward, backward);
    backward.insert(many[1500], VistrelStats{0, 0});
    EXPECT_FALSE(forward == backward);
    backward.insert(QStringLiteral("extra"), VistrelStats{});
    EXPECT_FALSE(forward == backward);
}

} // namespace
