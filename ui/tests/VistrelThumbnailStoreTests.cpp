#include "AwaitTask.h"
#include "TemporaryFolderTest.h"
#include "VistrelThumbnailStore.h"

#include <QEventLoop>
#include <QImage>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>
#include <vector>

namespace {

// Answers from a map of files, fetching after a short wait, and counts every question.
class CountingSource : public ThumbnailFileSource {
public:
    std::optional<QString> localCachedFileURL(const QString& key) const override
    {
        ++lookUps;
        return onDisk.contains(key) ? std::optional<QString>(onDisk.value(key)) : std::nullopt;
    }
    QCoro::Task<std::optional<QString>> fetchCatalogThumbnail(const QString& keyArgument) override
    {
        const QString key = keyArgument;
        ++fetches;
        QTimer timer;
        timer.setSingleShot(true);
        timer.start(20);
        co_await timer;
        co_return fetchable.contains(key) ? std::optional<QString>(fetchable.value(key)) : std::nullopt;
    }

    QHash<QString, QString> onDisk;
    QHash<QString, QString> fetchable;
    mutable int lookUps = 0;
    int fetches = 0;
};

class VistrelThumbnailStoreTest : public TemporaryFolderTest {
public:
    VistrelThumbnailStoreTest() { store_.setFileSource(&source_); }

    QString image(const QString& name, QSize size)
    {
        const QString file = path(name);
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(QColor(0xE6, 0x33, 0x33));
        EXPECT_TRUE(picture.save(file, "PNG"));
        return file;
    }

    CountingSource source_;
    VistrelThumbnailStore store_;
};

TEST_F(VistrelThumbnailStoreTest, tenConcurrentRequestsShareOneLoad)
{
    source_.fetchable.insert(QStringLiteral("k"), image(QStringLiteral("k.png"), {640, 400}));
    std::vector<QCoro::Task<std::shared_ptr<const CachedThumbnail>>> requests;
    for (int i = 0; i < 10; ++i) {
        requests.push_back(store_.image(QStringLiteral("k")));
    }
    QList<std::shared_ptr<const CachedThumbnail>> results;
    for (auto& request : requests) {
        results.append(awaitTask(std::move(request)));
    }
    EXPECT_EQ(source_.lookUps, 1);
    EXPECT_EQ(source_.fetches, 1);
    EXPECT_EQ(store_.cache().count(), 1);
    for (const auto& result : results) {
        ASSERT_TRUE(result);
        EXPECT_EQ(result, results.first());
    }
    EXPECT_EQ(results.first()->cost(), 640 * 400 * 4);
    EXPECT_EQ(results.first()->image().pixelColor(10, 10), QColor(0xE6, 0x33, 0x33));
    // Now from memory.
    EXPECT_EQ(awaitTask(store_.image(QStringLiteral("k"))), results.first());
    EXPECT_EQ(source_.lookUps, 1);
}

TEST_F(VistrelThumbnailStoreTest, aLoadWhoseAskerIsGoneStillFillsTheCache)
{
    source_.fetchable.insert(QStringLiteral("k"), image(QStringLiteral("k.png"), {8, 8}));
    // The card that asked went away before the thumbnail came.
    (void)store_.image(QStringLiteral("k"));
    EXPECT_EQ(store_.cache().count(), 0);
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (store_.cache().count() == 1) {
            loop.quit();
        }
    });
    poll.start(5);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    loop.exec();
    ASSERT_TRUE(store_.cache().object(QStringLiteral("k")));
    EXPECT_EQ(awaitTask(store_.image(QStringLiteral("k"))), store_.cache().object(QStringLiteral("k")));
    EXPECT_EQ(source_.fetches, 1);
}

TEST_F(VistrelThumbnailStoreTest, costsAreFourBytesAPixelOrOne)
{
    EXPECT_EQ(VistrelThumbnailStore::cost(image(QStringLiteral("a.png"), {640, 400})), 640 * 400 * 4);
    EXPECT_EQ(VistrelThumbnailStore::cost(writeFile(QStringLiteral("b.heic"), "not an image")), 1);
    EXPECT_EQ(VistrelThumbnailStore::cost(path(QStringLiteral("missing.png"))), 1);
}

