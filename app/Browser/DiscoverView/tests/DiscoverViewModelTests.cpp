#include "AppLogger.h"
#include "Catalog.h"
#include "CatalogPage.h"
#include "CloudRecordArchive.h"
#include "DiscoverViewModel.h"
#include "ManagedObjectContext.h"
#include "ServicesTest.h"
#include "ShelfSection.h"
#include "StandardOutput.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace {

QByteArray archive(const QString& id, const QStringList& tags = {})
{
    VistrelRecord record(id);
    record.setTags(tags);
    return CloudRecordArchive::archive(record.record());
}

QList<VistrelCatalogItem> cards(const QString& prefix, int count, bool withRecords = true)
{
    QList<VistrelCatalogItem> list;
    for (int index = 0; index < count; ++index) {
        const QString id = prefix + QString::number(index);
        list.append(VistrelCatalogItem(id, id, QStringLiteral("t-") + id, 1, std::nullopt,
                                       withRecords ? std::optional<QByteArray>(archive(id)) : std::nullopt));
    }
    return list;
}

class DiscoverViewModelTest : public ServicesTest {
protected:
    DiscoverViewModelTest()
    {
        StandardOutput::setSink([this](const QString& line) { printed_.append(line); });
        AppLogger::setSink([this](const AppLogger::Entry& entry) { logged_.append(entry.line); });
        environment_.context = &dataStore().context();
        environment_.showDetail = [this](const QString& route) { opened_.append("detail " + route); };
        environment_.openDetail = [this](const VistrelRecord& record) {
            opened_.append("vistrel " + record.recordID().recordName);
        };
        environment_.openDetailSequence = [this](const QList<VistrelRecord>& records,
                                                 const QString& selected) {
            opened_.append(QStringLiteral("sequence %1 of %2").arg(selected).arg(records.size()));
        };
        environment_.openSearch = [this](const QString& text) { opened_.append("search " + text); };
        environment_.fetchRecord = [](const QString& name) -> QCoro::Task<VistrelRecord> {
            throw SimpleErrorStandIn(QStringLiteral("no record ") + name);
            co_return VistrelRecord(name);
        };
    }
    ~DiscoverViewModelTest() override
    {
        StandardOutput::setSink({});
        AppLogger::setSink({});
    }

    struct SimpleErrorStandIn : std::runtime_error {
        explicit SimpleErrorStandIn(const QString& text) : std::runtime_error(text.toStdString()) {}
    };

    // One catalog page with the given shelves (identifier, cards, raw items data when not null).
    void saveCatalog(const QList<std::tuple<QString, QList<VistrelCatalogItem>, QByteArray>>& shelves)
    {
        ManagedObjectContext& context = dataStore().context();
        for (Catalog* old : context.fetch<Catalog>(Catalog::fetchRequest())) {
            context.deleteObject(old);
        }
        auto* catalog = context.insert<Catalog>();
        catalog->setRecordID(QStringLiteral("main_discover_v2"));
        auto* page = context.insert<CatalogPage>();
        page->setTitle(QStringLiteral("Home"));
        QList<CatalogSection*> sections;
        for (const auto& [identifier, items, raw] : shelves) {
            auto* shelf = context.insert<ShelfSection>();
            shelf->setIdentifier(identifier);
            shelf->setRecordID(QStringLiteral("rec-") + identifier);
            shelf->setTitle(QStringLiteral("Shelf ") + identifier);
            shelf->setDetailRoute(identifier == QStringLiteral("noroute") ? std::optional<QString>(QString())
                                  : identifier == QStringLiteral("absent")
                                      ? std::nullopt
                                      : std::optional<QString>(QStringLiteral("browse/") + identifier));
            if (raw.isNull()) {
                shelf->setVistrelCatalogItems(items);
            } else {
                shelf->setItems(raw);
            }
            sections.append(shelf);
        }
        page->setSections(sections);
        catalog->setPages({page});
        context.save();
    }
    // Until every delivery has come, the hero's decoded records included.
    void settle()
    {
        for (int turn = 0; turn < 5; ++turn) {
            QCoreApplication::processEvents();
            QThreadPool::globalInstance()->waitForDone();
        }
        for (int turn = 0; turn < 5; ++turn) {
            QCoreApplication::processEvents();
        }
    }

