#include "EventWait.h"
#include "NewDiscoverAtmospherePicture.h"
#include "NewDiscoverContent.h"
#include "NewDiscoverImageCache.h"
#include "NewDiscoverPattern.h"
#include "NewDiscoverThumbnailIndex.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using Kind = NewDiscoverPattern::Kind;
using Load = NewDiscoverAtmospherePicture::Load;

void expectPoint(const QPointF& point, double x, double y)
{
    EXPECT_NEAR(point.x(), x, 1e-9);
    EXPECT_NEAR(point.y(), y, 1e-9);
}

void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

void writePicture(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImage image(8, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    ASSERT_TRUE(image.save(path, "PNG"));
}

} // namespace

TEST(NewDiscoverPattern, ShapesFollowTheFormulas)
{
    const QSizeF size(180, 100);
    const auto rain = NewDiscoverPattern::shapes(Kind::Rain, size);
    ASSERT_EQ(rain.size(), 38);
    expectPoint(rain[0].points[0], 0, 0);
    expectPoint(rain[20].points[0], 26, 50);
    expectPoint(rain[20].points[1], 12, 96);
    EXPECT_DOUBLE_EQ(rain[20].opacity, 0.16);
    EXPECT_DOUBLE_EQ(rain[20].lineWidth, 1.4);

    const auto stars = NewDiscoverPattern::shapes(Kind::Stars, size);
    ASSERT_EQ(stars.size(), 52);
    expectPoint(stars[5].points[0], 0.85 * 180, 0.05 * 100);
    expectPoint(stars[5].points[1], 0.85 * 180 + 3, 0.05 * 100 + 3);
    EXPECT_DOUBLE_EQ(stars[5].opacity, 0.55);
    EXPECT_TRUE(stars[5].filled);
    expectPoint(stars[1].points[0], 0.37 * 180, 0.61 * 100);
    expectPoint(stars[1].points[1], 0.37 * 180 + 2, 0.61 * 100 + 2);
    EXPECT_DOUBLE_EQ(stars[1].opacity, 0.22);

    const auto neon = NewDiscoverPattern::shapes(Kind::Neon, size);
    ASSERT_EQ(neon.size(), 8);
    expectPoint(neon[0].points[0], 0, 0);
    expectPoint(neon[0].points[1], 180, 100);
    EXPECT_DOUBLE_EQ(neon[0].opacity, 0.18);
    EXPECT_DOUBLE_EQ(neon[0].lineWidth, 2);
    expectPoint(neon[7].points[0], 180, 0);
    expectPoint(neon[7].points[1], 0.55 * 180, 100);
    EXPECT_DOUBLE_EQ(neon[7].opacity, 0.08);
    EXPECT_DOUBLE_EQ(neon[7].lineWidth, 1);

    const auto field = NewDiscoverPattern::shapes(Kind::Field, size);
    ASSERT_EQ(field.size(), 16);
    expectPoint(field[0].points[0], 0, 100);
    expectPoint(field[0].points[1], -28, 72);
    expectPoint(field[0].points[2], -36, 42);

    const auto waves = NewDiscoverPattern::shapes(Kind::Waves, size);
    ASSERT_EQ(waves.size(), 7);
    expectPoint(waves[1].points[0], -20, 37);
    expectPoint(waves[1].points[1], 45, 37 - 46);
    expectPoint(waves[1].points[2], 0.68 * 180, 37 + 58);
    expectPoint(waves[1].points[3], 200, 37 - 18);

    const auto orbits = NewDiscoverPattern::shapes(Kind::SoftOrbits, size);
    ASSERT_EQ(orbits.size(), 8);
    expectPoint(orbits[7].points[0], 0.42 * 180, 0.26 * 100);
    expectPoint(orbits[7].points[1], (0.42 + 0.5) * 180, (0.26 + 0.72) * 100);
    EXPECT_DOUBLE_EQ(orbits[7].lineWidth, 1.2);
}

