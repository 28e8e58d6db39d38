#include "QmlSceneWindow.h"

#include <QColor>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

// The atmosphere's effects drawn for real on the OpenGL back end, over artwork with edges and several
// colours, where an effect that draws nothing would show.
namespace {

// 960 × 600 artwork: red on the left half and blue on the right, or red above and blue below.
QString writeArtwork(const QTemporaryDir& dir, Qt::Orientation split)
{
    QImage image(960, 600, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 255));
    QPainter painter(&image);
    painter.fillRect(split == Qt::Horizontal ? QRect(0, 0, 480, 600) : QRect(0, 0, 960, 300), QColor(255, 0, 0));
    painter.end();
    const QString path = dir.filePath(split == Qt::Horizontal ? "across.png" : "down.png");
    image.save(path);
    return QUrl::fromLocalFile(path).toString();
}

// How red a pixel is against blue, 0 to 1.
double redness(QRgb pixel)
{
    const double red = qRed(pixel);
    const double blue = qBlue(pixel);
    return red + blue > 0 ? red / (red + blue) : 0.5;
}

// Pixels between the last one at least 90 % red and the first at most 10 % red along a line.
int edgeWidth(const std::function<QRgb(int)>& at, int length)
{
    int lastRed = -1;
    int firstBlue = length;
    for (int i = 0; i < length; ++i) {
        if (redness(at(i)) >= 0.9) {
            lastRed = i;
        }
    }
    for (int i = length - 1; i >= 0; --i) {
        if (redness(at(i)) <= 0.1) {
            firstBlue = i;
        }
    }
    return firstBlue - lastRed;
}

// Where red turns to blue along a line: the first pixel that is more blue than red.
int crossing(const std::function<QRgb(int)>& at, int length)
{
    for (int i = 0; i < length; ++i) {
        if (redness(at(i)) < 0.5) {
            return i;
        }
    }
    return length;
}

class AtmosphereScene {
public:
    AtmosphereScene(const QByteArray& scene) : window(scene.constData(), QSize(800, 400)) {}

    // The window once the artwork shows: the pixel at `probe` is no longer the base colour.
    QImage settled(QPoint probe)
    {
        QElapsedTimer clock;
        clock.start();
        QImage grab;
        while (clock.elapsed() < 30000) {
            QTest::qWait(100);
            grab = window.window.grabWindow();
            const QRgb pixel = grab.pixel(probe);
            if (qRed(pixel) > qGreen(pixel) + 40 || qBlue(pixel) > qGreen(pixel) + 40) {
                // A second grab after the artwork's first frame, once every pass has drawn.
                QTest::qWait(300);
                return window.window.grabWindow();
            }
        }
        ADD_FAILURE() << "the artwork never showed";
        return grab;
    }

    QmlSceneWindow window;
};

QByteArray blurredImageScene(const QString& artwork, double radius, double saturation)
{
    return QStringLiteral("import QtQuick\nimport Vistrel.UI\n"
                          "AtmosphericBlurredImage { width: 800; height: 400; lowerImage: \"%1\"; lowerOpacity: 1;"
                          " blurRadius: %2; saturation: %3 }")
        .arg(artwork)
        .arg(radius)
        .arg(saturation)
        .toUtf8();
}

} // namespace

TEST(AtmosphericBlurredImage, TheBlurWidensAnEdgeWithItsRadius)
{
    QTemporaryDir dir;
    const QString artwork = writeArtwork(dir, Qt::Horizontal);
    std::map<double, int> widths;
    for (double radius : {0.0, 8.0, 46.0}) {
        AtmosphereScene scene(blurredImageScene(artwork, radius, 1));
        const QImage grab = scene.settled(QPoint(100, 200));
        widths[radius] = edgeWidth([&](int x) { return grab.pixel(x, 200); }, grab.width());
    }
    EXPECT_LE(widths[0], 16) << "an unblurred edge stays sharp";
    EXPECT_GT(widths[8], widths[0] + 8);
    EXPECT_GT(widths[46], widths[8] + 40);
}

TEST(AtmosphericBlurredImage, SaturationMovesColoursAndOneLeavesThem)
{
    QTemporaryDir dir;
    const QString artwork = writeArtwork(dir, Qt::Horizontal);
    AtmosphereScene plain(blurredImageScene(artwork, 0, 1));
    const QRgb red = plain.settled(QPoint(100, 200)).pixel(100, 200);
    EXPECT_GT(qRed(red), 200);
    EXPECT_LT(qGreen(red), 40);

    AtmosphereScene grey(blurredImageScene(artwork, 0, 0));
    QElapsedTimer clock;
    clock.start();
    QRgb washed = 0;
    // Without saturation the red half turns grey, so wait for the grey instead of the colour.
    while (clock.elapsed() < 30000) {
        QTest::qWait(100);
        washed = grey.window.window.grabWindow().pixel(100, 200);
        if (qRed(washed) > 20) {
            break;
        }
    }
    EXPECT_GT(qRed(washed), 20);
    EXPECT_NEAR(qRed(washed), qGreen(washed), 6);
    EXPECT_NEAR(qGreen(washed), qBlue(washed), 6);
}

TEST(ArtworkAtmosphereBackground, TheArtworkIsCentredAndItsEdgeBlurred)
{
    QTemporaryDir dir;
    const QString artwork = writeArtwork(dir, Qt::Vertical);
    const auto scene = [&](double radius) {
        return QStringLiteral("import QtQuick\nimport Vistrel.UI\n"
                              "ArtworkAtmosphereBackground { width: 800; height: 400; image: \"%1\";"
                              " imageOpacity: 1; blurRadius: %2; saturation: 1; darkeningOpacity: 0 }")
            .arg(artwork)
            .arg(radius)
            .toUtf8();
    };
    AtmosphereScene sharp(scene(0));
    const QImage grab = sharp.settled(QPoint(400, 60));
    const auto column = [&](const QImage& image) { return [&image](int y) { return image.pixel(400, y); }; };
    // The image's middle row lands on the view's middle row: filled, centred, enlarged about the centre.
    EXPECT_NEAR(crossing(column(grab), grab.height()), 200, 4);

    AtmosphereScene blurred(scene(46));
    const QImage soft = blurred.settled(QPoint(400, 60));
    EXPECT_NEAR(crossing(column(soft), soft.height()), 200, 6);
    EXPECT_GT(edgeWidth(column(soft), soft.height()), edgeWidth(column(grab), grab.height()) + 40);
}
