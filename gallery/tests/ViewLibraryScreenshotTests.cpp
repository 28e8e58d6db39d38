#include <QDir>
#include <QImage>
#include <QProcess>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <utility>

namespace {

const QString screenshots = QStringLiteral(VISTREL_SCREENSHOTS_DIR);

// Runs the gallery on a page and returns its screenshot(s), named gallery-<name>[-n].png.
QList<QImage> shootAll(const QString& page, const QString& name, const QStringList& more = {}, int count = 1,
                       const QString& modes = {})
{
    QDir().mkpath(screenshots);
    QStringList arguments{page};
    QStringList files;
    for (int i = 0; i < count; ++i) {
        const QString file = screenshots + QStringLiteral("/gallery-") + name +
                             (count > 1 ? QStringLiteral("-%1").arg(i) : QString()) + QStringLiteral(".png");
        QFile::remove(file);
        files << file;
        arguments << QStringLiteral("--screenshot") << file;
    }
    QProcess gallery;
    gallery.setProcessChannelMode(QProcess::ForwardedChannels);
    if (!modes.isEmpty()) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("VISTREL_DISCOVER_PERF_MODE"), modes);
        gallery.setProcessEnvironment(environment);
    }
    gallery.start(QStringLiteral(VISTREL_GALLERY), arguments + more);
    EXPECT_TRUE(gallery.waitForFinished(90000)) << name.toStdString();
    EXPECT_EQ(gallery.exitStatus(), QProcess::NormalExit) << name.toStdString();
    EXPECT_EQ(gallery.exitCode(), 0) << name.toStdString();
    QList<QImage> images;
    for (const QString& file : files) {
        images << QImage(file).convertToFormat(QImage::Format_RGB32);
    }
    return images;
}

QImage shoot(const QString& page, const QString& name, const QStringList& more = {})
{
    return shootAll(page, name, more).first();
}

std::string text(const QColor& color)
{
    return color.name().toStdString();
}

double brightness(const QColor& color)
{
    return 0.2126 * color.red() + 0.7152 * color.green() + 0.0722 * color.blue();
}

bool near(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

bool isRed(const QColor& c)
{
    return c.red() > 150 && c.green() < 110 && c.blue() < 110;
}

// The first and last x of a row whose pixel passes `test`; (-1, -1) when none does.
std::pair<int, int> extent(const QImage& image, int y, const std::function<bool(const QColor&)>& test)
{
    int first = -1;
    int last = -1;
    for (int x = 0; x < image.width(); ++x) {
        if (test(image.pixelColor(x, y))) {
            first = first < 0 ? x : first;
            last = x;
        }
    }
    return {first, last};
}

double rowVariance(const QImage& image, int y, int left, int right)
{
    double sum = 0;
    double squares = 0;
    for (int x = left; x <= right; ++x) {
        const double value = qGray(image.pixel(x, y));
        sum += value;
        squares += value * value;
    }
    const double count = right - left + 1;
    return squares / count - (sum / count) * (sum / count);
}

} // namespace

TEST(ViewLibraryScreenshots, AHoveredCardWithoutParallaxLiftsBy5Percent)
{
    const QImage rest = shoot(QStringLiteral("cards"), QStringLiteral("cards-noParallax"),
                              {QStringLiteral("--variant"), QStringLiteral("noParallax")});
    const QImage hovered = shoot(QStringLiteral("cards"), QStringLiteral("cards-noParallax-hover"),
                                 {QStringLiteral("--variant"), QStringLiteral("noParallax"),
                                  QStringLiteral("--hover"), QStringLiteral("220,160")});
    ASSERT_EQ(rest.size(), QSize(820, 340));
    // The card is 320 × 200 at (60, 60): 336 wide hovered, about its centre.
    const auto [restLeft, restRight] = extent(rest, 160, isRed);
    const auto [left, right] = extent(hovered, 160, isRed);
    EXPECT_NEAR(restRight - restLeft + 1, 320, 2);
    EXPECT_NEAR(right - left + 1, 336, 2) << left << ".." << right;
    EXPECT_NEAR((left + right) / 2.0, 220, 1.5);
    // No tilt: the top and bottom rows are as wide; the title shows in the bottom band.
    const auto [topLeft, topRight] = extent(hovered, 70, isRed);
    EXPECT_NEAR(topRight - topLeft, right - left, 24);
}

