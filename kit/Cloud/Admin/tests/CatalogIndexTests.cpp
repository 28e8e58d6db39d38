/*
 * Tests the search index, which holds a count and tokens for each keyword, and the jobs that
 * rebuild keywords, tags and category identifiers on vistrels. The index tests run a rebuild and
 * compare the stored index with a count made directly from the vistrels, across full, incremental,
 * failed and repeated runs. The choice between a full and an incremental run rests on state kept
 * between runs in the local cache: the date of the last rebuild and a snapshot of the keywords
 * counted for each vistrel. The keyword tests check the same kind of date, the chunking of writes
 * and the handling of old category references.
 */
#include "CatalogAdminTest.h"
#include "SearchIndexRecord.h"

#include <gtest/gtest.h>

namespace {

// 300 vistrels over about 150 keywords, so that full index writes take two batches.
class SearchIndexTest : public CatalogAdminTest {
protected:
    void SetUp() override
    {
        CatalogAdminTest::SetUp();
        QList<CloudRecord> records;
        for (int i = 0; i < 300; ++i) {
            // Padded to three digits, v-000 to v-299; the other helpers build the same names to
            // find these records.
            VistrelRecord record(QStringLiteral("v-%1").arg(i, 3, 10, QLatin1Char('0')));
            QStringList keywords{QStringLiteral("k%1").arg(i % 150), "shared"};
            if (i % 4 == 0) {
                keywords.append("anime girl");
            }
            if (i % 9 == 0) {
                keywords.append("shared"); // listed twice counts twice
            }
            record.setKeywords(keywords);
            records.append(record.record());
        }
        container_->embedded().modify(records, {}, CloudSavePolicy::allKeys, true);
    }

    // keyword → count, straight from the stored vistrels.
    QHash<QString, qint64> bruteForceCounts()
    {
        QHash<QString, qint64> counts;
        for (const QString& name : rows("Vistrel").keys()) {
            for (const QString& keyword : VistrelRecord(stored(name)).keywords()) {
                // Counts listings, not vistrels: a keyword listed twice on one record adds two. A
                // keyword not seen before starts at zero.
                ++counts[keyword];
            }
        }
        return counts;
    }

    // The index as stored; fails the test when a keyword has two records or a count is not positive.
    QHash<QString, qint64> indexCounts()
    {
        QHash<QString, qint64> counts;
        for (const QString& name : rows("SearchIndex").keys()) {
            const SearchIndexRecord record(stored(name));
            EXPECT_FALSE(counts.contains(record.keyword())) << record.keyword().toStdString();
            EXPECT_GT(record.count(), 0) << record.keyword().toStdString();
            counts.insert(record.keyword(), record.count());
        }
        return counts;
    }

    void editKeywords(int first, int count, const QStringList& keywords)
    {
        for (int i = first; i < first + count; ++i) {
            VistrelRecord record(stored(QStringLiteral("v-%1").arg(i, 3, 10, QLatin1Char('0'))));
            // The record is loaded first so that its other fields survive. Each one also gets a
            // keyword of its own, such as edited-7, so every edit adds new index entries as well
            // as changing shared counts.
            record.setKeywords(keywords + QStringList{QStringLiteral("edited-%1").arg(i)});
            container_->embedded().save(record.record());
        }
    }

