#include "AdminCatalogCache.h"
#include "BinaryPropertyListWriter.h"
#include "ManualClock.h"
#include "PropertyList.h"
#include "SimpleError.h"
#include "StandardOutput.h"
#include "TemporaryFolderTest.h"

#include <QDir>
#include <QSize>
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

TEST(BinaryPropertyListWriterTest, WhatItWritesReadsBackWhole)
{
    const QVariantMap value{
        {"integers", QVariantList{qint64(0), qint64(-1), std::numeric_limits<qint64>::max(), qint64(15)}},
        {"real", 2.5},
        {"flags", QVariantList{true, false}},
        {"date", QDateTime(QDate(2026, 3, 1), QTime(8, 0, 0, 589), Qt::UTC)},
        {"bytes", QByteArray(20, '\x7f')},
        {"short", QByteArray("ab")},
        {"ascii", QStringLiteral("a string longer than fifteen characters")},
        {"unicode", QStringLiteral("Grüße, 世界 and a little more")},
        {"empty", QVariantList{}},
        {"nested", QVariantMap{{"again", QVariantMap{}}, {"list", QStringList{"x", "x", "y"}}}},
    };
    const QByteArray written = BinaryPropertyListWriter::write(value);
    PropertyList::Format format;
    const QVariantMap read = PropertyList::fromData(written, &format).toMap();
    EXPECT_EQ(format, PropertyList::Format::binary);
    EXPECT_EQ(read["integers"], value["integers"]);
    EXPECT_EQ(read["real"], 2.5);
    EXPECT_EQ(read["flags"], value["flags"]);
    EXPECT_EQ(read["date"].toDateTime(), value["date"].toDateTime());
    EXPECT_EQ(read["bytes"], value["bytes"]);
    EXPECT_EQ(read["short"], value["short"]);
    EXPECT_EQ(read["ascii"], value["ascii"]);
    EXPECT_EQ(read["unicode"], value["unicode"]);
    EXPECT_EQ(read["empty"], QVariantList{});
    EXPECT_EQ(read["nested"].toMap()["list"].toStringList(), QStringList({"x", "x", "y"}));
    EXPECT_TRUE(read["nested"].toMap()["again"].toMap().isEmpty());
    EXPECT_EQ(written.count("a string longer"), 1);
    EXPECT_THROW(BinaryPropertyListWriter::write(QVariant::fromValue(QSize(1, 2))), PropertyListError);
}