TEST(ViewLibraryScreenshots, AHoveredCardTiltsTowardsThePointerShinesAndCastsAShadow)
{
    const QImage shot = shoot(QStringLiteral("cards"), QStringLiteral("cards-hover-top-left"),
                              {QStringLiteral("--hover"), QStringLiteral("80,80")});
    // A trapezoid: the hovered top edge recedes, so the top row is narrower than the bottom one.
    const auto [topLeft, topRight] = extent(shot, 75, isRed);
    const auto [bottomLeft, bottomRight] = extent(shot, 245, isRed);
    EXPECT_LT(topRight - topLeft + 8, bottomRight - bottomLeft)
        << topLeft << ".." << topRight << " vs " << bottomLeft << ".." << bottomRight;
    // Brighter near the pointer than across the card on the same row.
    EXPECT_GT(brightness(shot.pixelColor(100, 100)), brightness(shot.pixelColor(340, 100)) + 4)
        << text(shot.pixelColor(100, 100)) << " " << text(shot.pixelColor(340, 100));
    // Shadowed below the card, on the page's grey.
    const QColor page = shot.pixelColor(220, 330);
    EXPECT_LT(brightness(shot.pixelColor(220, 285)), brightness(page) - 25)
        << text(shot.pixelColor(220, 285)) << " " << text(page);
    // The HEIC card beside it is blue and at rest.
    EXPECT_GT(shot.pixelColor(600, 160).blue(), 180) << text(shot.pixelColor(600, 160));
}

TEST(ViewLibraryScreenshots, ADisabledCardDarkensItsTopAndAPlaceholderShimmers)
{
    const QImage disabled = shoot(QStringLiteral("cards"), QStringLiteral("cards-disabled"),
                                  {QStringLiteral("--variant"), QStringLiteral("disabled"),
                                   QStringLiteral("--hover"), QStringLiteral("220,160")});
    // Not hovered (no lift) and darkened over the top 30 % only.
    EXPECT_EQ(extent(disabled, 160, isRed).first, 60);
    EXPECT_LT(brightness(disabled.pixelColor(220, 64)), brightness(disabled.pixelColor(220, 200)) * 0.5);
    EXPECT_LT(brightness(disabled.pixelColor(220, 100)), brightness(disabled.pixelColor(220, 200)));
    EXPECT_TRUE(near(disabled.pixelColor(220, 140), disabled.pixelColor(220, 240), 3));

    // Three grabs over most of a sweep: two of them can both fall where the band is off the card, and on a
    // busy machine, where each grab is slow, all three can: then the page is shot again, up to three times.
    const QRect card(60, 60, 320, 200);
    int mostDiffering = 0;
    for (int attempt = 0; attempt < 3 && mostDiffering <= 20; ++attempt) {
        const QList<QImage> shimmer = shootAll(QStringLiteral("cards"), QStringLiteral("cards-noThumbnail"),
                                               {QStringLiteral("--variant"), QStringLiteral("noThumbnail")}, 3);
        ASSERT_EQ(shimmer.size(), 3);
        for (const auto& [first, second] : {std::pair{0, 1}, std::pair{0, 2}, std::pair{1, 2}}) {
            int differing = 0;
            for (int y = card.top(); y < card.bottom(); y += 4) {
                for (int x = card.left(); x < card.right(); x += 4) {
                    differing +=
                        near(shimmer[first].pixelColor(x, y), shimmer[second].pixelColor(x, y), 2) ? 0 : 1;
                }
            }
            mostDiffering = std::max(mostDiffering, differing);
        }
    }
    EXPECT_GT(mostDiffering, 20);
}