    DiscoverViewModel::Environment environment_;
    QStringList printed_;
    QStringList logged_;
    QStringList opened_;
};

} // namespace

TEST_F(DiscoverViewModelTest, TheSyncedCatalogBecomesTheHeroAndTheShelves)
{
    saveCatalog({{QStringLiteral("calm"), cards("c", 12), {}},
                 {QStringLiteral("discover_trending"), cards("t", 25), {}}});
    DiscoverViewModel model(environment_);
    QSignalSpy rebuilds(&model, &DiscoverViewModel::sectionsChanged);
    model.loadIfNeeded();
    model.loadIfNeeded();
    EXPECT_TRUE(model.isLoading());
    settle();
    EXPECT_FALSE(model.isLoading());
    ASSERT_EQ(model.heroItems().size(), 10);
    EXPECT_EQ(model.heroEyebrowTitle(), QStringLiteral("Shelf discover_trending"));
    ASSERT_EQ(model.sections().size(), 2);
    EXPECT_EQ(model.sections()[0].items.size(), 15);
    // One fetch at creation and one for the page, never a third: the first one's page is superseded while
    // its hero decodes, so the page is published once.
    EXPECT_EQ(rebuilds.count(), 1);
    // Records are decoded when asked for: the hero's, then a tapped shelf's.
    EXPECT_EQ(model.decodedRecordCount(), 10);
    model.openCard(model.sections()[0].id, QStringLiteral("t12"));
    EXPECT_EQ(model.decodedRecordCount(), 25);

    // A catalog change in the store rebuilds.
    saveCatalog({{QStringLiteral("discover_trending"), cards("n", 21), {}}});
    settle();
    ASSERT_EQ(model.sections().size(), 1);
    EXPECT_EQ(model.sections()[0].items.first().vistrelId, QStringLiteral("n10"));
    // Records of cards no longer shown are dropped.
    EXPECT_EQ(model.decodedRecordCount(), 10);
}