TEST(NewDiscoverThumbnailIndex, IndexesRegularPicturesByBaseName)
{
    QTemporaryDir home;
    const QDir root(home.path());
    const QString catalog = root.filePath(QStringLiteral("Vistrel/Catalog"));
    const QString thumbnails = root.filePath(QStringLiteral("Vistrel/Library/Thumbnails"));
    const QString debug = root.filePath(QStringLiteral("Vistrel-debug/Library/Thumbnails"));
    touch(catalog + QStringLiteral("/ABC.HEIC"));
    touch(catalog + QStringLiteral("/DUP.jpg"));
    touch(thumbnails + QStringLiteral("/DUP.heic"));
    touch(thumbnails + QStringLiteral("/LARGEONLY-large.heic"));
    touch(thumbnails + QStringLiteral("/CASE-LARGE.heic"));
    touch(thumbnails + QStringLiteral("/NOEXT"));
    touch(thumbnails + QStringLiteral("/MOVIE.mov"));
    touch(thumbnails + QStringLiteral("/.HIDDEN.png"));
    touch(debug + QStringLiteral("/deep/er/SUB.webp"));
    // A FIFO named like a picture, and links: one to a picture, one dangling, one to a folder.
    ASSERT_EQ(mkfifo(QFile::encodeName(thumbnails + QStringLiteral("/FIFO.jpg")).constData(), 0600), 0);
    touch(root.filePath(QStringLiteral("outside/LINKED.png")));
    touch(root.filePath(QStringLiteral("outside/folder/BEHINDLINK.png")));
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("outside/LINKED.png")),
                            catalog + QStringLiteral("/LINK.png")));
    ASSERT_TRUE(
        QFile::link(root.filePath(QStringLiteral("missing.png")), catalog + QStringLiteral("/DANGLING.png")));
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("outside/folder")),
                            catalog + QStringLiteral("/folderlink")));

    const QHash<QString, QString> index = NewDiscoverThumbnailIndex::scan(home.path());
    const QSet<QString> keys(index.keyBegin(), index.keyEnd());
    EXPECT_EQ(keys, (QSet<QString>{QStringLiteral("ABC"), QStringLiteral("DUP"), QStringLiteral("CASE-LARGE"),
                                   QStringLiteral("SUB"), QStringLiteral("LINK")}));
    EXPECT_EQ(index.value(QStringLiteral("DUP")), catalog + QStringLiteral("/DUP.jpg"));
    EXPECT_TRUE(NewDiscoverThumbnailIndex::scan(root.filePath(QStringLiteral("nothing"))).isEmpty());
}

TEST(NewDiscoverContent, SampleContentAndItsPictures)
{
    const QStringList keys = NewDiscoverContent::imageKeys();
    ASSERT_EQ(keys.size(), 30);
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()).size(), 30);
    EXPECT_EQ(keys[0], keys[0].toUpper());
    EXPECT_EQ(keys[0].size(), 36);

    const NewDiscoverSample bare = NewDiscoverContent::build({});
    ASSERT_EQ(bare.heroItems.size(), 4);
    ASSERT_EQ(bare.collections.size(), 6);
    ASSERT_EQ(bare.blocks.size(), 3);
    EXPECT_EQ(bare.blocks[0].style, NewDiscoverBlock::Shelf);
    EXPECT_EQ(bare.blocks[1].style, NewDiscoverBlock::Atmospheric);
    EXPECT_EQ(bare.blocks[1].section.title, QStringLiteral("Space, Sci-Fi & Galaxies"));
    EXPECT_EQ(bare.blocks[2].section.title, QStringLiteral("Cozy Nature"));
    EXPECT_EQ(bare.utilitySection.wallpapers.size(), 5);
    EXPECT_EQ(bare.heroItems[3].kicker, QStringLiteral("Trending"));
    EXPECT_EQ(bare.collections[2].artwork.kicker, QStringLiteral("Collection"));
    EXPECT_TRUE(bare.heroItems[0].imageURL.isEmpty());

    // Shared keys show one picture in several places: hero 4, collection 3's artwork and section A's first
    // card.
    const QHash<QString, QString> index{{keys[3], QStringLiteral("/pictures/three.png")},
                                        {keys[29], QStringLiteral("/pictures/last.png")}};
    const NewDiscoverSample sample = NewDiscoverContent::build(index);
    const QUrl three = QUrl::fromLocalFile(QStringLiteral("/pictures/three.png"));
    EXPECT_EQ(sample.heroItems[3].imageURL, three);
    EXPECT_EQ(sample.collections[2].artwork.imageURL, three);
    EXPECT_EQ(sample.blocks[0].section.wallpapers[0].imageURL, three);
    EXPECT_EQ(sample.utilitySection.wallpapers[4].imageURL,
              QUrl::fromLocalFile(QStringLiteral("/pictures/last.png")));
    EXPECT_TRUE(sample.heroItems[0].imageURL.isEmpty());
    EXPECT_NE(sample.heroItems[3].id, sample.blocks[0].section.wallpapers[0].id);

    EXPECT_EQ(NewDiscoverContent::shared().heroItems[0].id, NewDiscoverContent::shared().heroItems[0].id);

    // The page reads each block's style by name.
    QStringList styles;
    for (const QVariant& block : NewDiscoverContent().blocks()) {
        styles << block.toMap().value(QStringLiteral("style")).toString();
    }
    EXPECT_EQ(styles,
              (QStringList{QStringLiteral("shelf"), QStringLiteral("atmospheric"), QStringLiteral("shelf")}));
}

TEST(NewDiscoverContent, AtmosphericRowsSplitAfterFourCards)
{
    const QList<NewDiscoverCard> eight = NewDiscoverContent::build({}).blocks[1].section.wallpapers;
    const struct {
        qsizetype count, featured, rest;
    } cases[] = {{0, 0, 0}, {4, 4, 0}, {5, 4, 1}, {8, 4, 4}};
    for (const auto& c : cases) {
        const auto [featured, rest] = NewDiscoverContent::splitFeatured(eight.mid(0, c.count));
        EXPECT_EQ(featured.size(), c.featured) << c.count;
        EXPECT_EQ(rest.size(), c.rest) << c.count;
    }
    const auto [featured, rest] = NewDiscoverContent::splitFeatured(eight.mid(0, 5));
    EXPECT_EQ(rest[0].id, eight[4].id);
}

