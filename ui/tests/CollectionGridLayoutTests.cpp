#include "CollectionChunks.h"
#include "CollectionGridLayout.h"

#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using CollectionGridLayout::Grid;
using CollectionGridLayout::Masonry;

constexpr double third = 1.0 / 3.0;

void expectFrame(const QRectF& frame, double x, double y, double width, double height)
{
    EXPECT_NEAR(frame.x(), x, 1e-9);
    EXPECT_NEAR(frame.y(), y, 1e-9);
    EXPECT_NEAR(frame.width(), width, 1e-9);
    EXPECT_NEAR(frame.height(), height, 1e-9);
}

} // namespace

TEST(CollectionGridLayout, WorkedExampleAtWidth1000)
{
    const double itemWidth = 952.0 / 3;
    const double shortHeight = itemWidth / 1.6;
    const double tall = 302.5;
    const QList<QRectF> masonry = CollectionGridLayout::frames(5, Masonry, 1000, 240, 10);
    ASSERT_EQ(masonry.size(), 5);
    expectFrame(masonry[0], 14, 0, itemWidth, tall);
    expectFrame(masonry[1], 341 + third, 0, itemWidth, shortHeight);
    expectFrame(masonry[2], 668 + 2 * third, 0, itemWidth, tall);
    expectFrame(masonry[3], 14, 312.5, itemWidth, shortHeight);
    expectFrame(masonry[4], 341 + third, 208 + third, itemWidth, tall);
    EXPECT_NEAR(CollectionGridLayout::height(masonry), 510 + 5 * third / 2, 1e-9);

    const QList<QRectF> grid = CollectionGridLayout::frames(5, Grid, 1000, 240, 10);
    for (int i = 0; i < 5; ++i) {
        expectFrame(grid[i], 14 + (i % 3) * (itemWidth + 10), (i / 3) * (208 + third), itemWidth,
                    shortHeight);
    }
    EXPECT_NEAR(CollectionGridLayout::height(grid), 406 + 2 * third, 1e-9);
}

TEST(CollectionGridLayout, ExactMultipleGivesColumnsOfTheMinimumWidth)
{
    const QList<QRectF> frames = CollectionGridLayout::frames(3, Grid, 768, 240, 10);
    ASSERT_EQ(frames.size(), 3);
    for (int i = 0; i < 3; ++i) {
        expectFrame(frames[i], 14 + 250 * i, 0, 240, 150);
    }
}

TEST(CollectionGridLayout, DegenerateInputsGiveOneColumn)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        double width, minItemWidth, spacing;
        double itemWidth;
    };
    const Case cases[] = {
        {"width 28", 28, 240, 10, 0},
        {"width 10", 10, 240, 10, 0},
        {"width NaN", nan, 240, 10, 0},
        {"zero denominator", 500, -10, 10, 472},
        {"negative denominator", 500, -30, 10, 472},
        {"infinite minimum", 500, infinity, 10, 472},
        {"NaN minimum", 500, nan, 10, 472},
        {"estimate below 2", 400, 240, 10, 372},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<QRectF> masonry =
            CollectionGridLayout::frames(3, Masonry, c.width, c.minItemWidth, c.spacing);
        ASSERT_EQ(masonry.size(), 3);
        const double shortHeight = c.itemWidth / 1.6;
        const double tall = 0.5 * c.spacing + 1.5 * shortHeight;
        // One even column: a tall opening tile, short ones after it, each followed by the spacing.
        expectFrame(masonry[0], 14, 0, c.itemWidth, tall);
        expectFrame(masonry[1], 14, tall + c.spacing, c.itemWidth, shortHeight);
        expectFrame(masonry[2], 14, tall + shortHeight + 2 * c.spacing, c.itemWidth, shortHeight);
        const QList<QRectF> grid = CollectionGridLayout::frames(3, Grid, c.width, c.minItemWidth, c.spacing);
        expectFrame(grid[2], 14, 2 * (shortHeight + c.spacing), c.itemWidth, shortHeight);
    }
}

TEST(CollectionGridLayout, MasonryColumnShapes)
{
    // Width 1000: three columns.
    const double shortHeight = (952.0 / 3) / 1.6;
    const double tall = 5 + 1.5 * shortHeight;
    struct Case {
        int count;
        QList<double> heights;
    };
    const Case cases[] = {
        {1, {tall}},
        {3, {tall, tall, tall}},
        {6, {tall, shortHeight, tall, shortHeight, tall, shortHeight}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        const QList<QRectF> frames = CollectionGridLayout::frames(c.count, Masonry, 1000, 240, 10);
        ASSERT_EQ(frames.size(), c.count);
        for (int i = 0; i < c.count; ++i) {
            EXPECT_NEAR(frames[i].height(), c.heights[i], 1e-9) << i;
        }
    }
    // Six items: every column ends at short + tall + spacing.
    const QList<QRectF> six = CollectionGridLayout::frames(6, Masonry, 1000, 240, 10);
    for (int i = 3; i < 6; ++i) {
        EXPECT_NEAR(six[i].bottom(), shortHeight + tall + 10, 1e-9);
    }
    EXPECT_TRUE(CollectionGridLayout::frames(0, Masonry, 1000, 240, 10).isEmpty());
    EXPECT_EQ(CollectionGridLayout::height({}), 0);
}

TEST(CollectionChunks, ChunkSizesAreWholeRowsOfTheFullWidth)
{
    struct Case {
        int base;
        double width;
        int expected;
    };
    const Case cases[] = {
        {60, 1000, 60}, {50, 1000, 48}, {2, 1000, 4}, {4, 1000, 4}, {60, 1760, 56}, {0, 1000, 4}, {60, 0, 60},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CollectionChunks::effectiveChunkSize(c.base, c.width, 240, 10), c.expected)
            << c.base << " at " << c.width;
    }
    EXPECT_EQ(CollectionChunks::chunkName(0), QStringLiteral("chunk_0"));
    EXPECT_EQ(CollectionChunks::chunkName(12), QStringLiteral("chunk_12"));
}
