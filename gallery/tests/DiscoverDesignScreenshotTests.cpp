#include "GalleryShot.h"

#include <QColor>
#include <QImage>
#include <functional>
#include <gtest/gtest.h>

namespace {

using Match = std::function<bool(const QColor&)>;

// The fixture artwork behind the first hero card (red) and the first collection (purple).
bool reddish(const QColor& c)
{
    return c.red() > 150 && c.green() < 110 && c.blue() < 110;
}

bool purplish(const QColor& c)
{
    return c.blue() > 100 && c.red() > 90 && c.green() < 90;
}

// The first row at or below `from` whose pixel in column x matches.
int firstRow(const QImage& image, int x, int from, const Match& match)
{
    for (int y = from; y < image.height(); ++y) {
        if (match(image.pixelColor(x, y))) {
            return y;
        }
    }
    return -1;
}

// The leftmost and rightmost matching columns of the run through x on row y.
std::pair<int, int> run(const QImage& image, int x, int y, const Match& match)
{
    int first = x;
    int last = x;
    while (first > 0 && match(image.pixelColor(first - 1, y))) {
        --first;
    }
    while (last + 1 < image.width() && match(image.pixelColor(last + 1, y))) {
        ++last;
    }
    return {first, last};
}

} // namespace

TEST(DiscoverDesignScreenshots, CardsAtTheirSizesAndPatternsWherePicturesAreMissing)
{
    const QImage pictures =
        shoot(QStringLiteral("discoverDesign"), QStringLiteral("discoverDesign-thumbnails"), true,
              {QStringLiteral("--variant"), QStringLiteral("thumbnails")});
    ASSERT_EQ(pictures.size(), QSize(1200, 2480));

    // The first hero card: 400 wide from the page margin at 40, its picture filling it.
    const int heroTop = firstRow(pictures, 240, 0, reddish);
    ASSERT_GT(heroTop, 60);
    const auto [heroLeft, heroRight] = run(pictures, 240, heroTop + 40, reddish);
    EXPECT_NEAR(heroLeft, 40, 1);
    EXPECT_NEAR(heroRight, 439, 1);
    const int heroBottom = firstRow(pictures, 240, heroTop, [](const QColor& c) { return !reddish(c); });
    EXPECT_GT(heroBottom - heroTop, 150); // the lower half darkens towards the bottom

    // The first collection: 190 wide; its picture shown whole, brighter than the blurred fill above it.
    const int collectionTop = firstRow(pictures, 135, heroTop + 280, purplish);
    ASSERT_GT(collectionTop, 0);
    const int middle = collectionTop + 142;
    const auto [collectionLeft, collectionRight] = run(pictures, 135, middle, purplish);
    EXPECT_NEAR(collectionLeft, 40, 1);
    EXPECT_NEAR(collectionRight, 229, 1);
    EXPECT_GT(pictures.pixelColor(135, middle).lightness(),
              pictures.pixelColor(135, collectionTop + 20).lightness() + 20);

    // Without pictures the same card shows its gradient (cyan at its top-leading corner) and pattern.
    const QImage patterns = shoot(QStringLiteral("discoverDesign"), QStringLiteral("discoverDesign-patterns"),
                                  true, {QStringLiteral("--variant"), QStringLiteral("patterns")});
    ASSERT_EQ(patterns.size(), QSize(1200, 2480));
    const QColor corner = patterns.pixelColor(60, heroTop + 20);
    EXPECT_GT(corner.blue(), 180) << qPrintable(corner.name());
    EXPECT_GT(corner.green(), 120) << qPrintable(corner.name());
    EXPECT_LT(corner.red(), 120) << qPrintable(corner.name());
    EXPECT_TRUE(reddish(pictures.pixelColor(60, heroTop + 20)));
}