// The hero's records are decoded off the main thread: the page waits for them and then shows its shelves
// with its hero, once its records have come from the worker, which is held busy here; the main thread
// decodes none of them.
TEST_F(DiscoverViewModelTest, TheHerosRecordsAreDecodedOffTheMainThreadWhileThePageWaits)
{
    saveCatalog({{QStringLiteral("discover_trending"), cards("t", 25), {}}});
    QThreadPool& pool = *QThreadPool::globalInstance();
    const int threads = pool.maxThreadCount();
    pool.setMaxThreadCount(1);
    QSemaphore busy;
    pool.start([&busy] { busy.acquire(); });

    DiscoverViewModel model(environment_);
    QSignalSpy heroes(&model, &DiscoverViewModel::heroItemsChanged);
    for (int turn = 0; turn < 10; ++turn) {
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(model.sections().isEmpty());
    EXPECT_TRUE(model.heroItems().isEmpty());
    EXPECT_EQ(model.decodedRecordCount(), 0);
    EXPECT_EQ(heroes.count(), 0);
    // Still loading: the empty state does not show while the page waits.
    EXPECT_TRUE(model.isLoading());
    EXPECT_FALSE(model.showsEmptyState());

    busy.release();
    settle();
    pool.setMaxThreadCount(threads);
    ASSERT_EQ(model.heroItems().size(), 10);
    EXPECT_EQ(model.sections().size(), 1);
    EXPECT_FALSE(model.isLoading());
    EXPECT_EQ(model.decodedRecordCount(), 10);
    EXPECT_EQ(heroes.count(), 1);
    // Records already decoded show at once on the next rebuild.
    model.startRefresh();
    for (int turn = 0; turn < 5 && heroes.count() < 2; ++turn) {
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(heroes.count(), 2);
    EXPECT_EQ(model.heroItems().size(), 10);
}

TEST_F(DiscoverViewModelTest, UndecodableCardsAndShelvesLeaveTheRestShownAndAreReportedOnce)
{
    QList<VistrelCatalogItem> items = cards("c", 22);
    items[3].recordData = QByteArray("not an archive");
    saveCatalog({{QStringLiteral("good"), items, {}}, {QStringLiteral("broken"), {}, QByteArray("[{]")}});
    environment_.blockedTags = [] { return QSet<QString>{QStringLiteral("anime girl")}; };
    DiscoverViewModel model(environment_);
    settle();
    ASSERT_EQ(model.sections().size(), 1);
    EXPECT_EQ(model.sections()[0].items.size(), 12);
    const int reports = int(printed_.size());
    const QStringList decodingErrors = logged_.filter(QStringLiteral("Error decoding vistrelCatalogItems"));
    EXPECT_EQ(printed_.filter(QStringLiteral("Failed to unarchive")).size(), 1);
    EXPECT_EQ(decodingErrors.size(), 1);
    model.startRefresh();
    settle();
    EXPECT_EQ(printed_.size(), reports);
    EXPECT_EQ(logged_.filter(QStringLiteral("Error decoding vistrelCatalogItems")), decodingErrors);
    EXPECT_EQ(model.sections()[0].items.size(), 12);
}

TEST_F(DiscoverViewModelTest, TapsOpenADetailASequenceOrTheLegacyFallback)
{
    QList<VistrelCatalogItem> items = cards("c", 22);
    items[20].recordData.reset();
    items[21].recordData.reset();
    saveCatalog({{QStringLiteral("good"), items, {}}});
    DiscoverViewModel model(environment_);
    settle();
    const VistrelSection& shelf = model.sections().first();
    model.openCard(shelf.id, QStringLiteral("c12"));
    model.openDetail(shelf.items.first(), std::nullopt);
    model.openDetail(shelf.items.first(), QList<VistrelCatalogItem>{shelf.items.first(), items[20]});
    model.openCard(shelf.id, QStringLiteral("c20"));
    model.openCard(QStringLiteral("gone"), QStringLiteral("c12"));
    settle();
    EXPECT_EQ(opened_, (QStringList{"sequence c12 of 10", "vistrel c10", "vistrel c10", "search c20"}));
    EXPECT_EQ(printed_.filter(QStringLiteral("Failed to fetch vistrel record for legacy data: no record c20"))
                  .size(),
              1);
}

// A stored route, even an empty one, gives the shelf its "Show All"; only a route opens anything.
TEST_F(DiscoverViewModelTest, ShowAllGoesThroughTheShellOnlyWithARoute)
{
    saveCatalog({{QStringLiteral("good"), cards("g", 22), {}},
                 {QStringLiteral("noroute"), cards("n", 10), {}},
                 {QStringLiteral("absent"), cards("a", 10), {}}});
    DiscoverViewModel model(environment_);
    settle();
    ASSERT_EQ(model.sections().size(), 3);
    const QVariantList shown = model.property("sections").toList();
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown[0].toMap().value(QStringLiteral("detailRoute")), QVariant(QStringLiteral("browse/good")));
    EXPECT_EQ(shown[1].toMap().value(QStringLiteral("detailRoute")), QVariant(QString()));
    EXPECT_FALSE(shown[2].toMap().contains(QStringLiteral("detailRoute")));
    for (const VistrelSection& section : model.sections()) {
        model.showAll(section);
    }
    EXPECT_EQ(opened_, QStringList{"detail browse/good"});
    EXPECT_EQ(printed_.filter(QStringLiteral("No detail route found for section: Shelf noroute")).size(), 1);
    EXPECT_EQ(printed_.filter(QStringLiteral("No detail route found for section: Shelf absent")).size(), 1);
}

TEST_F(DiscoverViewModelTest, NoCatalogClearsEverything)
{
    DiscoverViewModel model(environment_);
    // Not before the first load, nor while it runs.
    EXPECT_FALSE(model.showsEmptyState());
    model.loadIfNeeded();
    EXPECT_FALSE(model.showsEmptyState());
    settle();
    EXPECT_FALSE(model.isLoading());
    EXPECT_TRUE(model.sections().isEmpty());
    EXPECT_TRUE(model.heroItems().isEmpty());
    EXPECT_FALSE(model.heroEyebrowTitle());
    EXPECT_TRUE(model.showsEmptyState());
    // A catalog that arrives later ends it.
    QSignalSpy changes(&model, &DiscoverViewModel::showsEmptyStateChanged);
    saveCatalog({{QStringLiteral("discover_trending"), cards("t", 12), {}}});
    settle();
    EXPECT_FALSE(model.showsEmptyState());
    EXPECT_GE(changes.count(), 1);
}
