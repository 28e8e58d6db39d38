#include "Fixtures.h"
#include "HeifImageFormat.h"
#include "TemporaryFolderTest.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QScopeGuard>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>

namespace {

class HeifImagePlugin : public TemporaryFolderTest {
protected:
    void SetUp() override { HeifImageFormat::registerPlugin(); }

    static QByteArray encode(const QImage& image, int quality)
    {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "heic");
        writer.setQuality(quality);
        EXPECT_TRUE(writer.write(image)) << writer.errorString().toStdString();
        return bytes;
    }

    // Mean absolute difference of the colour components, 0…255.
    static double difference(const QImage& a, const QImage& b)
    {
        double sum = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                const QRgb p = a.pixel(x, y);
                const QRgb q = b.pixel(x, y);
                sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                       std::abs(qBlue(p) - qBlue(q));
            }
        }
        return sum / (a.width() * a.height() * 3.0);
    }
};

} // namespace

TEST_F(HeifImagePlugin, IsKnownUnderBothNames)
{
    const QList<QByteArray> reading = QImageReader::supportedImageFormats();
    const QList<QByteArray> writing = QImageWriter::supportedImageFormats();
    for (const char* name : {"heic", "heif"}) {
        EXPECT_TRUE(reading.contains(name)) << name;
        EXPECT_TRUE(writing.contains(name)) << name;
    }
    HeifImageFormat::registerPlugin();
    EXPECT_EQ(QImageReader::supportedImageFormats().count("heic"), 1);
}

TEST_F(HeifImagePlugin, ReadsAFileMadeByAnotherEncoderWhateverItsName)
{
    const QImage original(Fixtures::path("still.png"));
    // By suffix, and by content under a name that says nothing.
    const QString unnamed = path("picture.bin");
    ASSERT_TRUE(QFile::copy(Fixtures::path("still.heic"), unnamed));
    for (const QString& file : {Fixtures::path("still.heic"), unnamed}) {
        QImageReader reader(file);
        EXPECT_EQ(reader.size(), QSize(320, 180)) << file.toStdString();
        const QImage image = reader.read();
        ASSERT_FALSE(image.isNull()) << reader.errorString().toStdString();
        EXPECT_EQ(reader.format(), "heic");
        EXPECT_FALSE(image.hasAlphaChannel());
        EXPECT_LT(difference(image, original), 6.0);
    }
}

TEST_F(HeifImagePlugin, WritesAtTheRequestedQuality)
{
    const QImage original(Fixtures::path("still.png"));
    const QByteArray low = encode(original, 10);
    const QByteArray high = encode(original, 95);
    EXPECT_LT(low.size(), high.size());
    const QImage back = QImage::fromData(high);
    ASSERT_EQ(back.size(), original.size());
    EXPECT_LT(difference(back, original), 3.0);
    EXPECT_LT(difference(back, original), difference(QImage::fromData(low), original));
}

TEST_F(HeifImagePlugin, KeepsTransparencyAndOddSizes)
{
    QImage image(33, 17, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter(&image).fillRect(0, 0, 16, 17, QColor(20, 200, 40));
    const QImage back = QImage::fromData(encode(image, 90));
    ASSERT_EQ(back.size(), image.size());
    ASSERT_TRUE(back.hasAlphaChannel());
    EXPECT_GT(qAlpha(back.pixel(4, 8)), 240);
    EXPECT_GT(qGreen(back.pixel(4, 8)), 180);
    EXPECT_LT(qAlpha(back.pixel(28, 8)), 15);
}

TEST_F(HeifImagePlugin, RefusesDamagedFiles)
{
    QByteArray damaged;
    QFile file(Fixtures::path("still.heic"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    damaged = file.read(200);
    for (const QByteArray& bytes : {damaged, QByteArray("ftypheic garbage"), QByteArray()}) {
        QBuffer buffer;
        buffer.setData(bytes);
        QImageReader reader(&buffer, "heic");
        EXPECT_TRUE(reader.read().isNull());
    }
}

TEST_F(HeifImagePlugin, RefusesImagesOverTheAllocationLimit)
{
    const QByteArray large = encode(QImage(1000, 1000, QImage::Format_RGB32), 50);
    const int limit = QImageReader::allocationLimit();
    const auto restore = qScopeGuard([limit] { QImageReader::setAllocationLimit(limit); });
    for (const auto& [megabytes, decodes] : {std::pair(0, true), std::pair(1, false), std::pair(8, true)}) {
        QImageReader::setAllocationLimit(megabytes);
        QBuffer buffer;
        buffer.setData(large);
        QImageReader reader(&buffer, "heic");
        EXPECT_EQ(!reader.read().isNull(), decodes) << megabytes;
    }
}

TEST_F(HeifImagePlugin, ServesQmlImage)
{
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\nImage { asynchronous: false }", QUrl());
    std::unique_ptr<QObject> item(component.createWithInitialProperties(
        {{"source", QUrl::fromLocalFile(Fixtures::path("still.heic"))}}));
    ASSERT_TRUE(item) << component.errorString().toStdString();
    EXPECT_EQ(item->property("status").toInt(), 1); // Image.Ready
    EXPECT_EQ(item->property("sourceSize").toSize(), QSize(320, 180));
}
