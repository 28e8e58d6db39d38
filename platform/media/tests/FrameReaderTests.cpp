#include "Fixtures.h"
#include "FrameReader.h"
#include "MediaError.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

// The index of a frame of "frame-index.mp4", whose frame n is grey 16 + 3n.
int frameIndex(const QImage& image)
{
    return int(std::lround((qRed(image.pixel(image.width() / 2, image.height() / 2)) - 16) / 3.0));
}

} // namespace

TEST(FrameReader, SeeksToTheExactFrameShownAtATime)
{
    FrameReader reader(Fixtures::path("frame-index.mp4"));
    EXPECT_NEAR(reader.duration(), 2.0, 0.05);
    struct Case {
        double seconds;
        int frame;
    };
    // Out of order on purpose: seeking backwards and across the key frame at 1 s.
    for (const Case& c : {Case{1.7, 51}, Case{0, 0}, Case{0.5 / 30, 0}, Case{1.0 / 30, 1}, Case{0.99, 29},
                          Case{1.0, 30}, Case{0.4, 12}, Case{-3, 0}, Case{10, 59}}) {
        EXPECT_EQ(frameIndex(reader.frameAt(c.seconds)), c.frame) << "at " << c.seconds << " s";
    }
}

TEST(FrameReader, ScalesDownIntoTheBoxKeepingTheAspect)
{
    struct Case {
        const char* fixture;
        QSize box;
        QSize expected;
    };
    for (const Case& c :
         {Case{"hevc-main10-1080p.mov", {64, 64}, {64, 36}}, Case{"h264-1080p60.mp4", {}, {1920, 1080}},
          Case{"h264-720p.mp4", {4000, 4000}, {1280, 720}}, Case{"rotated.mp4", {64, 64}, {36, 64}}}) {
        FrameReader reader(Fixtures::path(c.fixture));
        const QImage image = reader.frameAt(0.5, c.box);
        EXPECT_EQ(image.size(), c.expected) << c.fixture;
        EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied) << c.fixture;
    }
}

TEST(FrameReader, TurnsRotatedMoviesUpright)
{
    // Stored red on the left and blue on the right; shown turned a quarter counter-clockwise, the
    // way ffmpeg shows it, so blue is on top.
    FrameReader reader(Fixtures::path("rotated.mp4"));
    const QImage image = reader.frameAt(1.0);
    ASSERT_EQ(image.size(), QSize(720, 1280));
    const QRgb bottom = image.pixel(360, 1180);
    const QRgb top = image.pixel(360, 100);
    EXPECT_GT(qBlue(top), 200);
    EXPECT_LT(qRed(top), 60);
    EXPECT_GT(qRed(bottom), 200);
    EXPECT_LT(qBlue(bottom), 60);
}

TEST(FrameReader, ConvertsColourToRgb)
{
    FrameReader reader(Fixtures::path("solid-red.mp4"));
    const QRgb pixel = reader.frameAt(0.5, {32, 32}).pixel(10, 10);
    EXPECT_GT(qRed(pixel), 230);
    EXPECT_LT(qGreen(pixel), 30);
    EXPECT_LT(qBlue(pixel), 30);
    EXPECT_EQ(qAlpha(pixel), 255);
}

TEST(FrameReader, DecodesTenBitVideoLikeEightBit)
{
    // Both fixtures start with the same test picture, one coded HEVC Main 10 and one H.264.
    const QImage tenBit = FrameReader(Fixtures::path("hevc-main10-1080p.mov")).frameAt(0, {64, 64});
    const QImage eightBit = FrameReader(Fixtures::path("h264-1080p60.mp4")).frameAt(0, {64, 64});
    ASSERT_EQ(tenBit.size(), eightBit.size());
    double difference = 0;
    for (int y = 0; y < tenBit.height(); ++y) {
        for (int x = 0; x < tenBit.width(); ++x) {
            const QRgb a = tenBit.pixel(x, y);
            const QRgb b = eightBit.pixel(x, y);
            difference +=
                std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
        }
    }
    EXPECT_LT(difference / (tenBit.width() * tenBit.height() * 3), 8.0);
}

TEST(FrameReader, RefusesFilesWithoutDecodableVideo)
{
    EXPECT_THROW(FrameReader(Fixtures::path("corrupt.mp4")), MediaError);
    EXPECT_THROW(FrameReader(QStringLiteral("/nonexistent/movie.mov")), MediaError);
}

// libswscale's converters write whole blocks of pixels past the end of rows of these widths; each
// frame must come out whole, in its colour, without a write outside the converted rows.
TEST(FrameReader, ConvertsSmallAndNarrowFramesWhole)
{
    struct Case {
        QSize size;
        QSize box;
        QSize expected;
    };
    const QColor made(0x33, 0x66, 0xCC);
    for (const Case& c : {
             Case{{2, 2}, {}, {2, 2}},
             Case{{6, 6}, {}, {6, 6}},
             Case{{2, 16}, {}, {2, 16}},
             Case{{6, 16}, {}, {6, 16}},
             Case{{14, 16}, {}, {14, 16}},
             Case{{24, 16}, {}, {24, 16}},
             Case{{30, 16}, {}, {30, 16}},
             Case{{62, 16}, {}, {62, 16}},
             Case{{1278, 16}, {}, {1278, 16}},
             Case{{1918, 16}, {}, {1918, 16}},
             Case{{2, 64}, {}, {2, 64}},
             Case{{2, 16384}, {}, {2, 16384}},
             Case{{2, 16384}, {64, 4096}, {1, 4096}},
             Case{{1918, 16}, {959, 100}, {959, 8}},
         }) {
        const QString name = QStringLiteral("narrow-%1x%2.mp4").arg(c.size.width()).arg(c.size.height());
        FrameReader reader(Fixtures::path(name));
        for (const double seconds : {0.0, 0.15, 10.0}) {
            const QImage image = reader.frameAt(seconds, c.box);
            ASSERT_EQ(image.size(), c.expected) << name.toStdString() << " at " << seconds;
            for (const QPoint p : {QPoint(0, 0), QPoint(image.width() - 1, image.height() - 1)}) {
                const QColor pixel = image.pixelColor(p);
                EXPECT_NEAR(pixel.red(), made.red(), 12) << name.toStdString();
                EXPECT_NEAR(pixel.green(), made.green(), 12) << name.toStdString();
                EXPECT_NEAR(pixel.blue(), made.blue(), 12) << name.toStdString();
            }
        }
    }
}