    AdminCatalogCache::BuildState buildState() const
    {
        // Read from the file on each call, so it shows what the service has saved so far and not
        // what it holds in memory.
        return cache_.load(AdminCatalogCache::BuildState{}, AdminCatalogCache::buildStateFile());
    }
};

// One long script, in which each rebuild starts from the index, snapshots and date the previous
// one left. The order of the steps therefore matters: the incremental run needs the first full
// run, and the last full run needs the failure before it.
TEST_F(SearchIndexTest, EveryStepOfAScriptLeavesTheIndexEqualToACountOfTheRecords)
{
    awaitTask(service_->rebuildSearchIndex());
    EXPECT_EQ(indexCounts(), bruteForceCounts());
    // All 300 vistrels list it once, and the 34 whose number divides by nine (0, 9, up to 297)
    // list it again: 300 + 34 = 334. The 152 keywords below are k0 to k149, "shared" and "anime
    // girl".
    EXPECT_EQ(indexCounts().value("shared"), 334);
    EXPECT_TRUE(loggedInOrder(
        {"Rebuilding full search index...", "Rebuilt search index from all vistrels (152 keywords)."}));
    EXPECT_EQ(loggedCount("Local search index cache is missing; running full search index rebuild."), 0);
    ASSERT_TRUE(buildState().lastSearchIndexRebuildAt);
    const QStringList tokens = [&] {
        // Index records are not named after their keyword, so the one for "anime girl" is found by
        // reading them all. If none exists, the empty list fails the comparison below.
        for (const QString& name : rows("SearchIndex").keys()) {
            const SearchIndexRecord record(stored(name));
            if (record.keyword() == "anime girl") {
                return record.tokens();
            }
        }
        return QStringList();
    }();
    EXPECT_EQ(tokens, QStringList({"anime", "girl"}));

    // 30 edited, 5 deleted: an incremental pass.
    editKeywords(0, 30, {"cozy", "nature"});
    for (int i = 290; i < 295; ++i) {
        // A deleted vistrel can no longer be read, so the keywords to subtract for it have to come
        // from the snapshot of the previous run.
        container_->embedded().deleteRecord(CloudRecordID{QStringLiteral("v-%1").arg(i)});
    }
    // Cleared so that the full rebuild's lines from the first run do not count against the zero
    // expected below.
    logged_.clear();
    awaitTask(service_->rebuildSearchIndex());
    EXPECT_TRUE(loggedInOrder({"Rebuilding search index for vistrels modified since ",
                               "Incrementally rebuilt search index from "}));
    EXPECT_EQ(loggedCount("Rebuilding full search index..."), 0);
    EXPECT_EQ(indexCounts(), bruteForceCounts());
    const auto snapshots =
        cache_.load(AdminCatalogCache::KeywordCache{}, AdminCatalogCache::keywordCacheFile())
            .snapshotsByVistrelID;
    // The snapshots must follow the index. One left for v-290 would let a later run subtract its
    // keywords a second time.
    EXPECT_FALSE(snapshots.contains("v-290"));
    // The snapshot is in alphabetical order, whereas the record lists cozy, nature, edited-0.
    EXPECT_EQ(snapshots.value("v-000").keywords, QStringList({"cozy", "edited-0", "nature"}));

    // Every write batch after the first fails: both the incremental pass and its fallback stop part-way.
    editKeywords(30, 150, {"snow"});
    int modifies = 0;
    container_->faults().setBeforeCall([&modifies](const QString& call) {
        // The counter runs on across both passes, so once the incremental pass has failed on its
        // second write, the fallback's first write fails too.
        if (call == "modify" && ++modifies > 1) {
            throw CloudError(CloudError::Code::networkFailure);
        }
    });
    EXPECT_THROW(awaitTask(service_->rebuildSearchIndex()), CloudKitError);
    EXPECT_TRUE(
        loggedInOrder({"Incremental search index rebuild failed; falling back to full rebuild. Error: "}));
    // The date set by the earlier runs is gone. With the index half written, adding deltas to it
    // would build on wrong counts, so the next run must not be incremental.
    EXPECT_FALSE(buildState().lastSearchIndexRebuildAt);

    // The next run is full and puts everything right.
    container_->faults().setBeforeCall({});
    logged_.clear();
    awaitTask(service_->rebuildSearchIndex());
    EXPECT_EQ(loggedCount("Rebuilding full search index..."), 1);
    EXPECT_EQ(indexCounts(), bruteForceCounts());
    EXPECT_TRUE(buildState().lastSearchIndexRebuildAt);
}

// A full pass sets counts from the records it has read, so one missing record would make its
// keywords too low. The run must fail before it writes, leaving both the index and the saved state
// alone.
TEST_F(SearchIndexTest, AFullPassWithARecordThatFailsToArriveWritesNothing)
{
    awaitTask(service_->rebuildSearchIndex());
    const QMap<QString, QString> before = rows("SearchIndex");
    const AdminCatalogCache::BuildState state = buildState();
    // An empty snapshot cache leaves nothing to compute deltas from, which makes the next run a
    // full one although a date is stored.
    cache_.save(AdminCatalogCache::KeywordCache{}, AdminCatalogCache::keywordCacheFile());
    // These edits give the run something to change (new, edited-0 to edited-2), so an unchanged
    // index shows that writing was held back and not merely unneeded.
    editKeywords(0, 3, {"new"});
    container_->faults().failRecord(CloudRecordID{"v-100"},
                                    CloudError(CloudError::Code::serverRejectedRequest));
    try {
        awaitTask(service_->rebuildSearchIndex());
        // Reached only when nothing is thrown. It records the failure and lets the checks after
        // the block run.
        ADD_FAILURE() << "the rebuild succeeded";
    } catch (const CloudKitError& error) {
        EXPECT_TRUE(error.localizedDescription().contains(
            "1 vistrel records could not be read; search index left unchanged"));
    }
    EXPECT_EQ(rows("SearchIndex"), before);
    // The old date stays too, so the edits above still count as changes for a later run.
    EXPECT_EQ(buildState(), state);
    EXPECT_TRUE(std::any_of(printed_.cbegin(), printed_.cend(),
                            [](const QString& line) { return line.startsWith("Error fetching record: "); }));
}

// A held lock must lead to an error straight away, not to waiting, since the holder here is the
// test itself and would not let go.
TEST_F(SearchIndexTest, ASecondRunWhileOneHoldsTheLockFailsAtOnce)
{
    // The lock lasts as long as this object, so it needs a name; a discarded temporary would
    // release it at once.
    const auto held = cache_.lockJob(AdminCatalogCache::Job::searchIndexRebuild);
    try {
        awaitTask(service_->rebuildSearchIndex());
        ADD_FAILURE() << "a second rebuild ran";
    } catch (const CloudKitError& error) {
        EXPECT_TRUE(error.localizedDescription().contains("Another search index rebuild is running"));
    }
    EXPECT_TRUE(rows("SearchIndex").isEmpty());
    // The loading flag has to be reset on the error path as well.
    EXPECT_FALSE(service_->isLoading());
}

TEST_F(SearchIndexTest, DeltasAndDuplicateRecords)
{
    // Three records for one keyword and one for a keyword that is about to drop to zero.
    // Named so that the database returns them in this order.
    int order = 0;
    for (const auto& [keyword, count] :
         QList<std::pair<QString, qint64>>{{"cozy", 4}, {"cozy", 9}, {"cozy", 1}, {"gone", 1}}) {
        SearchIndexRecord record(QStringLiteral("index-%1").arg(++order));
        record.setKeyword(keyword);
        record.setCount(count);
        container_->embedded().save(record.record());
    }
    // Works out what to save and what to delete from keyword deltas. cozy: 4 − 1 = 3 on index-1,
    // with index-2 and index-3 deleted. gone: 1 − 1 = 0, so index-4 is deleted instead of being
    // saved with zero. snow has no record and gets a new one with count 1.
    const CatalogAdminService::SearchIndexChanges changes =
        awaitTask(service_->searchIndexChangesApplyingDeltas({{"cozy", -1}, {"gone", -1}, {"snow", 1}}));
    QHash<QString, std::pair<qint64, QStringList>> saved;
    for (const CloudRecord& record : changes.recordsToSave) {
        const SearchIndexRecord index(record);
        saved.insert(index.keyword(), {index.count(), index.tokens()});
    }
    EXPECT_EQ(saved.size(), 2);
    EXPECT_EQ(saved.value("snow"), std::make_pair(qint64(1), QStringList{"snow"}));
    EXPECT_EQ(saved.value("cozy").first, 3);        // the first record returned, less one
    EXPECT_EQ(changes.recordIDsToDelete.size(), 3); // two further cozy records and gone

    // No deltas means no keyword to look up and so nothing to save.
    EXPECT_TRUE(awaitTask(service_->searchIndexChangesApplyingDeltas({})).recordsToSave.isEmpty());

    // One keyword's count: the first record changes, a missing keyword gets one, empty tokens kept.
    awaitTask(service_->setSearchIndexCount("a  b", 7));
    bool found = false;
    for (const QString& name : rows("SearchIndex").keys()) {
        const SearchIndexRecord record(stored(name));
        if (record.keyword() == "a  b") {
            found = true;
            EXPECT_EQ(record.count(), 7);
            EXPECT_EQ(record.tokens(), QStringList({"a", "", "b"}));
            // The name of a record created by the service is in upper case.
            EXPECT_EQ(name, name.toUpper());
        }
    }
    // Without this flag the test would pass if no record for the keyword had been written, as the
    // checks inside the loop would not run.
    EXPECT_TRUE(found);
}

// Starts with an empty database, so the few index records below are the whole index.
class SearchIndexDeltaTest : public CatalogAdminTest {};

TEST_F(SearchIndexDeltaTest, EachRecordAddsOnlyTheKeywordsItChangedAndChangesThatCancelStillMendDuplicates)
{
    int order = 0;
    for (const auto& [keyword, count] :
         QList<std::pair<QString, qint64>>{{"cozy", 2}, {"cozy", 5}, {"nature", 1}}) {
        SearchIndexRecord record(QStringLiteral("index-%1").arg(++order));
        record.setKeyword(keyword);
        record.setCount(count);
        container_->embedded().save(record.record());
    }
    // The count alone cannot show whether a record was rewritten with the same value; the change
    // tag can.
    const std::optional<QString> natureTag = stored("index-3").recordChangeTag();
    store({{.name = "a", .keywords = {"nature", "snow"}}, {.name = "b", .keywords = {"cozy"}}});
    AdminCatalogCache::KeywordCache counted;
    // These snapshots stand for what an earlier run counted: a had cozy and nature, b had nothing.
    // The run compares them with the keywords stored now.
    counted.snapshotsByVistrelID.insert("a", {{"cozy", "nature"}});
    counted.snapshotsByVistrelID.insert("b", {});

    // a: cozy −1, snow +1, nothing for nature; b: cozy +1, so cozy's changes cancel out.
    awaitTask(service_->rebuildSearchIndexIncrementally(QDateTime::fromSecsSinceEpoch(0), counted));
    QHash<QString, QList<std::pair<QString, qint64>>> index;
    for (const QString& name : rows("SearchIndex").keys()) {
        const SearchIndexRecord record(stored(name));
        // Keeps names and duplicates, unlike indexCounts(), because the test is about which of two
        // cozy records survives.
        index[record.keyword()].append({name, record.count()});
    }
    using Entry = QList<std::pair<QString, qint64>>;
    // The deltas sum to zero, −1 + 1, yet cozy still has to be looked up. If zero sums were
    // dropped first, index-2 would stay as a second record for the keyword.
    EXPECT_EQ(index.value("cozy"), Entry({{"index-1", 2}})); // saved as it was, its duplicate deleted
    EXPECT_EQ(index.value("nature"), Entry({{"index-3", 1}}));
    EXPECT_EQ(stored("index-3").recordChangeTag(), natureTag); // not written at all
    ASSERT_EQ(index.value("snow").size(), 1);
    EXPECT_EQ(index.value("snow").first().second, 1);
    EXPECT_EQ(index.size(), 3);
}

// These tests store their own small sets of vistrels, so the counts in the log can be worked out
// from the test body.
class KeywordRebuildTest : public CatalogAdminTest {};

TEST_F(KeywordRebuildTest, AFullRunThenAnIncrementalOneThatWritesNothing)
{
    CategoryRecord anime(QStringLiteral("category-anime"));
    anime.setIdentifier("anime");
    container_->embedded().save(anime.record());
    for (int i = 0; i < 20; ++i) {
        VistrelRecord record(QStringLiteral("w-%1").arg(i));
        record.setTitle(QStringLiteral("Sunset Drive %1").arg(i));
        record.setTags({"Anime", "girl", "City"});
        if (i % 2 == 0) {
            // Even-numbered vistrels have an empty identifier and only the older reference to the
            // category record; odd ones have no category at all.
            record.setCategoryIdentifier(QString());
            record.setValue<CloudReference>(CloudReference{anime.recordID()}, "category");
        }
        container_->embedded().save(record.record());
    }
    VistrelRecord untagged(QStringLiteral("untagged"));
    untagged.setTitle(QStringLiteral("No tags"));
    container_->embedded().save(untagged.record());

    awaitTask(service_->rebuildKeywords());
    EXPECT_TRUE(
        loggedInOrder({"Rebuilding tags and keywords.", "Rebuilding tags and keywords for all vistrels...",
                       "Rebuilt tags and keywords for 20 of 21 fetched vistrels."}));
    const VistrelRecord first(stored("w-0"));
    // The expected category "anime" can only come from following the reference, since the
    // identifier on w-0 is empty.
    EXPECT_EQ(first.tags(),
              ModerationService::normalizeTags({"Anime", "girl", "City"}, QStringLiteral("anime")));
    EXPECT_EQ(first.keywords(),
              ModerationService::extractKeywords("Sunset Drive 0", first.tags(), QStringLiteral("anime")));
    EXPECT_TRUE(cache_.load(AdminCatalogCache::BuildState{}, AdminCatalogCache::buildStateFile())
                    .lastKeywordsRebuildAt);

    const QMap<QString, QString> before = rows("Vistrel");
    logged_.clear();
    awaitTask(service_->rebuildKeywords());
    // The number fetched is left open; what matters is that none was rewritten. This needs
    // normalizing to be stable: tags that are already normalized must come out unchanged, or each
    // run would write again.
    EXPECT_TRUE(loggedInOrder({"Rebuilding tags and keywords for vistrels modified since ",
                               "Rebuilt tags and keywords for 0 of "}));
    EXPECT_EQ(rows("Vistrel"), before);
}

// Unlike a full index rebuild, this job goes on past a record it cannot read, because each
// vistrel's keywords depend on that vistrel alone. The stored date then carries the duty to come
// back for it.
TEST_F(KeywordRebuildTest, ARecordThatFailsToArriveKeepsTheDateSoTheNextRunReadsItAgain)
{
    for (const char* name : {"f-0", "f-1", "f-2"}) {
        VistrelRecord record(name);
        record.setTitle(QStringLiteral("Quiet Lake"));
        record.setTags({"Lake", "  Calm  "});
        record.setCategoryIdentifier(QStringLiteral("nature"));
        container_->embedded().save(record.record());
    }
    const auto buildState = [this] {
        return cache_.load(AdminCatalogCache::BuildState{}, AdminCatalogCache::buildStateFile());
    };
    const auto keyworded = [this](const QString& name) {
        return !VistrelRecord(stored(name)).keywords().isEmpty();
    };

    container_->faults().failRecord(CloudRecordID{"f-1"},
                                    CloudError(CloudError::Code::serverRejectedRequest));
    awaitTask(service_->rebuildKeywords());
    EXPECT_TRUE(keyworded("f-0"));
    EXPECT_FALSE(keyworded("f-1"));
    EXPECT_TRUE(keyworded("f-2"));
    // Moving the date past the record would leave it unkeyworded until it changes again.
    EXPECT_FALSE(buildState().lastKeywordsRebuildAt);

    container_->faults().clearRecordFailures();
    // With no date stored, this run reads all the vistrels again, f-1 included.
    awaitTask(service_->rebuildKeywords());
    EXPECT_TRUE(keyworded("f-1"));
    const std::optional<QDateTime> date = buildState().lastKeywordsRebuildAt;
    ASSERT_TRUE(date);

    // Once a date is stored, an incremental run that misses a record keeps that date.
    VistrelRecord changed(stored("f-2"));
    changed.setTags({"Lake", "Storm"});
    container_->embedded().save(changed.record());
    // f-2 has changed since the stored date and now fails to arrive. Keeping the date exactly as
    // it was leaves the change inside the range the next run reads.
    container_->faults().failRecord(CloudRecordID{"f-2"},
                                    CloudError(CloudError::Code::serverRejectedRequest));
    awaitTask(service_->rebuildKeywords());
    EXPECT_EQ(buildState().lastKeywordsRebuildAt, date);
}

TEST_F(KeywordRebuildTest, ChangedKeysGoOutInChunksOfOneHundred)
{
    QList<CloudRecord> records;
    for (int i = 0; i < 250; ++i) {
        VistrelRecord record(QStringLiteral("c-%1").arg(i));
        record.setTitle("t");
        records.append(record.record());
    }
    // Forgets the calls made during set-up, so that only the writes of the save below are counted.
    container_->faults().clearOperations();
    awaitTask(service_->saveRecordsWithChangedKeys(records));
    QList<int> sizes;
    for (const FaultInjectingCloudDatabase::Operation& operation : container_->faults().operations()) {
        if (operation.name == "modify") {
            sizes.append(operation.recordCount);
        }
    }
    // 250 = 100 + 100 + 50: the last chunk takes the remainder and is not padded or merged.
    EXPECT_EQ(sizes, QList<int>({100, 100, 50}));

    container_->faults().clearOperations();
    awaitTask(service_->saveRecordsWithChangedKeys({}));
    // An empty list must not even send an empty write.
    EXPECT_TRUE(container_->faults().operations().isEmpty());
}

TEST_F(KeywordRebuildTest, MigrationFillsMissingIdentifiersFromTheLegacyReference)
{
    CategoryRecord nature(QStringLiteral("category-nature"));
    nature.setIdentifier("nature");
    CategoryRecord bare(QStringLiteral("category-bare"));
    container_->embedded().save(nature.record());
    container_->embedded().save(bare.record());
    // Stores a vistrel with an optional old-style reference and an optional identifier. A missing
    // identifier and an empty one are different cases here.
    const auto legacy = [&](const QString& name, const std::optional<QString>& category,
                            const std::optional<QString>& identifier) {
        VistrelRecord record(name);
        record.setTitle(name);
        record.setCategoryIdentifier(identifier);
        if (category) {
            record.setValue<CloudReference>(CloudReference{CloudRecordID{*category}}, "category");
        }
        container_->embedded().save(record.record());
    };
    legacy("m-nature", "category-nature", std::nullopt);
    legacy("m-bare", "category-bare", std::nullopt);
    legacy("m-empty", "category-nature", QString());
    legacy("m-none", std::nullopt, std::nullopt);

    awaitTask(service_->migrateCategoryIdentifiers());
    EXPECT_EQ(VistrelRecord(stored("m-nature")).categoryIdentifier(), "nature");
    // The category it refers to has no identifier, so an empty one is written. It is no longer
    // missing, and the vistrel counts as one of the two migrated.
    EXPECT_EQ(VistrelRecord(stored("m-bare")).categoryIdentifier(), "");
    // An empty identifier is a value and is left alone; had it been treated as missing, the
    // reference would have turned it into "nature".
    EXPECT_EQ(VistrelRecord(stored("m-empty")).categoryIdentifier(), "");
    // With no reference there is nothing to copy, so the field stays unset and a warning names the
    // vistrel.
    EXPECT_FALSE(VistrelRecord(stored("m-none")).categoryIdentifier());
    EXPECT_TRUE(loggedInOrder({"Migrating categories....", "Warning: Vistrel m-none (from ",
                               "Migrating categories on 2 vistrels...", "Done migrating categories"}));
}

// Record names are shared by all types, so a table's delete has to check the type of the stored
// record before removing it.
TEST_F(KeywordRebuildTest, TablesRefuseToDeleteAnotherKindOfRecord)
{
    CategoryRecord category(QStringLiteral("category-x"));
    category.setIdentifier("x");
    awaitTask(service_->saveCategories({category}));
    ASSERT_EQ(awaitTask(service_->fetchCategories()).size(), 1);
    try {
        awaitTask(service_->deleteResolution(CloudRecordID{"category-x"}));
        ADD_FAILURE() << "deleted a category as a resolution";
    } catch (const CloudKitError& error) {
        EXPECT_TRUE(
            error.localizedDescription().contains("Record 'category-x' is a Category, not a Resolution"));
    }
    EXPECT_FALSE(service_->isLoading());
    // The same name is accepted by the table it belongs to, which shows that the refusal above
    // left the record in place.
    awaitTask(service_->deleteCategory(CloudRecordID{"category-x"}));
    EXPECT_TRUE(awaitTask(service_->fetchCategories()).isEmpty());
    EXPECT_TRUE(service_->categories().isEmpty()); // the preloaded list is not refreshed
}

} // namespace
