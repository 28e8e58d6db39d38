/*
 * Checks the layout of the gallery's collection, paginated, flow and carousel pages by probing
 * pixels of screenshots taken with shoot(). Expected positions are worked out by hand from column
 * widths, gaps and header heights, and the probes sit a few pixels inside or outside an edge so
 * that fractional frames do not matter. Solid tile colours tell which item landed where, and white
 * stands for a gap. Where text or an indicator is drawn, the tests count or bound dark pixels
 * instead of matching colours.
 */
#include "GalleryShot.h"

#include <QColor>
#include <QImage>
#include <gtest/gtest.h>

namespace {

const QColor white("#ffffff");
// Indexed by item, so the order must match the colours the gallery gives its solid tiles.
const QList<QColor> tiles{QColor("#ff0000"), QColor("#00ff00"), QColor("#0000ff"), QColor("#ffff00"),
                          QColor("#ff00ff")};

QColor at(const QImage& image, int x, int y)
{
    return image.pixelColor(x, y);
}

// The leftmost and rightmost columns holding `color` on row y.
std::pair<int, int> span(const QImage& image, int y, const QColor& color)
{
    // Both stay -1 when the row lacks the colour. Only the outermost matches are kept, so gaps
    // between chips or text on them do not shorten the span.
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (at(image, x, y) == color) {
            first = first < 0 ? x : first;
            last = x;
        }
    }
    return {first, last};
}

} // namespace

TEST(CollectionScreenshots, MasonryTilesSitAtTheirFrames)
{
    const QImage shot =
        shoot(QStringLiteral("collection"), QStringLiteral("collection-masonry-5"), false,
              {QStringLiteral("--items"), QStringLiteral("5"), QStringLiteral("--solid-tiles")});
    ASSERT_EQ(shot.size(), QSize(1000, 700));
    // Columns at 14, 341.33 and 668.67, 317.33 wide; short tiles 198.33 high, tall ones 302.5.
    struct Probe {
        int x, y;
        QColor color;
    };
    // The fourth tile is expected under the first, at 302.5 + 10 = 312.5, although the second
    // column is shorter there: items go to columns by index, not to the shortest one. The fifth
    // starts at 198.33 + 10 = 208.33 in the second column, and both end at 510.83, so y 514 is
    // white.
    const Probe probes[] = {
        {20, 5, tiles[0]},    {20, 298, tiles[0]},  {20, 307, white},     {20, 317, tiles[3]},
        {20, 507, tiles[3]},  {20, 514, white},     {347, 194, tiles[1]}, {347, 203, white},
        {347, 213, tiles[4]}, {347, 506, tiles[4]}, {347, 514, white},    {675, 298, tiles[2]},
        {675, 307, white},    {10, 100, white},     {336, 100, white},    {990, 100, white},
    };
    for (const Probe& probe : probes) {
        EXPECT_EQ(at(shot, probe.x, probe.y), probe.color) << probe.x << "," << probe.y;
    }
}

TEST(CollectionScreenshots, GridModeShowsTwoRowsOfShortTiles)
{
    const QImage shot =
        shoot(QStringLiteral("collection"), QStringLiteral("collection-grid-5"), false,
              {QStringLiteral("--items"), QStringLiteral("5"), QStringLiteral("--solid-tiles"),
               QStringLiteral("--layout"), QStringLiteral("grid")});
    ASSERT_EQ(shot.size(), QSize(1000, 700));
    for (int i = 0; i < 5; ++i) {
        // A point near the middle of tile i. For i = 4, x is 14 + 327 + 150 = 491 and y is 208 +
        // 100 = 308, inside the second column and second row.
        const int x = 14 + int((i % 3) * (317.34 + 10)) + 150;
        const int y = int((i / 3) * 208.34) + 100;
        EXPECT_EQ(at(shot, x, y), tiles[i]) << i;
    }
    EXPECT_EQ(at(shot, 820, 308), white) << "no sixth tile";
    EXPECT_EQ(at(shot, 170, 203), white) << "the gap between the rows";
    EXPECT_EQ(at(shot, 170, 411), white) << "nothing below the second row";
}

TEST(CollectionScreenshots, TheLoadingRowShowsDuringAFetch)
{
    // The first page takes five seconds: the screenshot falls inside it.
    const QImage loading = shoot(QStringLiteral("paginated"), QStringLiteral("paginated-loading"), false,
                                 {QStringLiteral("--delay"), QStringLiteral("5000")});
    ASSERT_EQ(loading.size(), QSize(1000, 700));
    // Header 52, then the 60 points reserved below the (empty) items, then the row.
    int dark = 0;
    // The band starts at 52 + 60 = 112, and the columns are the middle 200 of the 1000, where the
    // row's content is centred.
    for (int y = 112; y < 160; ++y) {
        for (int x = 400; x < 600; ++x) {
            dark += qGray(loading.pixel(x, y)) < 200 ? 1 : 0;
        }
    }
    // A count rather than exact pixels, since glyph shapes and the indicator's phase can vary.
    EXPECT_GT(dark, 40) << "\"Loading more...\" and its indicator";
    const QImage loaded = shoot(QStringLiteral("paginated"), QStringLiteral("paginated-loaded"), false,
                                {QStringLiteral("--solid-tiles")});
    // The same band as above, in the second column, so a tile here shows that the loading row has
    // given way.
    EXPECT_EQ(at(loaded, 500, 130), tiles[1]) << "cards where the row was";
}

