#include "AdminCatalogCache.h"
#include "BinaryPropertyListReader.h"
#include "BinaryPropertyListWriter.h"
#include "ManualClock.h"
#include "PropertyList.h"
#include "SimpleError.h"
#include "StandardOutput.h"
#include "TemporaryFolderTest.h"

#include <QDir>
#include <QFileInfo>
#include <QSize>
#include <QtEndian>
#include <gtest/gtest.h>
#include <set>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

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

// The period snapshot needs the counts alone; they read from the cache's file as the whole cache does, in
// both formats, and a file without them is reset.
TEST_F(AdminCatalogCacheTest, TheCountsAloneReadAsTheWholeEngagementCacheDoes)
{
    AdminCatalogCache::EngagementCache engagement;
    engagement.userSnapshots.insert("profile-_a", {{"v1", "v2"}, {"v2"}});
    engagement.vistrelStats.insert("v1", {1, 0});
    engagement.vistrelStats.insert("v2", {1, 1});
    cache_.save(engagement, "engagement-cache.plist");
    EXPECT_EQ(cache_.load(AdminCatalogCache::EngagementCounts{}, "engagement-cache.plist").vistrelStats,
              engagement.vistrelStats);
    PropertyList::writeFile(
        cache_.directory() + "/engagement-cache.plist",
        QVariantMap{{"schemaVersion", qint64(1)},
                    {"vistrelStats", QVariantMap{{"v3", QVariantMap{{"libraryCount", qint64(2)},
                                                                    {"favoritesCount", qint64(5)}}}}}},
        PropertyList::Format::xml);
    const auto counts =
        cache_.load(AdminCatalogCache::EngagementCounts{}, "engagement-cache.plist").vistrelStats;
    EXPECT_EQ(counts.value("v3").libraryCount, 2);
    EXPECT_EQ(counts.value("v3").favoritesCount, 5);
    PropertyList::writeFile(cache_.directory() + "/engagement-cache.plist",
                            QVariantMap{{"schemaVersion", qint64(1)}}, PropertyList::Format::xml);
    EXPECT_TRUE(
        cache_.load(AdminCatalogCache::EngagementCounts{}, "engagement-cache.plist").vistrelStats.isEmpty());
    EXPECT_FALSE(QFile::exists(cache_.directory() + "/engagement-cache.plist"));
}

// Past the general reader's 64 MiB, as the engagement cache of 500,000 users is.
TEST_F(AdminCatalogCacheTest, AnEngagementCacheLargerThanTheGeneralReadersLimitReadsBack)
{
    AdminCatalogCache::EngagementCache engagement;
    for (int i = 0; i < 66; ++i) {
        engagement.vistrelStats.insert(QString(1 << 20, QLatin1Char('a' + i % 26)) + QString::number(i),
                                       {i, 1});
    }
    cache_.save(engagement, "engagement-cache.plist");
    ASSERT_GT(QFileInfo(cache_.directory() + "/engagement-cache.plist").size(), 64 << 20);
    EXPECT_EQ(cache_.load(AdminCatalogCache::EngagementCache{}, "engagement-cache.plist"), engagement);
}