TEST(ViewLibraryScreenshots, TheFrostedBandHasLessContrastLowDown)
{
    const QImage shot = shoot(QStringLiteral("thumbnails"), QStringLiteral("thumbnails"));
    ASSERT_EQ(shot.size(), QSize(880, 420));
    // The pattern thumbnail with the band: 240 × 150 at (320, 40).
    const double high = rowVariance(shot, 40 + 45, 330, 550);
    const double low = rowVariance(shot, 40 + 127, 330, 550);
    EXPECT_LT(low, high * 0.5) << low << " vs " << high;
    // The placeholder without an image, and the rim and shadow of the frame below.
    EXPECT_TRUE(near(shot.pixelColor(720, 115), QColor(244, 245, 245), 3)) << text(shot.pixelColor(720, 115));
    const QImage bad = shoot(QStringLiteral("thumbnails"), QStringLiteral("thumbnails-badInput"),
                             {QStringLiteral("--variant"), QStringLiteral("badInput")});
    EXPECT_EQ(bad.size(), QSize(880, 420));
    EXPECT_TRUE(near(bad.pixelColor(720, 115), QColor(244, 245, 245), 3));
}

TEST(ViewLibraryScreenshots, CardItemsSurviveBadFiles)
{
    const QImage shot = shoot(QStringLiteral("cardItem"), QStringLiteral("card-item"));
    ASSERT_EQ(shot.size(), QSize(880, 280));
    EXPECT_GT(shot.pixelColor(160, 115).green(), 130) << text(shot.pixelColor(160, 115));
    EXPECT_GT(shot.pixelColor(440, 115).blue(), 180) << text(shot.pixelColor(440, 115));
    const QImage bad = shoot(QStringLiteral("cardItem"), QStringLiteral("card-item-badInput"),
                             {QStringLiteral("--variant"), QStringLiteral("badInput")});
    EXPECT_EQ(bad.size(), QSize(880, 280));
}

TEST(ViewLibraryScreenshots, TheAuroraLeavesTheBaseColourBelowAndFollowsTheInset)
{
    // Where the spot is strongest along its centre row (y = 0.06 × 600).
    const auto centre = [](const QImage& image) {
        const QColor base = image.pixelColor(2, image.height() - 3);
        double best = -1;
        int at = -1;
        for (int x = 5; x < image.width() - 5; ++x) {
            const QColor c = image.pixelColor(x, 36);
            const double strength = std::abs(c.red() - base.red()) + std::abs(c.green() - base.green()) +
                                    std::abs(c.blue() - base.blue());
            if (strength > best + 0.5) {
                best = strength;
                at = x;
            } else if (std::abs(strength - best) <= 0.5) {
                // A flat top: its middle.
                at = at >= 0 ? at : x;
            }
        }
        return at;
    };
    for (const bool dark : {false, true}) {
        const QImage shot =
            shoot(QStringLiteral("auroraBackground"), dark ? QStringLiteral("aurora-dark") : QStringLiteral("aurora"),
                  {dark ? QStringLiteral("--dark") : QStringLiteral("--light")});
        ASSERT_EQ(shot.size(), QSize(1000, 600));
        const QColor base = dark ? QColor(10, 10, 10) : QColor(248, 247, 245);
        EXPECT_TRUE(near(shot.pixelColor(2, 597), base, 2)) << text(shot.pixelColor(2, 597));
        EXPECT_TRUE(near(shot.pixelColor(997, 597), base, 2)) << text(shot.pixelColor(997, 597));
        EXPECT_FALSE(near(shot.pixelColor(500, 36), base, 20)) << text(shot.pixelColor(500, 36));
    }
    const QImage plain = shoot(QStringLiteral("auroraBackground"), QStringLiteral("aurora-centre"));
    const QImage inset = shoot(QStringLiteral("auroraBackground"), QStringLiteral("aurora-inset"),
                               {QStringLiteral("--variant"), QStringLiteral("inset")});
    const int moved = centre(inset) - centre(plain);
    EXPECT_NEAR(moved, 100, 25) << centre(plain) << " -> " << centre(inset);
    const QImage off = shoot(QStringLiteral("auroraBackground"), QStringLiteral("aurora-off"),
                             {QStringLiteral("--variant"), QStringLiteral("off")});
    EXPECT_TRUE(near(off.pixelColor(500, 36), QColor(248, 247, 245), 2)) << text(off.pixelColor(500, 36));
}

