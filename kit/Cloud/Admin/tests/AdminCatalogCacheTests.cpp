#include "AdminCatalogCache.h"
#include "ManualClock.h"
#include "PropertyList.h"
#include "SimpleError.h"
#include "StandardOutput.h"
#include "TemporaryFolderTest.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

class AdminCatalogCacheTest : public TemporaryFolderTest {
protected:
    AdminCatalogCacheTest()
    {
        StandardOutput::setSink([this](const QString& line) { printed_.append(line); });
    }
    ~AdminCatalogCacheTest() override { StandardOutput::setSink({}); }

    ManualClock clock_{QDateTime(QDate(2026, 3, 1), QTime(8, 0), Qt::UTC)};
    AdminCatalogCache cache_{path("cache/AdminCatalogCache"), clock_};
    QStringList printed_;
};

TEST_F(AdminCatalogCacheTest, MissingFilesGiveTheStartingValueAndTheFirstSaveMakesTheFolder)
{
    AdminCatalogCache::EngagementCache initial;
    initial.schemaVersion = 7;
    EXPECT_EQ(cache_.load(initial, "engagement-cache.plist").schemaVersion, 7);
    EXPECT_FALSE(QDir(cache_.directory()).exists());

    cache_.save(AdminCatalogCache::BuildState{}, "build-state.plist");
    const QVariantMap stored = PropertyList::readFile(cache_.directory() + "/build-state.plist").toMap();
    EXPECT_EQ(stored, QVariantMap({{"schemaVersion", qint64(1)}}));

    AdminCatalogCache::EngagementCache engagement;
    engagement.userSnapshots.insert("profile-_a", {{"v1", "v2"}, {"v2"}});
    engagement.vistrelStats.insert("v2", {1, 1});
    cache_.save(engagement, "engagement-cache.plist");
    EXPECT_EQ(cache_.load(AdminCatalogCache::EngagementCache{}, "engagement-cache.plist"), engagement);
}

TEST_F(AdminCatalogCacheTest, FilesThatDoNotDecodeAreMovedAsideAndReset)
{
    struct Case {
        const char* name;
        QByteArray contents;
    };
    const Case cases[] = {
        {"not a property list", "garbage"},
        {"missing map",
         PropertyList::toData(QVariantMap{{"schemaVersion", qint64(1)}}, PropertyList::Format::xml)},
    };
    for (const Case& one : cases) {
        printed_.clear();
        writeFile("cache/AdminCatalogCache/keyword-cache.plist", one.contents);
        AdminCatalogCache::KeywordCache initial;
        initial.snapshotsByVistrelID.insert("x", {{"k"}});
        EXPECT_EQ(cache_.load(initial, "keyword-cache.plist"), initial) << one.name;
        ASSERT_EQ(printed_.size(), 1) << one.name;
        EXPECT_TRUE(
            printed_[0].startsWith("⚠️ Failed to read Admin catalog cache 'keyword-cache.plist': "));
        EXPECT_TRUE(printed_[0].endsWith(". Resetting that cache file."));
        const QString aside =
            QStringLiteral("keyword-cache.invalid-%1.plist").arg(clock_.now().toSecsSinceEpoch());
        EXPECT_TRUE(QFile::exists(cache_.directory() + "/" + aside)) << one.name;
        QFile::remove(cache_.directory() + "/" + aside);
        clock_.advance(1000);
    }

    // A later schema version that decodes is used as stored.
    writeFile("cache/AdminCatalogCache/build-state.plist",
              PropertyList::toData(QVariantMap{{"schemaVersion", qint64(2)}}, PropertyList::Format::xml));
    EXPECT_EQ(cache_.load(AdminCatalogCache::BuildState{}, "build-state.plist").schemaVersion, 2);
}

TEST_F(AdminCatalogCacheTest, TheLockIsExclusiveUntilReleased)
{
    {
        const auto first = cache_.lockExclusively();
        AdminCatalogCache other(cache_.directory(), clock_);
        EXPECT_THROW(other.lockExclusively(), SimpleError);
    }
    EXPECT_NO_THROW(cache_.lockExclusively());
}

} // namespace