// The engagement cache goes to its file in blocks of 1 MiB as it is made: a file of several blocks, with
// strings and lists on every block, reads back whole, through both readers.
TEST_F(AdminCatalogCacheTest, AnEngagementCacheWrittenInBlocksReadsBackWhole)
{
    AdminCatalogCache::EngagementCache engagement;
    QStringList names;
    for (int v = 0; v < 5000; ++v) {
        names.append(QStringLiteral("v-%1-").arg(v, 5, 10, QLatin1Char('0')) + QString(90, QLatin1Char('x')));
        engagement.vistrelStats.insert(names.last(), {v, 1});
    }
    names.sort();
    for (int u = 0; u < 30000; ++u) {
        QStringList library;
        for (int k = 0; k < 10; ++k) {
            library.append(names[(u * 7 + k * 13) % names.size()]);
        }
        library.sort();
        engagement.userSnapshots.insert(
            QStringLiteral("profile-_u%1").arg(u),
            AdminCatalogCache::UserEngagementSnapshot{library, {names[u % names.size()]}});
    }
    cache_.save(engagement, AdminCatalogCache::engagementCacheFile());
    const QString file = cache_.directory() + "/" + AdminCatalogCache::engagementCacheFile();
    ASSERT_GT(QFileInfo(file).size(), 3 << 20);
    EXPECT_EQ(cache_.load(AdminCatalogCache::EngagementCache{}, AdminCatalogCache::engagementCacheFile()),
              engagement);
    const QVariantMap general = PropertyList::readFile(file).toMap();
    const QVariantMap snapshots = general.value("userSnapshots").toMap();
    ASSERT_EQ(snapshots.size(), 30000);
    const AdminCatalogCache::UserEngagementSnapshot last = engagement.userSnapshots.value("profile-_u29999");
    const QVariantMap stored = snapshots.value("profile-_u29999").toMap();
    EXPECT_EQ(stored.value("libraryIds").toStringList(), last.libraryIds);
    EXPECT_EQ(stored.value("favoriteIds").toStringList(), last.favoriteIds);
    EXPECT_EQ(general.value("vistrelStats").toMap().size(), 5000);
}

