#include "CollectionHelpers.h"
#include "NumberHelpers.h"
#include "SequenceHelpers.h"

#include <QList>
#include <QString>
#include <gtest/gtest.h>
#include <limits>
#include <list>
#include <vector>

using Strings = QList<QString>;

TEST(SequenceHelpers, UniquedKeepsFirstOccurrencesInOrder)
{
    EXPECT_EQ(uniqued(std::vector<int>{3, 1, 3, 2, 1}), (std::vector<int>{3, 1, 2}));
    EXPECT_EQ(uniqued(std::vector<int>{}), std::vector<int>{});
    EXPECT_EQ(uniqued(Strings{"b", "a", "c"}), (Strings{"b", "a", "c"}));
    // Tags compare exactly, case included.
    EXPECT_EQ(uniqued(Strings{"sea", "Sea", "sea"}), (Strings{"sea", "Sea"}));

    Strings tags{"x", "y", "x"};
    unique(tags);
    EXPECT_EQ(tags, (Strings{"x", "y"}));
}

TEST(SequenceHelpers, MoveCountsTheTargetAfterTheRemoval)
{
    struct Case {
        qint64 from;
        qint64 to;
        Strings expected;
    };
    for (const Case& c : {Case{0, 2, {"b", "c", "a", "d"}}, Case{3, 0, {"d", "a", "b", "c"}},
                          Case{1, 1, {"a", "b", "c", "d"}}, Case{0, 3, {"b", "c", "d", "a"}}}) {
        Strings items{"a", "b", "c", "d"};
        move(items, c.from, c.to);
        EXPECT_EQ(items, c.expected) << c.from << " to " << c.to;
    }
}

TEST(SequenceHelpers, MoveRefusesIndicesOutsideTheList)
{
    for (const auto& [from, to] : std::vector<std::pair<qint64, qint64>>{{-1, 0}, {4, 0}, {0, 4}, {0, -1}}) {
        std::vector<int> items{1, 2, 3, 4};
        EXPECT_THROW(move(items, from, to), RangeError) << from << " to " << to;
        EXPECT_EQ(items, (std::vector<int>{1, 2, 3, 4}));
    }
    std::vector<int> empty;
    try {
        move(empty, 0, 0);
        FAIL() << "moved inside an empty list";
    } catch (const RangeError& error) {
        EXPECT_EQ(error.localizedDescription(),
                  "Cannot move from index 0 to index 0 in a list of 0 elements");
    }
}

TEST(NumberHelpers, FloatingPointClampStepsDownToTheNextRepresentableValue)
{
    const double belowOne = std::nextafter(1.0, 0.0);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(clamped(1.5, ClosedRange<double>{0, 1}), 1.0);
    EXPECT_EQ(clamped(1.5, HalfOpenRange<double>{0, 1}), belowOne);
    EXPECT_EQ(clamped(-2.0, PartialRangeFrom<double>{0}), 0.0);
    EXPECT_EQ(clamped(5.0, PartialRangeThrough<double>{3}), 3.0);
    EXPECT_EQ(clamped(5.0, PartialRangeUpTo<double>{3}), std::nextafter(3.0, 0.0));
    EXPECT_EQ(clamped(0.25, ClosedRange<double>{0, 1}), 0.25);
    EXPECT_EQ(clamped(0.25, HalfOpenRange<double>{0, 1}), 0.25);
    // An empty half-open range gives the value below its bound, whatever the value.
    for (const double x : {-10.0, 2.0, 30.0}) {
        EXPECT_EQ(clamped(x, HalfOpenRange<double>{2, 2}), std::nextafter(2.0, 0.0)) << x;
    }
    EXPECT_EQ(clamped(nan, ClosedRange<double>{0, 1}), 0.0);
    EXPECT_EQ(clamped(nan, PartialRangeFrom<double>{0}), 0.0);
    EXPECT_EQ(clamped(nan, PartialRangeThrough<double>{3}), 3.0);
    EXPECT_EQ(clamped(nan, PartialRangeUpTo<double>{3}), std::nextafter(3.0, 0.0));
    EXPECT_EQ(clamped(1.5f, HalfOpenRange<float>{0, 1}), std::nextafter(1.0f, 0.0f));
}

TEST(NumberHelpers, IntegerClampStepsDownByOne)
{
    EXPECT_EQ(clamped(15, HalfOpenRange<int>{0, 10}), 9);
    EXPECT_EQ(clamped(15, ClosedRange<int>{0, 10}), 10);
    EXPECT_EQ(clamped(-3, PartialRangeFrom<int>{0}), 0);
    EXPECT_EQ(clamped(7, HalfOpenRange<int>{5, 5}), 5);
    EXPECT_EQ(clamped(12, PartialRangeUpTo<int>{10}), 9);
    EXPECT_EQ(clamped(12, PartialRangeThrough<int>{10}), 10);
    EXPECT_EQ(clamped(4, HalfOpenRange<int>{0, 10}), 4);
    EXPECT_THROW(clamped(0, PartialRangeUpTo<int>{std::numeric_limits<int>::min()}), RangeError);
}

TEST(NumberHelpers, MappedFollowsFloatingPointRules)
{
    EXPECT_EQ(mapped(5.0, {0, 10}, {0, 100}), 50.0);
    EXPECT_EQ(mapped(15.0, {0, 10}, {0, 100}), 150.0);
    EXPECT_EQ(mapped(0.5, {0, 1}, {10, 20}), 15.0);
    // A zero-width source range divides by zero.
    EXPECT_EQ(mapped(5.0, {2, 2}, {0, 100}), std::numeric_limits<double>::infinity());
    EXPECT_TRUE(std::isnan(mapped(2.0, {2, 2}, {0, 100})));
    EXPECT_TRUE(std::isnan(mapped(5.0, {2, 2}, {7, 7})));
}

