#include "GalleryShot.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Two screenshots of the aurora page in one run, 0.7 s apart: aurora-<name>-0.png and -1.png.
std::pair<QImage, QImage> shootTwice(const QString& variant, const QString& name)
{
    const QString later = QStringLiteral(VISTREL_SCREENSHOTS_DIR "/") + name + QStringLiteral("-1.png");
    QFile::remove(later);
    const QImage first = shoot(QStringLiteral("aurora"), name + QStringLiteral("-0"), false,
                               {QStringLiteral("--variant"), variant, QStringLiteral("--screenshot"), later});
    return {first, QImage(later).convertToFormat(QImage::Format_RGB32)};
}

TEST(ProductScreenshots, TheAuroraMovesOnlyAtAPositiveSpeed)
{
    const auto [moving0, moving1] = shootTwice(QStringLiteral("spots"), QStringLiteral("aurora"));
    ASSERT_EQ(moving0.size(), QSize(800, 400));
    ASSERT_EQ(moving1.size(), QSize(800, 400));
    EXPECT_NE(moving0, moving1) << "the bands moved between the two screenshots";
    const auto [still0, still1] = shootTwice(QStringLiteral("still"), QStringLiteral("aurora-still"));
    ASSERT_FALSE(still0.isNull());
    EXPECT_EQ(still0, still1) << "speed 0 keeps every band where it began";
}

TEST(ProductScreenshots, AnAuroraBandFillsOnlyTheMiddleColumnAsTallAsTheView)
{
    const QImage red = shoot(QStringLiteral("aurora"), QStringLiteral("aurora-red"), false,
                             {QStringLiteral("--variant"), QStringLiteral("red")});
    ASSERT_EQ(red.size(), QSize(800, 400));
    int reddest = 0;
    for (int y = 0; y < 400; y += 20) {
        for (int x = 0; x < 800; ++x) {
            const QColor c = red.pixelColor(x, y);
            if (x < 200 || x >= 600) {
                ASSERT_EQ(c, QColor(Qt::black)) << "outside the column at " << x << "," << y;
            } else {
                EXPECT_EQ(c.green(), 0) << x << "," << y;
                reddest = std::max(reddest, c.red());
            }
        }
    }
    EXPECT_GT(reddest, 200) << "the band's middle is the spot's own red";
}

} // namespace
