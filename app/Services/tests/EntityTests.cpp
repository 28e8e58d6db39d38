#include "AppLogger.h"
#include "Catalog.h"
#include "CatalogPage.h"
#include "CatalogPageRecord.h"
#include "CatalogRecord.h"
#include "ServicesTest.h"
#include "ShelfSection.h"
#include "ShelfSectionRecord.h"
#include "Vistrel.h"
#include "VistrelRecord.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

class EntityTest : public ServicesTest {
protected:
    ManagedObjectContext& context() { return dataStore().context(); }
};

const QRegularExpression
    upperUuid(QStringLiteral("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$"));

TEST_F(EntityTest, aVistrelGetsAnIdentifierAndItsInsertionTime)
{
    const QDateTime before = QDateTime::currentDateTimeUtc().addMSecs(-1);
    Vistrel* vistrel = context().insert<Vistrel>();
    ASSERT_TRUE(vistrel->identifier().has_value());
    EXPECT_TRUE(upperUuid.match(*vistrel->identifier()).hasMatch());
    EXPECT_GE(*vistrel->insertedAt(), before);
    EXPECT_EQ(vistrel->id(), *vistrel->identifier());

    // An empty identifier counts as missing: validation gives it one before saving.
    vistrel->setIdentifier(QString());
    context().save();
    EXPECT_TRUE(upperUuid.match(*vistrel->identifier()).hasMatch());
}

TEST_F(EntityTest, fillingFromARecordSetsEveryAttribute)
{
    CloudRecord record(VistrelRecord::recordType(), CloudRecordID{QStringLiteral("rec-1")});
    VistrelRecord typed(record);
    typed.setAppVersion(QStringLiteral("3"));
    typed.setVersion(4);
    typed.setChecksum(QStringLiteral("abc"));
    typed.setTitle(QStringLiteral("Waves"));
    typed.setSubmission(CloudReference{CloudRecordID{QStringLiteral("sub-9")}});
    Vistrel* vistrel = context().insert<Vistrel>();
    vistrel->setTitle(QStringLiteral("old"));
    vistrel->setKeywords(QStringLiteral("kept"));
    vistrel->fill(typed);
    EXPECT_EQ(vistrel->identifier(), QStringLiteral("rec-1"));
    EXPECT_EQ(vistrel->recordID(), QStringLiteral("rec-1"));
    EXPECT_EQ(vistrel->appVersion(), QStringLiteral("3"));
    EXPECT_EQ(vistrel->version(), 4);
    EXPECT_EQ(vistrel->title(), QStringLiteral("Waves"));
    EXPECT_EQ(vistrel->tags(), QString()) << "no tags is the empty text";
    EXPECT_EQ(vistrel->submissionID(), QStringLiteral("sub-9"));
    EXPECT_FALSE(vistrel->linkURL().has_value());
    EXPECT_EQ(vistrel->keywords(), QStringLiteral("kept"));
}

TEST_F(EntityTest, shelfItemsDecodeOnceAndAnEmptyListIsAbsent)
{
    ShelfSection* section = context().insert<ShelfSection>();
    EXPECT_FALSE(section->vistrelCatalogItems().has_value());

    const QList<VistrelCatalogItem> items{
        VistrelCatalogItem(QStringLiteral("v1"), QStringLiteral("One"), QStringLiteral("t1"), 2,
                           QStringLiteral("p1")),
        VistrelCatalogItem(QStringLiteral("v2"), QStringLiteral("Two"), QStringLiteral("t2"), 1)};
    section->setVistrelCatalogItems(items);
    context().save();
    section->resetDecodedItems();
    EXPECT_EQ(section->vistrelCatalogItems(), items);
    const QByteArray json = *section->items();
    EXPECT_TRUE(json.contains("\"vistrelId\":\"v1\"") && json.contains("\"previewId\":\"p1\""));
    EXPECT_FALSE(json.contains("recordData"));

    section->setVistrelCatalogItems(QList<VistrelCatalogItem>{});
    EXPECT_FALSE(section->items().has_value());
    EXPECT_FALSE(section->vistrelCatalogItems().has_value());
}

