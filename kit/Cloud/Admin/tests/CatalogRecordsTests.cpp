#include "CatalogAdminTest.h"

#include <gtest/gtest.h>

namespace {

class CatalogRecordsTest : public CatalogAdminTest {
protected:
    using CatalogAdminTest::names;
    void storeCatalog(const QString& name, const QStringList& pages)
    {
        CatalogRecord catalog(name);
        catalog.setIdentifier(name);
        catalog.setPages(references(pages));
        container_->embedded().save(catalog.record());
    }
    void storePage(const QString& name, const QStringList& sections)
    {
        CatalogPageRecord page(name);
        page.setIdentifier(name);
        page.setSections(references(sections));
        container_->embedded().save(page.record());
    }
    void storeSection(const QString& name)
    {
        ShelfSectionRecord section(name);
        section.setIdentifier(name);
        container_->embedded().save(section.record());
    }
    static QStringList names(const QList<CatalogPageRecord>& pages)
    {
        QStringList result;
        for (const CatalogPageRecord& page : pages) {
            result.append(page.recordID().recordName);
        }
        return result;
    }
};

TEST_F(CatalogRecordsTest, TheStoredCatalogIsWalkedOneLevelAtATime)
{
    EXPECT_TRUE(awaitTask(service_->fetchCatalogs()).isEmpty());
    storeCatalog("main", {"p1", "p2", "p1"});
    storePage("p1", {"s1", "s2"});
    storePage("p2", {});
    storeSection("s1");
    storeSection("s2");

    const QList<CatalogRecord> catalogs = awaitTask(service_->fetchCatalogs());
    ASSERT_EQ(catalogs.size(), 1);
    EXPECT_EQ(names(awaitTask(service_->fetchPages(catalogs[0]))), QStringList({"p1", "p2", "p1"}));
    const QList<ShelfSectionRecord> sections =
        awaitTask(service_->fetchSections(CatalogPageRecord(stored("p1"))));
    ASSERT_EQ(sections.size(), 2);
    EXPECT_EQ(sections[1].identifier(), "s2");
    container_->faults().clearOperations();
    EXPECT_TRUE(awaitTask(service_->fetchSections(CatalogPageRecord(stored("p2")))).isEmpty());
    EXPECT_EQ(container_->faults().operations().size(), 1) << "an empty list is still asked for";

    // A listed page that is gone fails the walk, as any record the answer brings as an error.
    storeCatalog("broken", {"p1", "gone"});
    EXPECT_THROW(awaitTask(service_->fetchPages(CatalogRecord(stored("broken")))), CloudKitError);

    // A page read as a catalog: its pages read as empty, its identifier is the page's.
    const CatalogRecord odd = awaitTask(service_->fetchCatalog(CloudRecordID{"p1"}));
    EXPECT_TRUE(odd.pages().isEmpty());
    EXPECT_EQ(odd.identifier(), "p1");
    EXPECT_THROW(awaitTask(service_->fetchCatalogPage(CloudRecordID{"nowhere"})), CloudKitError);

    // One listed section that cannot be delivered fails the whole call.
    container_->faults().failRecord(CloudRecordID{"s2"}, CloudError(CloudError::Code::serverRejectedRequest));
    EXPECT_THROW(awaitTask(service_->fetchSections(CatalogPageRecord(stored("p1")))), CloudKitError);
    container_->faults().failRecord(CloudRecordID{"p2"}, CloudError(CloudError::Code::serverRejectedRequest));
    EXPECT_THROW(awaitTask(service_->fetchCatalogPages()), CloudKitError);
}

TEST_F(CatalogRecordsTest, OnlyTheFirstQueryPageIsRead)
{
    QList<CloudRecord> pages;
    for (int i = 0; i < CloudDatabase::maximumResults + 5; ++i) {
        pages.append(CatalogPageRecord(QStringLiteral("page-%1").arg(i, 4, 10, QLatin1Char('0'))).record());
    }
    container_->embedded().modify(pages, {}, CloudSavePolicy::allKeys, true);
    EXPECT_EQ(awaitTask(service_->fetchCatalogPages()).size(), CloudDatabase::maximumResults);
}

TEST_F(CatalogRecordsTest, WithoutAnAccountNothingIsSentAndLoadingEndsFalse)
{
    signOut();
    container_->faults().clearOperations();
    EXPECT_THROW(awaitTask(service_->fetchCatalogs()), CloudKitError);
    EXPECT_THROW(awaitTask(service_->saveRecord(CatalogRecord("x"))), CloudKitError);
    try {
        awaitTask(service_->saveModel(CatalogRecord("x")));
        ADD_FAILURE() << "saved without an account";
    } catch (const CloudKitError& error) {
        EXPECT_EQ(error.errorCase(), CloudKitError::Case::accountNotAvailable);
    }
    EXPECT_THROW(awaitTask(service_->fetchCategories()), CloudKitError);
    EXPECT_THROW(awaitTask(service_->rebuildSearchIndex()), CloudKitError);
    EXPECT_FALSE(service_->isLoading());
    EXPECT_TRUE(container_->faults().operations().isEmpty());
}

TEST_F(CatalogRecordsTest, FetchAllSkipsAFailedRecordAndAnEmptySaveStillSendsOneOperation)
{
    store({{.name = "a"}, {.name = "b"}, {.name = "c"}});
    container_->faults().failRecord(CloudRecordID{"b"}, CloudError(CloudError::Code::serverRejectedRequest));
    EXPECT_EQ(names(awaitTask(service_->fetchAll<VistrelRecord>())), QStringList({"a", "c"}));
    EXPECT_EQ(std::count_if(printed_.cbegin(), printed_.cend(),
                            [](const QString& line) { return line.startsWith("Error fetching record: "); }),
              1);
    EXPECT_TRUE(awaitTask(service_->fetchAll<SearchIndexRecord>()).isEmpty());

    container_->faults().clearOperations();
    awaitTask(service_->saveRecordsAtomically({}));
    ASSERT_EQ(container_->faults().operations().size(), 1);
    EXPECT_EQ(container_->faults().operations()[0].name, "modify");
    EXPECT_TRUE(loggedInOrder({"Saving 0 records..."}));
}

TEST_F(CatalogRecordsTest, PagingHandsOverEveryRecordAndCountsTheOnesThatFail)
{
    QList<CloudRecord> records;
    for (int i = 0; i < 250; ++i) {
        records.append(vistrel({.name = QStringLiteral("p-%1").arg(i, 3, 10, QLatin1Char('0'))}).record());
    }
    container_->embedded().modify(records, {}, CloudSavePolicy::allKeys, true);
    container_->faults().failRecord(CloudRecordID{"p-010"},
                                    CloudError(CloudError::Code::serverRejectedRequest));
    container_->faults().clearOperations();
    QStringList handed;
    const qsizetype failed = awaitTask(service_->processAllRecords(
        "Vistrel", CloudPredicate::alwaysTrue(), QStringList{"title"}, RecordBatch::defaultBatchSize,
        [&handed](const CloudRecord& record) { handed.append(record.recordID().recordName); }));
    EXPECT_EQ(failed, 1);
    EXPECT_EQ(handed.size(), 249);
    EXPECT_EQ(container_->faults().operations().size(), 3); // pages of 100, 100 and 50

    container_->faults().clearOperations();
    const qsizetype none = awaitTask(service_->processAllRecords(
        "Vistrel", CloudPredicate::equal("title", CloudValue(QStringLiteral("no such title"))), std::nullopt,
        RecordBatch::defaultBatchSize, [](const CloudRecord&) { ADD_FAILURE() << "a record matched"; }));
    EXPECT_EQ(none, 0);
    EXPECT_EQ(container_->faults().operations().size(), 1);

    // Strictly after the date: a record modified exactly then is not returned.
    const QDateTime at = *stored("p-100").modificationDate();
    const CatalogAdminService::FetchedRecords after =
        awaitTask(service_->fetchVistrelRecords(at, std::nullopt));
    for (const CloudRecord& record : after.records) {
        EXPECT_GT(*record.modificationDate(), at);
    }
    EXPECT_EQ(awaitTask(service_->fetchVistrelRecords(std::nullopt, QStringList{})).records.size(), 249);
}

TEST_F(CatalogRecordsTest, APreloadFailureWithARetryIntervalLogsItsWholeSeconds)
{
    container_->faults().failQueryPage(1, CloudError(CloudError::Code::requestRateLimited, "slow down", 2.7));
    logged_.clear();
    CatalogAdminService service(manager_, cache_, clock_);
    while (!service.isPreloadFinished()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    }
    EXPECT_TRUE(service.categories().isEmpty());
    EXPECT_TRUE(loggedInOrder({"Failed to preload catalog categories. CloudKit requested retry after 2s: "}));
}

} // namespace
