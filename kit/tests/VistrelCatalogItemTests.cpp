#include "CloudRecordArchive.h"
#include "DecodingError.h"
#include "PropertyList.h"
#include "ShelfSectionRecord.h"
#include "VistrelCatalogItem.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

VistrelRecord sampleVistrel()
{
    VistrelRecord vistrel(QStringLiteral("V-1"));
    vistrel.setTitle(QStringLiteral("Neon Rain"));
    vistrel.setThumbnail(CloudReference{CloudRecordID{QStringLiteral("T-1")}});
    vistrel.setPreview(CloudReference{CloudRecordID{QStringLiteral("P-1")}});
    vistrel.setWidth(3840);
    vistrel.setHeight(2160);
    vistrel.setTags({QStringLiteral("city"), QStringLiteral("rain")});
    vistrel.setVersion(3);
    return vistrel;
}

ShelfSectionRecord sectionWithItems(const QByteArray& items)
{
    ShelfSectionRecord section(QStringLiteral("featured"));
    section.setItems(items);
    return section;
}

QByteArray encoded(const QList<VistrelCatalogItem>& items)
{
    QJsonArray array;
    for (const VistrelCatalogItem& item : items) {
        array.append(item.toJson());
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

} // namespace

TEST(VistrelCatalogItem, RoundTripsThroughJsonWithAndWithoutTheOptionalFields)
{
    const QByteArray archive = CloudRecordArchive::archive(sampleVistrel().record());
    const QList<VistrelCatalogItem> items{
        VistrelCatalogItem("V-1", "Neon Rain", "T-1", 3, QStringLiteral("P-1"), archive),
        VistrelCatalogItem("V-2", "Dunes", "T-2", 1),
    };
    const QList<VistrelCatalogItem> back = sectionWithItems(encoded(items)).catalogItems();
    EXPECT_EQ(back, items);

    const QJsonObject full = items[0].toJson();
    EXPECT_EQ(full.keys(),
              (QStringList{"previewId", "recordData", "thumbnailId", "title", "version", "vistrelId"}));
    EXPECT_EQ(full.value("recordData").toString(), QString::fromLatin1(archive.toBase64()));
    EXPECT_TRUE(full.value("version").isDouble());
    EXPECT_EQ(items[1].toJson().keys(), (QStringList{"thumbnailId", "title", "version", "vistrelId"}));
}

TEST(VistrelCatalogItem, TheArchiveGivesBackTheWholeVistrelRecord)
{
    const VistrelRecord original = sampleVistrel();
    const VistrelCatalogItem item("V-1", "Neon Rain", "T-1", 3, QStringLiteral("P-1"),
                                  CloudRecordArchive::archive(original.record()));
    const std::optional<VistrelRecord> first = item.vistrelRecord();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->recordID(), original.recordID());
    EXPECT_EQ(first->record().recordType(), "Vistrel");
    EXPECT_EQ(first->title(), "Neon Rain");
    EXPECT_EQ(first->thumbnail(), original.thumbnail());
    EXPECT_EQ(first->tags(), original.tags());
    EXPECT_EQ(first->resolutionLabel(), "4K");

    // Each call makes a new record; changing it leaves the item alone.
    VistrelRecord changed = *first;
    changed.setTitle(QStringLiteral("Changed"));
    EXPECT_EQ(item.vistrelRecord()->title(), "Neon Rain");
    EXPECT_FALSE(*item.vistrelRecord() == *first);
}

TEST(VistrelCatalogItem, MadeFromARecordItCarriesItsFieldsAndTheWholeRecord)
{
    const VistrelCatalogItem item(sampleVistrel());
    EXPECT_EQ(item, VistrelCatalogItem("V-1", "Neon Rain", "T-1", 3, QStringLiteral("P-1"),
                                       CloudRecordArchive::archive(sampleVistrel().record())));
    EXPECT_EQ(item.vistrelRecord()->width(), 3840);

    // Without title, thumbnail, preview or version: an empty title and thumbnail, no preview, version 1.
    const VistrelCatalogItem bare{VistrelRecord(QStringLiteral("V-2"))};
    EXPECT_EQ(bare.vistrelId, "V-2");
    EXPECT_EQ(bare.title, "");
    EXPECT_EQ(bare.thumbnailId, "");
    EXPECT_EQ(bare.previewId, std::nullopt);
    EXPECT_EQ(bare.version, 1);
    ASSERT_TRUE(bare.recordData);
    EXPECT_EQ(bare.vistrelRecord()->recordID().recordName, "V-2");
}