TEST(CollectionScreenshots, TheEmptyStateIsCentredInItsColumn)
{
    const QImage shot = shoot(QStringLiteral("paginated"), QStringLiteral("paginated-empty"), false,
                              {QStringLiteral("--exhausted")});
    ASSERT_EQ(shot.size(), QSize(1000, 700));
    QRect drawn;
    // Starts below the 52-point header, whose own dark pixels would stretch the bounding box
    // upwards.
    for (int y = 60; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            if (qGray(shot.pixel(x, y)) < 200) {
                // Uniting with the initially null rectangle gives the first pixel's own, so the
                // result bounds just the dark pixels.
                drawn |= QRect(x, y, 1, 1);
            }
        }
    }
    ASSERT_FALSE(drawn.isEmpty());
    // Below the 52-point header, a column of 700 - 160 = 540 holds the view and 60 points under it.
    EXPECT_NEAR(drawn.center().x(), 500, 3);
    // The view gets 540 - 60 = 480 points, so its middle is 52 + 240 = 292. The tolerance is wider
    // than across because the box follows the drawn glyphs.
    EXPECT_NEAR(drawn.center().y(), 52 + (540 - 60) / 2, 12);
}

TEST(CollectionScreenshots, FlowRowsWrapAndAlignAsAWhole)
{
    const QImage shot = shoot(QStringLiteral("flow"), QStringLiteral("flow-alignments"));
    ASSERT_EQ(shot.size(), QSize(360, 540));
    const QColor chip("#0a84ff");
    // Three layouts of three rows, 28 high with 8 between, from y 16, 132 and 248; 300 wide from x 30.
    for (int layout = 0; layout < 3; ++layout) {
        // Three rows of 28 and two gaps of 8 make 100, and 16 more lead to the next layout, hence
        // 116.
        const int top = 16 + layout * 116;
        for (int row = 0; row < 3; ++row) {
            // Rows repeat every 28 + 8 = 36, and 14 is half a chip's height, where its rounded
            // ends reach furthest out.
            const auto [first, last] = span(shot, top + row * 36 + 14, chip);
            // Stops here if no chip was found, so that -1 is never used as a column below.
            ASSERT_GE(first, 0) << layout << " row " << row;
            // Antialiased round ends may leave out one column either side.
            if (layout == 0) {
                EXPECT_NEAR(first, 30.5, 0.5) << "leading, row " << row;
            } else if (layout == 1) {
                // The 300 columns are 30 to 329, whose midpoint is 179.5. The same range makes 30
                // or 31 acceptable for leading and 328 or 329 for trailing.
                EXPECT_NEAR((first + last) / 2.0, 179.5, 1)
                    << "centred, row " << row << ": " << first << "-" << last;
            } else {
                EXPECT_NEAR(last, 328.5, 0.5) << "trailing, row " << row;
            }
        }
        EXPECT_EQ(span(shot, top + 104, chip).first, -1) << "three rows only";
    }
}

TEST(CollectionScreenshots, TheCarouselOnPage2ShowsItsDotAndButtonsOnlyUnderThePointer)
{
    // The page argument counts from zero, so 1 is the second page.
    const QStringList onPage2{QStringLiteral("--page"), QStringLiteral("1")};
    const QImage resting =
        shoot(QStringLiteral("carousel"), QStringLiteral("carousel-page-2"), false, onPage2);
    ASSERT_EQ(resting.size(), QSize(1000, 420));
    // Five dots 6 high, 16 above the bottom, 5 apart: 6 + 14 + 6 + 6 + 6 + 4 × 5 = 58 wide from x 471.
    const int dotsY = 420 - 16 - 3;
    const auto isWhite = [](const QColor& color) { return color.lightness() > 240; };
    // The first dot spans 471 to 477, and after a gap of 5 the wide one spans 482 to 496. The loop
    // leaves out its edge columns, which antialiasing may blend.
    for (int x = 483; x < 495; ++x) {
        EXPECT_TRUE(isWhite(resting.pixelColor(x, dotsY))) << "the active dot at " << x;
    }
    EXPECT_FALSE(isWhite(resting.pixelColor(474, dotsY))) << "the first dot is dimmed";
    EXPECT_FALSE(isWhite(resting.pixelColor(504, dotsY))) << "the third dot is dimmed";
    // The dots' top is at 420 - 16 - 6 = 398, so y 395 lies just above the active one.
    EXPECT_FALSE(isWhite(resting.pixelColor(485, dotsY - 6))) << "6 high";
    const QImage hovered = shoot(QStringLiteral("carousel"), QStringLiteral("carousel-page-2-hover"), false,
                                 onPage2 + QStringList{QStringLiteral("--hover"), QStringLiteral("500,200")});
    // The buttons' light capsules at either edge, only under the pointer.
    for (const int x : {27, 973}) {
        // The pointer is in the middle of the page, not on a button, so hovering the carousel
        // itself must reveal both. The bounds of 180 and 150 leave a gap, so a faint change does
        // not pass.
        EXPECT_GT(hovered.pixelColor(x, 200).lightness(), 180) << x;
        EXPECT_LT(resting.pixelColor(x, 200).lightness(), 150) << x;
    }
}