TEST(NewDiscoverAtmospherePicture, FirstLoadedCardOnceTheEarlierOnesEnded)
{
    const struct {
        QList<Load> loads;
        qsizetype chosen;
    } cases[] = {
        {{}, -1},
        {{Load::Absent, Load::Absent, Load::Loaded}, 2},
        {{Load::Failed, Load::Reading, Load::Loaded}, -1},
        {{Load::Failed, Load::Failed, Load::Loaded, Load::Loaded}, 2},
        {{Load::Loaded, Load::Reading}, 0},
        {{Load::Absent, Load::Failed}, -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(NewDiscoverAtmospherePicture::choose(c.loads), c.chosen) << c.loads.size();
    }
}

TEST(NewDiscoverImageCache, ReadsOffTheCallingThreadAndRemembersOnlySuccesses)
{
    QTemporaryDir folder;
    const QString good = folder.filePath(QStringLiteral("good.png"));
    writePicture(good);
    const QString fifo = folder.filePath(QStringLiteral("fifo.png"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    QAtomicInt decodes;
    QAtomicInt onCallingThread;
    QThread* const caller = QThread::currentThread();
    NewDiscoverImageCache cache([&](const QString& path) {
        decodes.fetchAndAddRelaxed(1);
        if (QThread::currentThread() == caller) {
            onCallingThread.fetchAndAddRelaxed(1);
        }
        return NewDiscoverImageCache::readRegularFile(path);
    });
    QList<QUrl> loaded;
    QList<QUrl> failed;
    QObject::connect(&cache, &NewDiscoverImageCache::loaded, [&](const QUrl& url) { loaded.append(url); });
    QObject::connect(&cache, &NewDiscoverImageCache::failed, [&](const QUrl& url) { failed.append(url); });

    const QUrl goodUrl = QUrl::fromLocalFile(good);
    EXPECT_FALSE(cache.request(goodUrl));
    EXPECT_FALSE(cache.request(goodUrl));
    EXPECT_TRUE(cache.image(goodUrl).isNull());
    ASSERT_TRUE(processEventsUntil([&] { return !loaded.isEmpty(); }));
    EXPECT_TRUE(cache.request(goodUrl));
    EXPECT_EQ(cache.image(goodUrl).size(), QSize(8, 4));
    EXPECT_EQ(decodes.loadRelaxed(), 1);

    // A FIFO and a missing file fail without blocking; each later request reads again.
    for (const QString& path : {fifo, folder.filePath(QStringLiteral("missing.png"))}) {
        failed.clear();
        const int before = decodes.loadRelaxed();
        const QUrl url = QUrl::fromLocalFile(path);
        EXPECT_FALSE(cache.request(url));
        ASSERT_TRUE(processEventsUntil([&] { return failed.size() == 1; })) << qPrintable(path);
        EXPECT_FALSE(cache.request(url));
        ASSERT_TRUE(processEventsUntil([&] { return failed.size() == 2; })) << qPrintable(path);
        EXPECT_EQ(decodes.loadRelaxed(), before + 2);
        EXPECT_TRUE(cache.image(url).isNull());
    }
    EXPECT_EQ(onCallingThread.loadRelaxed(), 0);
}

TEST(NewDiscoverImageCache, BoundedByDecodedBytes)
{
    QTemporaryDir folder;
    QList<QUrl> urls;
    for (int i = 0; i < 3; ++i) {
        const QString path = folder.filePath(QStringLiteral("p%1.png").arg(i));
        writePicture(path);
        urls.append(QUrl::fromLocalFile(path));
    }
    // Two 8 × 4 pictures of 32-bit pixels fit, the third evicts the least recently used.
    NewDiscoverImageCache cache(NewDiscoverImageCache::readRegularFile, 2 * 8 * 4 * 4);
    int loaded = 0;
    QObject::connect(&cache, &NewDiscoverImageCache::loaded, [&] { ++loaded; });
    for (const QUrl& url : urls) {
        cache.request(url);
        ASSERT_TRUE(processEventsUntil([&, before = loaded] { return loaded > before; }));
    }
    EXPECT_TRUE(cache.image(urls[0]).isNull());
    EXPECT_FALSE(cache.image(urls[1]).isNull());
    EXPECT_FALSE(cache.image(urls[2]).isNull());

    // A picture larger than the whole cache counts as failed.
    NewDiscoverImageCache tiny(NewDiscoverImageCache::readRegularFile, 16);
    bool failed = false;
    QObject::connect(&tiny, &NewDiscoverImageCache::failed, [&] { failed = true; });
    tiny.request(urls[0]);
    ASSERT_TRUE(processEventsUntil([&] { return failed; }));
}
