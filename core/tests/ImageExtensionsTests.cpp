#include "ImageExtensions.h"
#include "ImageWriteError.h"
#include "TemporaryFolderTest.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <cmath>
#include <gtest/gtest.h>

using namespace ImageExtensions;

namespace {

QImage filled(QSize size, QColor color)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// Mean of one channel (0 to 1) of an image with straight or premultiplied alpha.
double meanAlpha(const QImage& image)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            sum += image.pixelColor(x, y).alphaF();
        }
    }
    return sum / (image.width() * image.height());
}

class ImageFilesTest : public TemporaryFolderTest {};

} // namespace

TEST(ImageExtensions, DrawingRectanglesPerMode)
{
    const QSizeF source(400, 200);
    const QSizeF target(100, 100);
    EXPECT_EQ(drawingRect(source, target, ResizeMode::aspectFill), QRectF(-50, 0, 200, 100));
    EXPECT_EQ(drawingRect(source, target, ResizeMode::aspectFit), QRectF(0, 25, 100, 50));
    EXPECT_EQ(drawingRect(source, target, ResizeMode::stretch), QRectF(0, 0, 100, 100));
}

TEST(ImageExtensions, RequestedSizesBecomeWholePixelsWithinLimits)
{
    struct Case {
        QSizeF requested;
        std::optional<QSize> pixels;
    };
    const double infinity = std::numeric_limits<double>::infinity();
    for (const Case& c : {
             Case{{100.7, 50.2}, QSize(100, 50)},
             Case{{1, 1}, QSize(1, 1)},
             Case{{16384.9, 2}, QSize(16384, 2)},
             Case{{16385, 2}, std::nullopt},
             Case{{16384, 4096}, QSize(16384, 4096)},
             Case{{16384, 4097}, std::nullopt},
             Case{{8193, 8192}, std::nullopt},
             Case{{0.9, 10}, std::nullopt},
             Case{{10, -4}, std::nullopt},
             Case{{infinity, 10}, std::nullopt},
             Case{{std::nan(""), 10}, std::nullopt},
         }) {
        EXPECT_EQ(pixelSize(c.requested), c.pixels) << c.requested.width() << "x" << c.requested.height();
    }
}

TEST(ImageExtensions, AspectFitKeepsBandsClearOrFillsThemWithTheBackground)
{
    const QImage source = filled({400, 200}, Qt::red);
    const auto plain = resized(source, {100.7, 100.2}, ResizeMode::aspectFit);
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->size(), QSize(100, 100));
    EXPECT_EQ(plain->pixelColor(50, 10).alpha(), 0);
    EXPECT_EQ(plain->pixelColor(50, 50), QColor(Qt::red));

    const auto banded = resized(source, {100, 100}, ResizeMode::aspectFit, QColor(Qt::blue));
    ASSERT_TRUE(banded);
    EXPECT_EQ(banded->pixelColor(50, 10), QColor(Qt::blue));
    EXPECT_EQ(banded->pixelColor(50, 50), QColor(Qt::red));
    EXPECT_EQ(banded->format(), source.format());
}

TEST(ImageExtensions, AspectFillCropsEvenlyOnBothSides)
{
    // Left half green, right half blue: the filled square keeps the middle half, split evenly.
    QImage source = filled({400, 200}, Qt::green);
    for (int y = 0; y < 200; ++y) {
        for (int x = 200; x < 400; ++x) {
            source.setPixelColor(x, y, Qt::blue);
        }
    }
    const auto square = resized(source, {100, 100}, ResizeMode::aspectFill);
    ASSERT_TRUE(square);
    EXPECT_EQ(square->pixelColor(10, 50), QColor(Qt::green));
    EXPECT_EQ(square->pixelColor(90, 50), QColor(Qt::blue));
    EXPECT_EQ(square->pixelColor(0, 0).alpha(), 255);
}