TEST_F(VistrelThumbnailStoreTest, aFailedLoadIsNotCachedAndIsTriedAgain)
{
    EXPECT_FALSE(awaitTask(store_.image(QStringLiteral("gone"))));
    EXPECT_FALSE(awaitTask(store_.image(QStringLiteral("gone"))));
    EXPECT_EQ(source_.fetches, 2);
    EXPECT_EQ(store_.cache().count(), 0);
    EXPECT_FALSE(awaitTask(store_.image(QString())));
    EXPECT_EQ(source_.lookUps, 2) << "the empty key starts no load";
    source_.onDisk.insert(QStringLiteral("gone"), image(QStringLiteral("gone.png"), {4, 4}));
    EXPECT_TRUE(awaitTask(store_.image(QStringLiteral("gone"))));
    EXPECT_EQ(source_.fetches, 2) << "a file on disk needs no fetch";
}

TEST_F(VistrelThumbnailStoreTest, theCacheEvictsTheLeastRecentlyUsedByCountAndCost)
{
    ThumbnailCache cache(2, 100);
    auto entry = [](qint64 cost) { return std::make_shared<const CachedThumbnail>(QString(), cost); };
    cache.insert(QStringLiteral("a"), entry(10));
    cache.insert(QStringLiteral("b"), entry(10));
    cache.object(QStringLiteral("a"));
    cache.insert(QStringLiteral("c"), entry(10));
    EXPECT_TRUE(cache.object(QStringLiteral("a")));
    EXPECT_FALSE(cache.object(QStringLiteral("b")));
    cache.insert(QStringLiteral("d"), entry(95));
    EXPECT_EQ(cache.count(), 1);
    EXPECT_EQ(cache.totalCost(), 95);
    EXPECT_EQ(VistrelThumbnailStore::shared().cache().countLimit(), 400);
    EXPECT_EQ(VistrelThumbnailStore::shared().cache().totalCostLimit(), 268435456);
}

// Red, green and blue thirds along the longer side.
QString bandedPicture(const QString& file, QSize size)
{
    QImage picture(size, QImage::Format_RGB32);
    const bool wide = size.width() >= size.height();
    const int length = wide ? size.width() : size.height();
    for (int y = 0; y < size.height(); ++y) {
        for (int x = 0; x < size.width(); ++x) {
            const int third = (wide ? x : y) * 3 / length;
            picture.setPixel(x, y,
                             third == 0   ? qRgb(255, 0, 0)
                             : third == 1 ? qRgb(0, 255, 0)
                                          : qRgb(0, 0, 255));
        }
    }
    EXPECT_TRUE(picture.save(file, "PNG"));
    return file;
}

TEST_F(VistrelThumbnailStoreTest, aThumbnailIsTheCentreOfThePictureNeverLargerThanAsked)
{
    struct Case {
        QSize picture;
        QSize requested;
        QSize expected;
        // Points of the result and the colour each shows.
        std::vector<std::pair<QPoint, QRgb>> colours;
    };
    const QRgb red = qRgb(255, 0, 0);
    const QRgb green = qRgb(0, 255, 0);
    const QRgb blue = qRgb(0, 0, 255);
    const std::vector<Case> cases = {
        {{8, 16384}, {200, 200}, {8, 8}, {{{0, 0}, green}, {{7, 7}, green}}},
        {{16384, 8}, {300, 100}, {24, 8}, {{{0, 0}, green}, {{23, 7}, green}}},
        {{2, 16384}, {1, 300}, {1, 300}, {{{0, 0}, green}, {{0, 299}, green}}},
        {{16384, 2}, {640, 400}, {3, 2}, {{{0, 0}, green}, {{2, 1}, green}}},
        {{400, 200}, {100, 100}, {100, 100}, {{{0, 50}, red}, {{50, 50}, green}, {{99, 50}, blue}}},
        {{8, 16384}, {10, 20000}, {8, 16384}, {{{4, 0}, red}, {{4, 8192}, green}, {{4, 16383}, blue}}},
        {{8, 16384}, {}, {8, 16384}, {{{4, 0}, red}, {{4, 16383}, blue}}},
    };
    for (const Case& c : cases) {
        const QString name = QStringLiteral("%1x%2.png").arg(c.picture.width()).arg(c.picture.height());
        const CachedThumbnail thumbnail(bandedPicture(path(name), c.picture), 1);
        const QImage image = thumbnail.image(c.requested);
        ASSERT_EQ(image.size(), c.expected)
            << name.toStdString() << " for " << c.requested.width() << "x" << c.requested.height();
        for (const auto& [point, colour] : c.colours) {
            const QRgb pixel = image.pixel(point);
            const int off =
                std::max({std::abs(qRed(pixel) - qRed(colour)), std::abs(qGreen(pixel) - qGreen(colour)),
                          std::abs(qBlue(pixel) - qBlue(colour))});
            EXPECT_LE(off, 8) << name.toStdString() << " at " << point.x() << "," << point.y();
        }
    }
}

} // namespace
