#include "DominantColorExtractor.h"
#include "Fixtures.h"

#include <QFile>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

using DominantColor = DominantColorExtractor::DominantColor;
using Configuration = DominantColorExtractor::Configuration;
using Oklab = DominantColorExtractor::Oklab;
using Sample = DominantColorExtractor::Sample;

QList<DominantColor> colorsOf(const QImage& image,
                              const DominantColorExtractor& extractor = DominantColorExtractor())
{
    return QCoro::waitFor(extractor.dominantColors(image));
}

QStringList namesOf(const QImage& image)
{
    return QCoro::waitFor(DominantColorExtractor().colorNames(image));
}

QByteArray fixtureBytes(const char* name)
{
    QFile file(Fixtures::path(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// Left part `left` over `leftWidth` pixels, the rest `right`.
QImage split(QSize size, int leftWidth, QColor left, QColor right)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(right);
    QPainter(&image).fillRect(0, 0, leftWidth, size.height(), left);
    return image;
}

Oklab lab(double L, double a, double b)
{
    return Oklab{L, a, b, std::sqrt(a * a + b * b)};
}

} // namespace

TEST(DominantColorExtractor, ConfigurationClampsTheColourCount)
{
    const Configuration defaults;
    EXPECT_EQ(defaults.colorCount, 3);
    EXPECT_EQ(defaults.maxImageSize, 200);
    EXPECT_EQ(defaults.minSaturation, 0.15);
    EXPECT_EQ(defaults.maxIterations, 20);
    for (const auto& [given, held] : {std::pair{9, 5}, {5, 5}, {3, 3}, {1, 1}, {0, 1}, {-4, 1}}) {
        EXPECT_EQ(Configuration(given).colorCount, held) << given;
    }
    EXPECT_EQ(DominantColorExtractor(Configuration(4, 100, 0.2, 7)).config().maxIterations, 7);
}

TEST(DominantColorExtractor, NamesSolidAndTwoColourImages)
{
    const QList<DominantColor> red = colorsOf(QImage(Fixtures::path("solid-red.png")));
    ASSERT_EQ(red.size(), 1);
    EXPECT_EQ(red[0].hexString(), "#E63232"); // stored 0x33 is 0.2, and 0.2 × 255 truncates to 50
    EXPECT_DOUBLE_EQ(red[0].prominence, 1.0);
    EXPECT_EQ(namesOf(QImage(Fixtures::path("solid-red.png"))), QStringList{"red"});

    // 120 red columns and 80 blue ones: the larger share comes first, and the shares add up to one.
    const QList<DominantColor> two = colorsOf(QImage(Fixtures::path("two-colors.png")));
    ASSERT_EQ(two.size(), 2);
    EXPECT_EQ(two[0].colorName(), "red");
    EXPECT_EQ(two[1].colorName(), "blue");
    EXPECT_DOUBLE_EQ(two[0].prominence, 0.6);
    EXPECT_DOUBLE_EQ(two[1].prominence, 0.4);
    EXPECT_EQ(namesOf(QImage(Fixtures::path("two-colors.png"))), (QStringList{"red", "blue"}));
}

TEST(DominantColorExtractor, NamesGreyAndTransparentImagesByLightness)
{
    // No sample passes the filter, so all take part and the achromatic rule names them.
    EXPECT_EQ(namesOf(QImage(Fixtures::path("grey.png"))), QStringList{"white"});
    EXPECT_EQ(namesOf(QImage(Fixtures::path("transparent.png"))), QStringList{"black"});
    EXPECT_EQ(namesOf(split({100, 100}, 50, Qt::black, QColor(40, 40, 40))), QStringList{"black"});
}

TEST(DominantColorExtractor, NamesAColourOnceWhenTwoClustersShareIt)
{
    const QImage reds =
        split({200, 100}, 100, QColor::fromRgbF(0.9f, 0.2f, 0.2f), QColor::fromRgbF(0.5f, 0, 0));
    EXPECT_EQ(colorsOf(reds).size(), 2);
    EXPECT_EQ(namesOf(reds), QStringList{"red"});
}

TEST(DominantColorExtractor, ReadsImageBytesIncludingHeic)
{
    const DominantColorExtractor extractor;
    EXPECT_EQ(QCoro::waitFor(extractor.colorNames(fixtureBytes("solid-red.heic"))), QStringList{"red"});
    EXPECT_EQ(QCoro::waitFor(extractor.colorNames(fixtureBytes("two-colors.png"))),
              (QStringList{"red", "blue"}));
    EXPECT_TRUE(QCoro::waitFor(extractor.dominantColors(QByteArray("no image here"))).isEmpty());
    EXPECT_TRUE(QCoro::waitFor(extractor.colorNames(QByteArray())).isEmpty());
    EXPECT_TRUE(colorsOf(QImage()).isEmpty());
}

TEST(DominantColorExtractor, SamplesAboutFiftyColumnsPerRow)
{
    struct Case {
        QSize size;
        qsizetype samples;
    };
    for (const Case& c : {Case{{49, 3}, 49 * 3}, Case{{50, 4}, 50 * 4}, Case{{200, 8}, 50 * 2},
                          Case{{99, 2}, 99 * 2}, Case{{100, 3}, 50 * 2}, Case{{1, 1}, 1}}) {
        QImage image(c.size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::red);
        EXPECT_EQ(DominantColorExtractor::pixelSamples(image).size(), c.samples) << c.size.width();
    }
    // Row by row, taking every fourth pixel of a 200-pixel row.
    QImage ramp(200, 1, QImage::Format_ARGB32_Premultiplied);
    for (int x = 0; x < 200; ++x) {
        ramp.setPixel(x, 0, qRgb(x, 0, 0));
    }
    const QList<Sample> samples = DominantColorExtractor::pixelSamples(ramp);
    ASSERT_EQ(samples.size(), 50);
    EXPECT_DOUBLE_EQ(samples[1].red, 4 / 255.0);
    EXPECT_DOUBLE_EQ(samples[49].red, 196 / 255.0);
}

TEST(DominantColorExtractor, ReadsTransparentPixelsAsBlack)
{
    QImage image(2, 1, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgba(255, 255, 255, 0));
    image.setPixel(1, 0, qRgba(255, 0, 0, 128));
    const QList<Sample> samples = DominantColorExtractor::pixelSamples(image);
    ASSERT_EQ(samples.size(), 2);
    EXPECT_EQ(samples[0].red + samples[0].green + samples[0].blue, 0.0);
    EXPECT_NEAR(samples[1].red, 0.5, 0.01);
}

TEST(DominantColorExtractor, ClustersIntoAtMostAsManyColoursAsSamples)
{
    const DominantColorExtractor extractor;
    EXPECT_TRUE(extractor.cluster({}, 3).isEmpty());
    EXPECT_TRUE(extractor.cluster({{1, 0, 0}}, 0).isEmpty());
    const QList<DominantColor> two = extractor.cluster({{1, 0, 0}, {0, 0, 1}}, 3);
    ASSERT_EQ(two.size(), 2);
    // Equal prominence keeps the centroid order.
    EXPECT_EQ(two[0], DominantColor(1, 0, 0, 0.5));
    EXPECT_EQ(two[1], DominantColor(0, 0, 1, 0.5));

    const QList<DominantColor> three = extractor.cluster({{1, 0, 0}, {0, 0, 1}, {0, 0, 1}, {0.9, 0, 0}}, 2);
    ASSERT_EQ(three.size(), 2);
    EXPECT_EQ(three[0], DominantColor(0.95, 0, 0, 0.5));
    EXPECT_EQ(three[1], DominantColor(0, 0, 1, 0.5));

    // Without rounds the starting samples are the result.
    const DominantColorExtractor none(Configuration(2, 200, 0.15, 0));
    EXPECT_EQ(none.cluster({{1, 0, 0}, {0, 0, 1}, {0.5, 0.5, 0.5}, {0, 1, 0}}, 2),
              (QList<DominantColor>{DominantColor(1, 0, 0, 1), DominantColor(0.5, 0.5, 0.5, 1)}));
}

TEST(DominantColorExtractor, NamesAlmostGreyColoursByLightness)
{
    struct Case {
        Oklab color;
        const char* name;
    };
    for (const Case& c :
         {Case{lab(0.95, 0, 0), "white"}, Case{lab(0.9, 0, 0), "white"}, Case{lab(0.51, 0.01, 0), "white"},
          Case{lab(0.5, 0, 0), "black"}, Case{lab(0.2, 0, 0), "black"}, Case{lab(0.1, 0, 0.019), "black"}}) {
        EXPECT_EQ(DominantColor::nearestColorName(c.color), c.name) << c.color.L;
    }
    // A chroma of exactly 0.02 is named from the prototypes, never "black".
    EXPECT_NE(DominantColor::nearestColorName(Oklab{0.5, 0.02, 0, 0.02}), "black");
}

TEST(DominantColorExtractor, NamesEachPrototypeAfterItself)
{
    struct Case {
        double red, green, blue;
        const char* name;
    };
    for (const Case& c :
         {Case{0.9, 0.2, 0.2, "red"}, Case{1.0, 0.6, 0.2, "orange"}, Case{0.95, 0.9, 0.2, "yellow"},
          Case{0.2, 0.8, 0.3, "green"}, Case{0.2, 0.7, 0.7, "teal"}, Case{0.0, 0.4, 1.0, "blue"},
          Case{0.6, 0.3, 0.8, "purple"}, Case{1.0, 0.41, 0.71, "pink"}, Case{0.47, 0.31, 0.2, "brown"},
          Case{0.94, 0.94, 1.0, "white"}, Case{0.1, 0.1, 0.4, "blue"}, Case{0.82, 0.7, 0.55, "brown"}}) {
        EXPECT_EQ(DominantColor(c.red, c.green, c.blue, 1).colorName(), c.name) << c.name;
    }
}

TEST(DominantColorExtractor, ConvertsToOklab)
{
    // Reference values of the published conversion.
    const Oklab white = DominantColor(1, 1, 1, 1).oklab();
    EXPECT_NEAR(white.L, 1.0, 1e-4);
    EXPECT_NEAR(white.chroma, 0.0, 1e-4);
    const Oklab red = DominantColor(1, 0, 0, 1).oklab();
    EXPECT_NEAR(red.L, 0.62796, 1e-4);
    EXPECT_NEAR(red.a, 0.22486, 1e-4);
    EXPECT_NEAR(red.b, 0.12585, 1e-4);
    EXPECT_NEAR(DominantColor::oklabDistance(red, white),
                std::sqrt(std::pow(1 - 0.62796, 2) + std::pow(0.22486, 2) + std::pow(0.12585, 2)), 1e-4);
}

TEST(DominantColorExtractor, FormatsAndConvertsColours)
{
    EXPECT_EQ(DominantColor(1, 0, 0, 1).hexString(), "#FF0000");
    EXPECT_EQ(DominantColor(0.5, 0.5, 0.5, 1).hexString(), "#7F7F7F");
    EXPECT_EQ(DominantColor(0, 0.999, 0.004, 1).hexString(), "#00FE01");
    const DominantColor fromHsv(QColor::fromHsvF(0, 1, 1), 0.25);
    EXPECT_DOUBLE_EQ(fromHsv.red, 1.0);
    EXPECT_DOUBLE_EQ(fromHsv.green, 0.0);
    EXPECT_EQ(fromHsv.prominence, 0.25);
    EXPECT_EQ(DominantColor(QColor(), 0.5), DominantColor(0, 0, 0, 0.5));
    EXPECT_EQ(DominantColor(0, 0, 1, 1).color(), QColor(Qt::blue));
}

TEST(DominantColorExtractor, CodesListsOfColoursAsJson)
{
    const QList<DominantColor> colors{DominantColor(0.1, 0.2, 0.3, 0.6), DominantColor(1, 0, 0.5, 0.4)};
    const std::optional<QByteArray> coded = DominantColor::encodeList(colors);
    ASSERT_TRUE(coded);
    EXPECT_EQ(DominantColor::decodeList(*coded), colors);
    EXPECT_EQ(DominantColor::decodeList("[]"), QList<DominantColor>{});
    for (const QByteArray& bad : {QByteArray("[{\"red\":1,\"green\":0,\"blue\":0}]"),
                                  QByteArray("[{\"red\":\"1\",\"green\":0,\"blue\":0,\"prominence\":1}]"),
                                  QByteArray("{}"), QByteArray("[1]"), QByteArray("not json")}) {
        EXPECT_FALSE(DominantColor::decodeList(bad)) << bad.toStdString();
    }
    EXPECT_FALSE(DominantColor::encodeList({DominantColor(std::nan(""), 0, 0, 1)}));
}