// Only the centre of a picture far wider or taller than its target is scaled: scaling it whole to cover
// the target first made images of gigabytes, or none at all.
TEST(ImageExtensions, AspectFillOfExtremeAspectsScalesOnlyTheCentre)
{
    struct Case {
        QSize source;
        QSizeF target;
    };
    for (const Case& c : {
             Case{{16384, 2}, {640, 400}},
             Case{{2, 16384}, {640, 400}},
             Case{{8, 16384}, {400, 400}},
             Case{{16384, 8}, {100, 100}},
             Case{{16384, 1}, {4096, 4096}},
             Case{{1, 16384}, {16384, 1}},
             Case{{900, 100}, {90, 90}},
         }) {
        // Red, green and blue thirds along the longer side: only green is in the centre.
        QImage source = filled(c.source, Qt::red);
        const bool wide = c.source.width() >= c.source.height();
        const int length = std::max(c.source.width(), c.source.height());
        for (int y = 0; y < c.source.height(); ++y) {
            for (int x = 0; x < c.source.width(); ++x) {
                const int third = (wide ? x : y) * 3 / length;
                if (third > 0) {
                    source.setPixelColor(x, y, third == 1 ? Qt::green : Qt::blue);
                }
            }
        }
        const std::string name = std::to_string(c.source.width()) + "x" + std::to_string(c.source.height());
        for (const auto& fill :
             {resized(source, c.target, ResizeMode::aspectFill), resizedToFill(source, c.target)}) {
            ASSERT_TRUE(fill) << name;
            ASSERT_EQ(fill->size(), c.target.toSize()) << name;
            const int right = fill->width() - 1;
            const int bottom = fill->height() - 1;
            for (const QPoint p : {QPoint(0, 0), QPoint(right, 0), QPoint(right / 2, bottom / 2),
                                   QPoint(0, bottom), QPoint(right, bottom)}) {
                EXPECT_EQ(fill->pixelColor(p), QColor(Qt::green)) << name << " at " << p.x() << "," << p.y();
            }
        }
    }
    EXPECT_FALSE(resized(filled({16384, 2}, Qt::red), {16384, 16384}, ResizeMode::aspectFill));
}

TEST(ImageExtensions, NothingForUnusableSizesOrEmptyImages)
{
    const QImage source = filled({10, 10}, Qt::red);
    EXPECT_FALSE(resized(source, {0.5, 10}, ResizeMode::stretch));
    EXPECT_FALSE(resized(source, {20000, 10}, ResizeMode::stretch));
    EXPECT_FALSE(resized(QImage(), {10, 10}, ResizeMode::stretch));
    EXPECT_FALSE(resizedToFill(source, {std::nan(""), 10}));
    EXPECT_FALSE(solid(Qt::red, {0, 0}));
    EXPECT_FALSE(circle(Qt::red, {1e9, 4}));
    EXPECT_FALSE(noise(-1));
    EXPECT_FALSE(heicData(QImage(), 0.9));
    EXPECT_FALSE(pngData(QImage()));
}

TEST(ImageExtensions, FillCropsCentreTheTargetAspect)
{
    EXPECT_EQ(fillCrop({1600, 900}, {640, 400}), QRectF(80, 0, 1440, 900));
    EXPECT_EQ(fillCrop({900, 900}, {640, 400}), QRectF(0, 168.75, 900, 562.5));

    const auto thumbnail = resizedToFill(filled({1600, 900}, Qt::yellow), {640, 400});
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->size(), QSize(640, 400));
    EXPECT_EQ(thumbnail->pixelColor(0, 0), QColor(Qt::yellow));
    EXPECT_EQ(thumbnail->pixelColor(639, 399), QColor(Qt::yellow));
}

TEST(ImageExtensions, SolidAndCircleArePremultipliedRgba)
{
    const auto square = solid(QColor(255, 0, 0, 128), {8, 4});
    ASSERT_TRUE(square);
    EXPECT_EQ(square->format(), QImage::Format_RGBA8888_Premultiplied);
    EXPECT_EQ(square->size(), QSize(8, 4));
    EXPECT_EQ(square->pixelColor(7, 3).alpha(), 128);

    const auto dot = circle(Qt::blue, {20, 20});
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->format(), QImage::Format_RGBA8888_Premultiplied);
    EXPECT_EQ(dot->pixelColor(10, 10), QColor(Qt::blue));
    // The ellipse is inset by one pixel: the border row and the corners stay clear.
    EXPECT_EQ(dot->pixelColor(10, 0).alpha(), 0);
    EXPECT_EQ(dot->pixelColor(1, 1).alpha(), 0);
}