TEST(VistrelCatalogItem, AnUnreadableArchivePrintsWhyAndGivesNothing)
{
    const QVariantMap otherRoot{
        {"archiver", "CloudRecordArchive"}, {"version", 1}, {"root", QVariantMap{{"class", "NSString"}}}};
    const std::pair<std::optional<QByteArray>, std::string> cases[] = {
        {std::nullopt, ""},
        {QByteArray("not an archive"),
         "Failed to unarchive vistrel record: The data is not a record archive"},
        {PropertyList::toData(otherRoot, PropertyList::Format::binary),
         "Failed to unarchive CKRecord from data\n"},
    };
    for (const auto& [data, printed] : cases) {
        const VistrelCatalogItem item("V", "T", "Th", 1, std::nullopt, data);
        testing::internal::CaptureStdout();
        EXPECT_FALSE(item.vistrelRecord());
        const std::string output = testing::internal::GetCapturedStdout();
        EXPECT_EQ(output.substr(0, printed.size()), printed);
        EXPECT_EQ(output.empty(), printed.empty());
    }
}

TEST(VistrelCatalogItem, ItemsOfOneVistrelWithOtherArchivesDiffer)
{
    const VistrelCatalogItem a("V", "T", "Th", 1, std::nullopt, QByteArray("a"));
    const VistrelCatalogItem b("V", "T", "Th", 1, std::nullopt, QByteArray("b"));
    const VistrelCatalogItem none("V", "T", "Th", 1);
    EXPECT_NE(a, b);
    EXPECT_NE(a, none);
    EXPECT_EQ(a.id(), b.id());
    EXPECT_EQ(a, VistrelCatalogItem("V", "T", "Th", 1, std::nullopt, QByteArray("a")));
    EXPECT_EQ(qHash(a), qHash(VistrelCatalogItem("V", "T", "Th", 1, std::nullopt, QByteArray("a"))));
    // An empty preview id is present, and differs from none.
    EXPECT_NE(none, VistrelCatalogItem("V", "T", "Th", 1, QString()));
}

TEST(VistrelCatalogItem, ANullPreviewIsAbsentAndLeftOutWhenEncodedAgain)
{
    const QByteArray json =
        R"([{"vistrelId":"V","thumbnailId":"T","title":"x","version":2,"previewId":null,"recordData":null}])";
    const QList<VistrelCatalogItem> items = sectionWithItems(json).catalogItems();
    ASSERT_EQ(items.size(), 1);
    EXPECT_FALSE(items[0].previewId);
    EXPECT_FALSE(items[0].recordData);
    EXPECT_EQ(items[0].version, 2);
    EXPECT_FALSE(items[0].toJson().contains("previewId"));
}

TEST(ShelfSectionRecord, ItemsThatAreMissingOrNotBytesAreNoItems)
{
    ShelfSectionRecord section;
    EXPECT_TRUE(section.catalogItems().isEmpty());
    CloudRecord record = section.record();
    record.setValue(QStringLiteral("items"), QStringLiteral("[]"));
    EXPECT_TRUE(section.catalogItems().isEmpty());
    EXPECT_TRUE(section.vistrels().isEmpty());
    EXPECT_FALSE(section.detailRoute());
}

TEST(ShelfSectionRecord, ItemsThatDoNotDecodeThrow)
{
    const QByteArray cases[] = {
        "not json",
        R"({"vistrelId":"V"})",
        R"([{"vistrelId":"V","title":"x","version":1}])",
        R"([{"vistrelId":"V","thumbnailId":"T","title":"x"}])",
        R"([{"vistrelId":"V","thumbnailId":"T","title":"x","version":"1"}])",
        R"([{"vistrelId":"V","thumbnailId":"T","title":"x","version":1.5}])",
        R"([{"vistrelId":"V","thumbnailId":"T","title":null,"version":1}])",
        R"([{"vistrelId":"V","thumbnailId":"T","title":"x","version":1,"previewId":7}])",
        R"([{"vistrelId":"V","thumbnailId":"T","title":"x","version":1,"recordData":"*not base64*"}])",
        R"([17])",
    };
    for (const QByteArray& json : cases) {
        EXPECT_THROW(sectionWithItems(json).catalogItems(), DecodingError) << json.toStdString();
    }
}