TEST(ViewLibraryScreenshots, TheHeroAtmosphereMixesPagesAndTintsAsThePageScrolls)
{
    // Below the hero (510.6 high at 1200 wide), in the gap between two card columns at x = 600.
    const QImage first = shoot(QStringLiteral("hero"), QStringLiteral("hero"));
    ASSERT_EQ(first.size(), QSize(1200, 800));
    const QImage between = shoot(QStringLiteral("hero"), QStringLiteral("hero-page-1.5"),
                                 {QStringLiteral("--page"), QStringLiteral("1.5")});
    const QColor red = first.pixelColor(600, 535);
    const QColor mixed = between.pixelColor(600, 535);
    EXPECT_GT(red.red(), red.blue()) << text(red);
    EXPECT_GT(mixed.green() + mixed.blue(), 2 * mixed.red()) << text(mixed);
    EXPECT_GT(mixed.green(), red.green()) << text(mixed) << " " << text(red);
    EXPECT_GT(mixed.blue(), red.blue()) << text(mixed) << " " << text(red);

    const QImage scrolled = shoot(QStringLiteral("hero"), QStringLiteral("hero-scrolled"),
                                  {QStringLiteral("--scroll"), QStringLiteral("300")});
    EXPECT_GT(brightness(scrolled.pixelColor(600, 780)), brightness(first.pixelColor(600, 780)) + 4)
        << text(scrolled.pixelColor(600, 780)) << " " << text(first.pixelColor(600, 780));

    const QImage detail = shoot(QStringLiteral("hero"), QStringLiteral("hero-detail"),
                                {QStringLiteral("--variant"), QStringLiteral("detail")});
    EXPECT_EQ(detail.size(), QSize(1200, 800));

    // "flatAtmosphere" leaves only the base colour behind the page; "noAtmosphere" the plain background
    // with the hero media over it.
    const QImage flat = shootAll(QStringLiteral("hero"), QStringLiteral("hero-flatAtmosphere"), {}, 1,
                                 QStringLiteral("flatAtmosphere"))
                            .first();
    EXPECT_TRUE(near(flat.pixelColor(600, 100), QColor(248, 247, 245), 2)) << text(flat.pixelColor(600, 100));
    EXPECT_TRUE(near(flat.pixelColor(600, 780), QColor(248, 247, 245), 2)) << text(flat.pixelColor(600, 780));
    const QImage plain = shootAll(QStringLiteral("hero"), QStringLiteral("hero-noAtmosphere"), {}, 1,
                                  QStringLiteral("noAtmosphere"))
                             .first();
    EXPECT_TRUE(isRed(plain.pixelColor(600, 200))) << text(plain.pixelColor(600, 200));
    EXPECT_TRUE(near(plain.pixelColor(600, 780), QColor(248, 247, 245), 2))
        << text(plain.pixelColor(600, 780));
}

TEST(ViewLibraryScreenshots, TheRemainingPagesDraw)
{
    const QImage buttons = shoot(QStringLiteral("carouselButton"), QStringLiteral("carousel-button"));
    ASSERT_EQ(buttons.size(), QSize(240, 132));
    // The capsule's fill at its middle, the page's grey outside its rounded corner.
    EXPECT_GT(brightness(buttons.pixelColor(67, 50)), brightness(buttons.pixelColor(53, 41)));
    const QImage scroller = shoot(QStringLiteral("navigationScroll"), QStringLiteral("navigation-scroll"),
                                  {QStringLiteral("--scroll"), QStringLiteral("120")});
    // The navigation title shows in the bar once past 46 points.
    int dark = 0;
    for (int x = 250; x < 350; ++x) {
        dark += brightness(scroller.pixelColor(x, 20)) < 120 ? 1 : 0;
    }
    EXPECT_GT(dark, 5);
    shoot(QStringLiteral("shimmer"), QStringLiteral("shimmer"));
    shoot(QStringLiteral("artworkAtmosphere"), QStringLiteral("artwork-atmosphere"));
    shoot(QStringLiteral("backgroundExtension"), QStringLiteral("background-extension-page"));
    shoot(QStringLiteral("backgroundExtension"), QStringLiteral("background-extension-atmosphere"),
          {QStringLiteral("--variant"), QStringLiteral("atmosphere")});
}