TEST_F(EntityTest, aShelfKeepsTheItemsThatDecodeAndLogsEachThatDoesNot)
{
    QStringList logged;
    AppLogger::setSink([&logged](const AppLogger::Entry& entry) { logged.append(entry.line); });
    const struct SinkReset {
        ~SinkReset() { AppLogger::setSink({}); }
    } sinkReset;
    const QByteArray one = R"({"vistrelId": "v1", "title": "One", "thumbnailId": "t1", "version": 1})";
    const QByteArray two = R"({"vistrelId": "v2", "title": "Two", "thumbnailId": "t2", "version": 2})";
    const struct {
        const char* what;
        QByteArray items;
        std::optional<QStringList> kept;
        QStringList failures; // what each logged line holds
    } cases[] = {
        {"good items", "[" + one + "," + two + "]", QStringList{"v1", "v2"}, {}},
        {"a bad item between good ones",
         "[" + one + R"(, {"vistrelId": 7}, )" + two + "]",
         QStringList{"v1", "v2"},
         {"[1]"}},
        {"an item without a title",
         R"([{"vistrelId": "v3", "thumbnailId": "t3", "version": 1}, )" + one + "]",
         QStringList{"v1"},
         {"[0]"}},
        {"only bad items", R"([1, "two"])", QStringList{}, {R"(codingPath: "[0]")", R"(codingPath: "[1]")"}},
        {"invalid JSON", R"([{"vistrelId": 1)", std::nullopt, {"dataCorrupted("}},
        {"not an array", one, std::nullopt, {"Expected an array of catalog items."}},
    };
    ShelfSection* section = context().insert<ShelfSection>();
    section->setIdentifier(QStringLiteral("shelf-x"));
    testing::internal::CaptureStdout();
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        logged.clear();
        section->setItems(test.items);
        section->resetDecodedItems();
        for (int attempt = 0; attempt < 2; ++attempt) {
            const std::optional<QList<VistrelCatalogItem>> items = section->vistrelCatalogItems();
            EXPECT_EQ(items.has_value(), test.kept.has_value());
            if (items && test.kept) {
                QStringList ids;
                for (const VistrelCatalogItem& item : *items) {
                    ids.append(item.vistrelId);
                }
                EXPECT_EQ(ids, *test.kept);
            }
        }
        // Once each, and no second attempt until the cache is dropped.
        EXPECT_EQ(logged.size(), test.failures.size()) << logged.join('\n').toStdString();
        for (qsizetype i = 0; i < std::min(logged.size(), test.failures.size()); ++i) {
            EXPECT_TRUE(logged[i].contains("Error decoding vistrelCatalogItems for ShelfSection shelf-x: "))
                << logged[i].toStdString();
            EXPECT_TRUE(logged[i].contains(test.failures[i])) << logged[i].toStdString();
        }
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << "standard output is the tools' answer";
}

TEST_F(EntityTest, catalogBuildersCopyTheirRecords)
{
    CatalogPageRecord pageRecord(
        CloudRecord(CatalogPageRecord::recordType(), CloudRecordID{QStringLiteral("page-1")}));
    pageRecord.setTitle(QStringLiteral("Featured"));
    CatalogPage* page = CatalogPage::make(pageRecord, context());
    EXPECT_EQ(page->recordID(), QStringLiteral("page-1"));
    EXPECT_FALSE(page->matchingInterests().has_value()) << "no interests is absent, not empty";
    pageRecord.setMatchingInterests({QStringLiteral("nature"), QStringLiteral("space")});
    EXPECT_EQ(CatalogPage::make(pageRecord, context())->matchingInterests(), QStringLiteral("nature,space"));
    CatalogRecord catalogRecord(
        CloudRecord(CatalogRecord::recordType(), CloudRecordID{QStringLiteral("main_discover_v2")}));
    Catalog* catalog = Catalog::make(catalogRecord, context());
    catalog->setPages({page});
    EXPECT_EQ(page->catalog(), catalog);
    EXPECT_FALSE(catalog->modificationDate().has_value()) << "a record never saved has no date";
}

} // namespace
