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

    // Invalid JSON: nothing, and no second attempt until the cache is dropped.
    testing::internal::CaptureStdout();
    section->setIdentifier(QStringLiteral("shelf-x"));
    section->setItems(QByteArray("[{\"vistrelId\": 1"));
    section->resetDecodedItems();
    EXPECT_FALSE(section->vistrelCatalogItems().has_value());
    EXPECT_FALSE(section->vistrelCatalogItems().has_value());
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(QString::fromStdString(printed).count(
                  QStringLiteral("Error decoding vistrelCatalogItems for ShelfSection shelf-x: ")),
              1)
        << printed;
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