TEST(ImageExtensions, NoiseIsDeterministicFaintGrain)
{
    const auto grain = noise(128);
    ASSERT_TRUE(grain);
    EXPECT_EQ(grain->size(), QSize(128, 128));
    EXPECT_EQ(*grain, *noise(128));
    EXPECT_NEAR(meanAlpha(*grain), 0.3, 0.01);
    for (const QPoint p : {QPoint(3, 7), QPoint(100, 20)}) {
        const QColor color = grain->pixelColor(p);
        EXPECT_NEAR(color.redF(), color.alphaF() / 6, 0.01);
        EXPECT_EQ(color.red(), color.blue());
    }
    EXPECT_NE(grain->pixelColor(0, 0), grain->pixelColor(1, 0));
}

TEST(ImageExtensions, MonochromeNoiseIsTintedLuminance)
{
    const auto grain = monochromeNoise(64.5);
    ASSERT_TRUE(grain);
    EXPECT_EQ(grain->size(), QSize(64, 64));
    EXPECT_EQ(*grain, *monochromeNoise(64));
    EXPECT_NEAR(meanAlpha(*grain), 0.5, 0.02);
    for (const QPoint p : {QPoint(5, 5), QPoint(40, 60)}) {
        const QColor color = grain->pixelColor(p);
        EXPECT_NEAR(color.greenF(), color.redF() * 0.75, 0.01);
        EXPECT_NEAR(color.blueF(), color.redF() * 0.5, 0.01);
        EXPECT_LE(color.redF(), 0.6 + 0.01);
    }
}

TEST(ImageExtensions, HeicOptionsNameTheThumbnailUnlessAskedToLeaveItOut)
{
    EXPECT_EQ(heicOptions(0.9, false), (HeicOptions{0.9, false}));
    EXPECT_EQ(heicOptions(0.9, true), (HeicOptions{0.9, std::nullopt}));
}

TEST(ImageExtensions, JpegQualityFollowsTheFactor)
{
    EXPECT_EQ(jpegQuality(std::nullopt), -1);
    EXPECT_EQ(jpegQuality(0.5f), 50);
    EXPECT_EQ(jpegQuality(1.0f), 100);
}

TEST_F(ImageFilesTest, HeicReadsBackWithoutThumbnail)
{
    const auto thumbnail = resizedToFill(filled({1600, 900}, QColor(200, 60, 30)), {640, 400});
    ASSERT_TRUE(thumbnail);
    for (const bool omitsThumbnailOption : {false, true}) {
        const auto data = heicData(*thumbnail, 0.9, omitsThumbnailOption);
        ASSERT_TRUE(data);
        const QString path = writeFile(QStringLiteral("thumbnail-%1.heic").arg(omitsThumbnailOption), *data);

        QImageReader reader(path);
        const QImage back = reader.read();
        ASSERT_FALSE(back.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(back.size(), QSize(640, 400));
        const QColor centre = back.pixelColor(320, 200);
        EXPECT_NEAR(centre.red(), 200, 8);
        EXPECT_NEAR(centre.green(), 60, 8);

        QProcess info;
        info.start(QStringLiteral(HEIF_INFO_PROGRAM), {path});
        ASSERT_TRUE(info.waitForFinished());
        const QString report = QString::fromUtf8(info.readAllStandardOutput());
        EXPECT_TRUE(report.contains(QStringLiteral("640x400"))) << report.toStdString();
        EXPECT_FALSE(report.contains(QStringLiteral("thumbnail"))) << report.toStdString();
    }
}

TEST_F(ImageFilesTest, WritersEncodeOrRaise)
{
    const QImage image = filled({32, 16}, Qt::darkCyan);
    const QString png = path(QStringLiteral("a.png"));
    writePNG(image, png);
    EXPECT_EQ(QImage(png).size(), QSize(32, 16));
    const QString jpeg = path(QStringLiteral("a.jpg"));
    writeJPEG(image, jpeg, 0.5f);
    EXPECT_EQ(QImageReader(jpeg).format(), "jpeg");

    // Nothing encodes: an error, and the file already there stays as it was.
    try {
        writePNG(QImage(), png);
        FAIL() << "no error";
    } catch (const ImageWriteError& error) {
        EXPECT_EQ(error.reason(), ImageWriteError::Reason::nothingEncoded);
    }
    EXPECT_EQ(QImage(png).size(), QSize(32, 16));

    const QString unwritable = path(QStringLiteral("missing/b.png"));
    EXPECT_THROW(writePNG(image, unwritable), ImageWriteError);
    EXPECT_FALSE(QFile::exists(unwritable));
}
