#include "BundledDefaultVistrelSeeder.h"
#include "CatalogTest.h"
#include "FileChecksum.h"
#include "ShelfSectionRecord.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

class VistrelCatalogCommandTest : public CatalogTest {
public:
    struct Result {
        int status = -1;
        QJsonObject json;
        QString errors;
    };

    Result run(QStringList arguments, const QString& data = {})
    {
        arguments.prepend(data.isEmpty() ? root() : data);
        arguments.prepend(QStringLiteral("--data"));
        QProcess process;
        process.start(QStringLiteral(VISTREL_CATALOG_COMMAND), arguments);
        EXPECT_TRUE(process.waitForFinished(60000));
        return {process.exitCode(), QJsonDocument::fromJson(process.readAllStandardOutput()).object(),
                QString::fromUtf8(process.readAllStandardError())};
    }
};

TEST_F(VistrelCatalogCommandTest, syncsShowsSeedsAndPrepares)
{
    saveCatalog({{QStringLiteral("page-a"), {QStringLiteral("s1"), QStringLiteral("s2")}},
                 {QStringLiteral("page-b"), {QStringLiteral("s3")}}});
    const Result synced = run({QStringLiteral("sync")});
    ASSERT_EQ(synced.status, 0) << synced.errors.toStdString();
    EXPECT_EQ(synced.json.value("catalog").toString(), QStringLiteral("main_discover_v2"));
    EXPECT_EQ(synced.json.value("pageCount").toInt(), 2);
    EXPECT_EQ(synced.json.value("sectionCount").toInt(), 3);
    EXPECT_EQ(run({QStringLiteral("show")}).json, synced.json);
    EXPECT_EQ(run({QStringLiteral("sync"), QStringLiteral("--force")}).json.value("pageCount").toInt(), 2);

    const Result seeded = run({QStringLiteral("seed-default")});
    ASSERT_EQ(seeded.status, 0) << seeded.errors.toStdString();
    EXPECT_TRUE(seeded.json.value("seeded").toBool());
    const Result prepared = run({QStringLiteral("prepare"), bundledDefaultVistrelID});
    ASSERT_EQ(prepared.status, 0) << prepared.errors.toStdString();
    const QString copy = prepared.json.value("prepared").toString();
    EXPECT_TRUE(
        copy.endsWith(QStringLiteral("/Library/.cache/") + bundledDefaultVistrelID + QStringLiteral(".mov")));
    EXPECT_EQ(FileChecksum::sha256(copy).value_or(QString()).size(), 64);

    const Result wrong = run({QStringLiteral("prepare")});
    EXPECT_EQ(wrong.status, 1);
    EXPECT_TRUE(wrong.errors.contains(QStringLiteral("usage: vistrel-catalog")))
        << wrong.errors.toStdString();
    EXPECT_EQ(run({QStringLiteral("prepare"), QStringLiteral("../etc")}).status, 1);
}

TEST_F(VistrelCatalogCommandTest, aDataFolderThatIsNotThereIsNamedPlainly)
{
    const QString missing = root() + QStringLiteral("/missing");
    for (const QString& form : {QStringLiteral("show"), QStringLiteral("sync")}) {
        const Result result = run({form}, missing);
        EXPECT_EQ(result.status, 1) << form.toStdString();
        EXPECT_TRUE(result.errors.contains(
            QStringLiteral("vistrel-catalog: The data folder %1 does not exist or is not a folder.\n")
                .arg(missing)))
            << result.errors.toStdString();
        EXPECT_FALSE(result.errors.contains(QStringLiteral("sqliteCode")));
        EXPECT_TRUE(result.json.isEmpty());
    }
    EXPECT_FALSE(QFileInfo::exists(missing));
}

TEST_F(VistrelCatalogCommandTest, syncsTheSeededDemoWithEveryShelfFilled)
{
    QProcess seed;
    seed.start(QStringLiteral(VISTREL_CLOUD_COMMAND),
               {QStringLiteral("--db"), path(QStringLiteral("cloud")), QStringLiteral("seed-demo")});
    ASSERT_TRUE(seed.waitForFinished(60000));
    ASSERT_EQ(seed.exitCode(), 0) << seed.readAllStandardError().toStdString();

    const Result synced = run({QStringLiteral("sync")});
    ASSERT_EQ(synced.status, 0) << synced.errors.toStdString();
    EXPECT_EQ(synced.json.value("pageCount").toInt(), 3);
    EXPECT_EQ(synced.json.value("sectionCount").toInt(), 9);
    const Result shown = run({QStringLiteral("show")});
    ASSERT_EQ(shown.status, 0) << shown.errors.toStdString();
    int items = 0;
    for (const QJsonValue& page : shown.json.value("pages").toArray()) {
        for (const QJsonValue& section : page.toObject().value("sections").toArray()) {
            EXPECT_GT(section.toObject().value("items").toInt(), 0);
            items += section.toObject().value("items").toInt();
        }
    }
    EXPECT_EQ(items, 36);
}

TEST_F(VistrelCatalogCommandTest, aBadShelfItemIsLeftOutAndTheAnswerStaysJson)
{
    saveCatalog({{QStringLiteral("page-a"), {QStringLiteral("s1")}}}, {QStringLiteral("s1")});
    ShelfSectionRecord shelf(QStringLiteral("s1"));
    shelf.setIdentifier(QStringLiteral("s1"));
    shelf.setTitle(QStringLiteral("Shelf s1"));
    shelf.setStyle(QStringLiteral("regular"));
    shelf.setItems(QByteArray(R"([{"vistrelId": "v1", "title": "One", "thumbnailId": "t1", "version": 1},
                                 {"vistrelId": "v2", "title": 2, "thumbnailId": "t2", "version": 1}])"));
    save({shelf.record()});
    ASSERT_EQ(run({QStringLiteral("sync")}).status, 0);

    const Result shown = run({QStringLiteral("show")});
    ASSERT_EQ(shown.status, 0) << shown.errors.toStdString();
    const QJsonArray pages = shown.json.value("pages").toArray();
    ASSERT_EQ(pages.size(), 1) << "standard output holds the JSON alone";
    EXPECT_EQ(pages[0].toObject().value("sections").toArray()[0].toObject().value("items").toInt(), 1);
}

} // namespace