TEST_F(AdminCatalogCacheTest, CachesAreWrittenAsTheDictionariesTheGeneralReaderReads)
{
    AdminCatalogCache::EngagementCache engagement;
    engagement.userSnapshots.insert("profile-_b", {{"v1", "v2"}, {}});
    engagement.userSnapshots.insert("profile-_a", {{"v2"}, {"v2", "v3"}});
    engagement.vistrelStats.insert("v2", {2, 1});
    engagement.vistrelStats.insert("v1", {1, 0});
    cache_.save(engagement, AdminCatalogCache::engagementCacheFile());
    const QVariantMap expectedEngagement{
        {"schemaVersion", qint64(1)},
        {"userSnapshots",
         QVariantMap{{"profile-_a", QVariantMap{{"libraryIds", QVariantList{"v2"}},
                                                {"favoriteIds", QVariantList{"v2", "v3"}}}},
                     {"profile-_b", QVariantMap{{"libraryIds", QVariantList{"v1", "v2"}},
                                                {"favoriteIds", QVariantList{}}}}}},
        {"vistrelStats",
         QVariantMap{{"v1", QVariantMap{{"libraryCount", qint64(1)}, {"favoritesCount", qint64(0)}}},
                     {"v2", QVariantMap{{"libraryCount", qint64(2)}, {"favoritesCount", qint64(1)}}}}}};
    EXPECT_EQ(PropertyList::readFile(cache_.directory() + "/engagement-cache.plist"), expectedEngagement);

    AdminCatalogCache::KeywordCache keywords;
    keywords.schemaVersion = 3;
    keywords.snapshotsByVistrelID.insert("v9", {{"sea", "über"}});
    keywords.snapshotsByVistrelID.insert("v1", {{}});
    cache_.save(keywords, AdminCatalogCache::keywordCacheFile());
    const QVariantMap expectedKeywords{
        {"schemaVersion", qint64(3)},
        {"snapshotsByVistrelID",
         QVariantMap{{"v1", QVariantMap{{"keywords", QVariantList{}}}},
                     {"v9", QVariantMap{{"keywords", QVariantList{"sea", QStringLiteral("über")}}}}}}};
    EXPECT_EQ(PropertyList::readFile(cache_.directory() + "/keyword-cache.plist"), expectedKeywords);
    EXPECT_EQ(cache_.load(AdminCatalogCache::KeywordCache{}, AdminCatalogCache::keywordCacheFile()), keywords);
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
        {"binary, keywords not a list",
         BinaryPropertyListWriter::write(QVariantMap{
             {"schemaVersion", qint64(1)},
             {"snapshotsByVistrelID", QVariantMap{{"v1", QVariantMap{{"keywords", qint64(3)}}}}}})},
        {"binary, keywords holding a number",
         BinaryPropertyListWriter::write(QVariantMap{
             {"schemaVersion", qint64(1)},
             {"snapshotsByVistrelID",
              QVariantMap{{"v1", QVariantMap{{"keywords", QVariantList{"k", qint64(3)}}}}}}})},
        {"binary, cut short",
         BinaryPropertyListWriter::write(QVariantMap{{"schemaVersion", qint64(1)},
                                                     {"snapshotsByVistrelID", QVariantMap{}}})
             .chopped(3)},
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

TEST_F(AdminCatalogCacheTest, EachJobsLockIsExclusiveUntilReleasedAndLeavesTheOtherJobsFree)
{
    {
        const auto first = cache_.lockJob(AdminCatalogCache::Job::searchIndexRebuild);
        AdminCatalogCache other(cache_.directory(), clock_);
        try {
            other.lockJob(AdminCatalogCache::Job::searchIndexRebuild);
            ADD_FAILURE() << "a second search index rebuild took the lock";
        } catch (const SimpleError& error) {
            EXPECT_EQ(error.message(), "Another search index rebuild is running");
        }
        EXPECT_NO_THROW(other.lockJob(AdminCatalogCache::Job::keywordRebuild));
        EXPECT_NO_THROW(other.lockJob(AdminCatalogCache::Job::engagementAggregation));
    }
    EXPECT_NO_THROW(cache_.lockJob(AdminCatalogCache::Job::searchIndexRebuild));
}

TEST_F(AdminCatalogCacheTest, TheFolderAndItsFilesAreTheOwnersAlone)
{
    AdminCatalogCache::KeywordCache keywords;
    keywords.snapshotsByVistrelID.insert("v1", {{"sky"}});
    cache_.save(keywords, AdminCatalogCache::keywordCacheFile());
    cache_.saveBuildStateDate(AdminCatalogCache::BuildStateDate::lastKeywordsRebuildAt, clock_.now());
    const auto lock = cache_.lockJob(AdminCatalogCache::Job::keywordRebuild);

    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(cache_.directory()).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    for (const QString& name : QDir(cache_.directory()).entryList(QDir::Files)) {
        ASSERT_EQ(::stat(QFile::encodeName(cache_.directory() + "/" + name).constData(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0600u) << name.toStdString();
    }
}

TEST_F(AdminCatalogCacheTest, APlantedLinkIsNeitherReadNorWrittenThrough)
{
    const QString target =
        writeFile("elsewhere/build-state.plist",
                  PropertyList::toData(QVariantMap{{"schemaVersion", qint64(9)}}, PropertyList::Format::xml));
    QDir().mkpath(cache_.directory());
    const QString link = cache_.directory() + "/build-state.plist";
    ASSERT_TRUE(QFile::link(target, link));

    // Read: refused like any unreadable file, and the link (not its target) moved aside.
    EXPECT_EQ(cache_.load(AdminCatalogCache::BuildState{}, AdminCatalogCache::buildStateFile()).schemaVersion,
              1);
    ASSERT_EQ(printed_.size(), 1);
    EXPECT_TRUE(printed_[0].contains("symbolic link"));
    EXPECT_FALSE(QFileInfo(link).isSymLink());

    // Write: a link planted under the file name is refused, and its target stays as it was.
    const QByteArray before = contents(target);
    ASSERT_TRUE(QFile::link(target, link));
    EXPECT_THROW(cache_.save(AdminCatalogCache::BuildState{}, AdminCatalogCache::buildStateFile()),
                 SimpleError);
    EXPECT_EQ(contents(target), before);

    // A lock file planted as a link is not opened.
    ASSERT_TRUE(QFile::link(target, cache_.directory() + "/keyword-rebuild.lock"));
    EXPECT_THROW(cache_.lockJob(AdminCatalogCache::Job::keywordRebuild), SimpleError);

    // The folder itself as a link.
    AdminCatalogCache linked(path("linked-cache"), clock_);
    ASSERT_TRUE(QFile::link(path("elsewhere"), path("linked-cache")));
    EXPECT_THROW(linked.save(AdminCatalogCache::BuildState{}, AdminCatalogCache::buildStateFile()),
                 SimpleError);
    EXPECT_EQ(contents(target), before);
}

// Two processes, each moving its own date of the shared build state forward 200 times.
TEST_F(AdminCatalogCacheTest, TwoJobsMovingTheirOwnBuildStateDatesLoseNothing)
{
    constexpr int rounds = 200;
    const QDateTime origin(QDate(2026, 1, 1), QTime(0, 0), Qt::UTC);
    const auto runJob = [&](AdminCatalogCache::BuildStateDate field) {
        const pid_t child = ::fork();
        if (child != 0) {
            return child;
        }
        AdminCatalogCache cache(cache_.directory(), clock_);
        for (int round = 1; round <= rounds; ++round) {
            cache.saveBuildStateDate(field, origin.addSecs(round));
            const AdminCatalogCache::BuildState state =
                cache.load(AdminCatalogCache::BuildState{}, AdminCatalogCache::buildStateFile());
            const std::optional<QDateTime> own =
                field == AdminCatalogCache::BuildStateDate::lastSearchIndexRebuildAt
                    ? state.lastSearchIndexRebuildAt
                    : state.lastKeywordsRebuildAt;
            if (!own || *own < origin.addSecs(round)) {
                ::_exit(1);
            }
        }
        ::_exit(0);
    };
    const pid_t searchIndex = runJob(AdminCatalogCache::BuildStateDate::lastSearchIndexRebuildAt);
    const pid_t keywords = runJob(AdminCatalogCache::BuildStateDate::lastKeywordsRebuildAt);
    for (const pid_t child : {searchIndex, keywords}) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const AdminCatalogCache::BuildState state =
        cache_.load(AdminCatalogCache::BuildState{}, AdminCatalogCache::buildStateFile());
    EXPECT_EQ(state.lastSearchIndexRebuildAt, origin.addSecs(rounds));
    EXPECT_EQ(state.lastKeywordsRebuildAt, origin.addSecs(rounds));
    EXPECT_FALSE(state.lastUserProfileProcessedAt);
    EXPECT_TRUE(printed_.isEmpty());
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

TEST(BinaryPropertyListWriterTest, EqualStringsAreOneObjectHoweverTheyArrive)
{
    // Enough strings to grow the table several times; each value arrives shared, as a copy of its own and
    // one at a time, and every length up to a few words.
    QStringList texts;
    for (int i = 0; i < 3000; ++i) {
        texts << QStringLiteral("id-%1-").arg(i) + QString(i % 37, QLatin1Char('x'));
    }
    texts << QString() << QStringLiteral("ü");
    QStringList copies;
    for (const QString& text : std::as_const(texts)) {
        copies << QString(text.constData(), text.size());
    }
    BinaryPropertyListWriter writer;
    const std::vector<int> first = writer.strings(texts);
    const std::vector<int> again = writer.strings(copies);
    EXPECT_EQ(first, again);
    EXPECT_EQ(std::set<int>(first.begin(), first.end()).size(), size_t(texts.size()));
    for (qsizetype i = 0; i < texts.size(); i += 97) {
        EXPECT_EQ(writer.string(copies[i]), first[size_t(i)]) << texts[i].toStdString();
    }
    const QByteArray written = writer.finish(writer.array(again));
    EXPECT_EQ(PropertyList::fromData(written).toStringList(), texts);
}

namespace {

// The kinds the caches hold, read through the reader's objects.
QVariant readBack(const BinaryPropertyListReader::Node& node)
{
    if (node.isDictionary()) {
        QVariantMap map;
        node.forEachEntry([&](const QString& key, const BinaryPropertyListReader::Node& value) {
            map.insert(key, readBack(value));
        });
        return map;
    }
    if (node.isArray()) {
        QVariantList list;
        node.forEachElement([&](const BinaryPropertyListReader::Node& element) { list.append(readBack(element)); });
        return list;
    }
    if (node.isString()) {
        return node.string();
    }
    if (node.isInteger()) {
        return node.integer();
    }
    if (node.isDate()) {
        return node.date();
    }
    ADD_FAILURE() << "a kind the caches do not hold";
    return {};
}

} // namespace

TEST(BinaryPropertyListReaderTest, ReadsWhatTheGeneralReaderReads)
{
    const QVariantMap mixed{
        {"integers", QVariantList{qint64(0), qint64(-1), std::numeric_limits<qint64>::max(), qint64(300)}},
        {"date", QDateTime(QDate(2026, 3, 1), QTime(8, 0, 0, 589), Qt::UTC)},
        {"ascii", QStringLiteral("a string longer than fifteen characters")},
        {"unicode", QStringLiteral("Grüße, 世界 and a little more")},
        {"empty", QVariantList{}},
        {"nested", QVariantMap{{"again", QVariantMap{}}, {"list", QStringList{"x", "x", "y"}}}},
    };
    QVariantMap many;
    for (int i = 0; i < 300; ++i) {
        many.insert(QStringLiteral("profile-%1").arg(i), QVariantMap{{"libraryIds", QStringList{"v1", "v2"}}});
    }
    struct Case {
        const char* name;
        QByteArray data;
    };
    const Case cases[] = {
        {"our writer", BinaryPropertyListWriter::write(mixed)},
        {"the general writer", PropertyList::toData(mixed, PropertyList::Format::binary)},
        {"many shared strings", BinaryPropertyListWriter::write(many)},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        const BinaryPropertyListReader reader(one.data);
        EXPECT_EQ(readBack(reader.root()), PropertyList::fromData(one.data));
    }
    EXPECT_FALSE(BinaryPropertyListReader::isBinary(PropertyList::toData(mixed, PropertyList::Format::xml)));

    // A string written once is read once: every list that names it shares its characters.
    const BinaryPropertyListReader reader(cases[2].data);
    const auto first = [&](const char* profile) {
        return reader.root().value(profile)->value("libraryIds")->element(0).string();
    };
    EXPECT_EQ(first("profile-1").constData(), first("profile-299").constData());
    const auto ids = [&](const char* profile) {
        return reader.root().value(profile)->value("libraryIds")->strings();
    };
    EXPECT_EQ(ids("profile-1"), QStringList({"v1", "v2"}));
    EXPECT_EQ(ids("profile-2")->first().constData(), first("profile-1").constData());
    EXPECT_EQ(reader.root().value("profile-3")->strings(), std::nullopt);
    EXPECT_EQ(BinaryPropertyListReader(cases[0].data).root().value("integers")->strings(), std::nullopt);
}

TEST(BinaryPropertyListReaderTest, RefusesMalformedFiles)
{
    const QByteArray good = BinaryPropertyListWriter::write(QVariantMap{{"list", QStringList{"a", "b"}}});
    // The trailer's last eight bytes give the offset table; its first entry is the first object's offset.
    const qsizetype table = qsizetype(qFromBigEndian<quint64>(good.constData() + good.size() - 8));
    QByteArray offsetPastTable = good;
    offsetPastTable[table] = char(0xFF);
    QByteArray nul = BinaryPropertyListWriter::write(QVariantList{QStringLiteral("abc")});
    nul[nul.indexOf("abc") + 1] = '\0';
    QByteArray wideCount = BinaryPropertyListWriter::write(QVariantList{QStringLiteral("abc")});
    wideCount[wideCount.indexOf("abc") - 1] = char(0x5E); // 14 characters in a file that holds 3
    struct Case {
        const char* name;
        QByteArray data;
    };
    const Case cases[] = {
        {"cut short", good.left(good.size() - 1)},
        {"header only", QByteArray("bplist00")},
        {"an offset past the table", offsetPastTable},
        {"a NUL in a string", nul},
        {"a string longer than the file", wideCount},
        {"not binary", QByteArray("<plist/>")},
    };
    for (const Case& one : cases) {
        SCOPED_TRACE(one.name);
        EXPECT_THROW(readBack(BinaryPropertyListReader(one.data).root()), PropertyListError);
    }
}
