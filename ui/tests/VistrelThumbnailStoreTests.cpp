#include "AwaitTask.h"
#include "TemporaryFolderTest.h"
#include "VistrelThumbnailStore.h"

#include <QImage>
#include <QTimer>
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

} // namespace