TEST(NumberHelpers, QuadraticBezier)
{
    EXPECT_EQ(quadraticBezier(0.0, 3.0, 7.0, 11.0), 3.0);
    EXPECT_EQ(quadraticBezier(1.0, 3.0, 7.0, 11.0), 11.0);
    EXPECT_EQ(quadraticBezier(0.5, 0.0, 1.0, 0.0), 0.5);
    EXPECT_EQ(quadraticBezier(2.0, 0.0, 1.0, 0.0), -4.0);
    EXPECT_FLOAT_EQ(quadraticBezier(0.5f, 4.0f, 0.0f, 8.0f), 3.0f);
}

TEST(NumberHelpers, IntegerConversionsAreChecked)
{
    EXPECT_EQ(intValue(std::uint8_t(200)), 200);
    EXPECT_EQ(intValue(std::numeric_limits<qint64>::min()), std::numeric_limits<qint64>::min());
    EXPECT_EQ(intValue(quint64(std::numeric_limits<qint64>::max())), std::numeric_limits<qint64>::max());
    EXPECT_THROW(intValue(quint64(std::numeric_limits<qint64>::max()) + 1), RangeError);

    EXPECT_EQ(doubleValue(qint64(1) << 53), 9007199254740992.0);
    // Beyond 53 bits the nearest double is taken: 2^53 + 1 lies halfway and rounds to even.
    EXPECT_EQ(doubleValue((qint64(1) << 53) + 1), 9007199254740992.0);
}

TEST(CollectionHelpers, ChunkedKeepsOrderAndPutsTheRestLast)
{
    const QList<int> ten{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    EXPECT_EQ(chunked(ten, 4), (QList<QList<int>>{{0, 1, 2, 3}, {4, 5, 6, 7}, {8, 9}}));
    EXPECT_EQ(chunked(ten.first(8), 4), (QList<QList<int>>{{0, 1, 2, 3}, {4, 5, 6, 7}}));
    EXPECT_EQ(chunked(ten, 1).size(), 10);
    EXPECT_EQ(chunked(std::vector<int>{}, 4), std::vector<std::vector<int>>{});
    // A size beyond the count gives one chunk; the end is never computed past the count.
    EXPECT_EQ(chunked(std::vector<int>{1, 2}, std::numeric_limits<qint64>::max()),
              (std::vector<std::vector<int>>{{1, 2}}));
}

TEST(CollectionHelpers, ChunkedRefusesSizesBelowOne)
{
    for (const qint64 size : {qint64(0), qint64(-1), std::numeric_limits<qint64>::min()}) {
        EXPECT_THROW(chunked(QList<int>{1, 2, 3}, size), RangeError) << size;
        EXPECT_THROW(chunked(QList<int>{}, size), RangeError) << size;
    }
    try {
        chunked(QList<int>{1}, 0);
    } catch (const RangeError& error) {
        EXPECT_EQ(error.localizedDescription(), "The chunk size must be at least 1, not 0");
    }
}

TEST(CollectionHelpers, SafeReadsGiveNothingOutsideTheList)
{
    const Strings letters{"a", "b", "c"};
    EXPECT_EQ(safeOffset(letters, 2), "c");
    EXPECT_EQ(safeOffset(letters, 0), "a");
    EXPECT_EQ(safeOffset(letters, 3), std::nullopt);
    EXPECT_EQ(safeOffset(letters, -1), std::nullopt);
    EXPECT_EQ(safeOffset(Strings{}, 0), std::nullopt);
    EXPECT_EQ(safe(letters, 1), "b");
    EXPECT_EQ(safe(letters, 3), std::nullopt);
    EXPECT_EQ(safe(letters, -1), std::nullopt);
    // Offsets walk any list, not only indexed ones.
    EXPECT_EQ(safeOffset(std::list<int>{4, 5, 6}, 1), 5);
    EXPECT_EQ(safeOffset(std::list<int>{4, 5, 6}, 3), std::nullopt);

    EXPECT_EQ(lastIndex(letters), 2);
    EXPECT_EQ(lastIndex(Strings{}), -1);
}

TEST(CollectionHelpers, SumsAndAverages)
{
    EXPECT_EQ(sum(std::vector<int>{1, 2, 3}), 6);
    EXPECT_EQ(sum(std::vector<int>{}), 0);
    EXPECT_DOUBLE_EQ(sum(QList<double>{0.5, 0.25}), 0.75);
    EXPECT_THROW(sum(std::vector<int>{std::numeric_limits<int>::max(), 1}), RangeError);

    const std::vector<int> oneTwo{1, 2};
    EXPECT_EQ(average(oneTwo), 1.5);
    EXPECT_EQ(average<int>(oneTwo), 1);
    EXPECT_EQ(average<int>(std::vector<int>{-1, -2}), -1); // truncated toward zero
    EXPECT_EQ(average(QList<double>{1.0, 2.0, 4.0}), 7.0 / 3.0);
    EXPECT_EQ(average(QList<float>{1.0f, 2.0f}), 1.5f);

    EXPECT_EQ(average(std::vector<int>{}), 0.0);
    EXPECT_EQ(average<int>(std::vector<int>{}), 0);
    EXPECT_EQ(average(QList<double>{}), 0.0);
}

TEST(CollectionHelpers, CompactedDropsAbsentElements)
{
    EXPECT_EQ(compacted(QList<std::optional<QString>>{"a", std::nullopt, "b"}), (Strings{"a", "b"}));
    EXPECT_EQ(compacted(std::vector<std::optional<int>>{std::nullopt, std::nullopt}), std::vector<int>{});
}
