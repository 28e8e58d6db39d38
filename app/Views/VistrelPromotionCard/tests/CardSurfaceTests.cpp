#include "TemporaryFolderTest.h"
#include "ThumbnailFileSource.h"
#include "VistrelCardSurface.h"
#include "VistrelThumbnailStore.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QImage>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

// Thumbnails that are never on disk: each fetch waits until the test releases its key.
class HeldThumbnailSource : public QObject, public ThumbnailFileSource {
    Q_OBJECT
public:
    explicit HeldThumbnailSource(QString file) : file_(std::move(file)) {}

    std::optional<QString> localCachedFileURL(const QString&) const override { return std::nullopt; }
    QCoro::Task<std::optional<QString>> fetchCatalogThumbnail(const QString& key) override
    {
        const QString wanted = key;
        const QString file = file_;
        fetches.append(wanted);
        for (;;) {
            auto released = qCoro(this, &HeldThumbnailSource::released);
            const QString which = co_await released;
            if (which == wanted) {
                co_return file;
            }
        }
    }

    void release(const QString& key)
    {
        emit released(key);
        for (int turn = 0; turn < 10; ++turn) {
            QCoreApplication::processEvents();
        }
    }

    QStringList fetches;

signals:
    void released(const QString& key);

private:
    QString file_;
};

class CardSurfaceTest : public TemporaryFolderTest {
public:
    CardSurfaceTest()
    {
        const QString file = path(QStringLiteral("thumb.png"));
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        image.save(file);
        source_ = std::make_unique<HeldThumbnailSource>(file);
        VistrelThumbnailStore::shared().setFileSource(source_.get());
    }
    ~CardSurfaceTest() override { VistrelThumbnailStore::shared().setFileSource(nullptr); }

    // Keys unique to the test, as the shared store's cache outlives it.
    QString key(const char* name) const
    {
        return QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
               QLatin1Char('-') + QString::fromUtf8(name);
    }
    static QUrl url(const QString& key) { return QUrl(QStringLiteral("image://vistrelthumb/") + key); }

    std::unique_ptr<HeldThumbnailSource> source_;
    VistrelCardSurface surface_;
};

TEST_F(CardSurfaceTest, anEmptyIdentifierShowsThePlaceholderAndLoadsNothing)
{
    surface_.appear();
    EXPECT_TRUE(surface_.thumbnail().isEmpty());
    EXPECT_TRUE(source_->fetches.isEmpty());
}

TEST_F(CardSurfaceTest, aCachedThumbnailIsThereBeforeTheCardAppears)
{
    const QString cached = key("cached");
    surface_.setThumbnailId(cached);
    surface_.appear();
    source_->release(cached);
    ASSERT_EQ(surface_.thumbnail(), url(cached));

    VistrelCardSurface other;
    other.setThumbnailId(cached);
    EXPECT_EQ(other.thumbnail(), url(cached));
    other.appear();
    EXPECT_EQ(other.thumbnail(), url(cached));
    EXPECT_FALSE(other.fadesIn()) << "a cached image is drawn at once";
    EXPECT_EQ(source_->fetches, QStringList{cached});
}

TEST_F(CardSurfaceTest, aLoadedThumbnailArrivesWhenTheStoreHasIt)
{
    const QString loaded = key("loaded");
    QSignalSpy changes(&surface_, &VistrelCardSurface::thumbnailChanged);
    surface_.setThumbnailId(loaded);
    surface_.appear();
    EXPECT_TRUE(surface_.thumbnail().isEmpty());
    changes.clear();
    source_->release(loaded);
    EXPECT_EQ(surface_.thumbnail(), url(loaded));
    EXPECT_TRUE(surface_.fadesIn()) << "a loaded image fades in";
    EXPECT_EQ(changes.count(), 1);
    surface_.disappear();
    EXPECT_FALSE(surface_.fadesIn());
}

TEST_F(CardSurfaceTest, aLoadThatEndsAfterTheCardWentAwayOrMovedOnIsDropped)
{
    const QString first = key("first");
    const QString second = key("second");
    const QString third = key("third");

    // Gone before its load ended.
    surface_.setThumbnailId(first);
    surface_.appear();
    surface_.disappear();
    source_->release(first);
    // The store kept what it loaded: the card's own image, from the cache.
    EXPECT_EQ(surface_.thumbnail(), url(first));

    // Reused for another vistrel while the old one loads: never the old image.
    surface_.setThumbnailId(second);
    surface_.appear();
    surface_.setThumbnailId(third);
    source_->release(second);
    EXPECT_TRUE(surface_.thumbnail().isEmpty());
    source_->release(third);
    EXPECT_EQ(surface_.thumbnail(), url(third));

    // Back to the first: its image is cached now and is drawn at once.
    surface_.setThumbnailId(first);
    EXPECT_EQ(surface_.thumbnail(), url(first));
    surface_.disappear();
    EXPECT_EQ(surface_.thumbnail(), url(first));
}

} // namespace

#include "CardSurfaceTests.moc"
