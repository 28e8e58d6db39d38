#include "Appearance.h"
#include "ApplicationPalette.h"
#include "BrowsePageModel.h"
#include "CatalogTest.h"
#include "EventWait.h"
#include "QuickItemSearch.h"
#include "ScreenshotRegions.h"
#include "ScriptedBrowseEnvironment.h"
#include "VistrelThumbnailStore.h"

#include <QDir>
#include <QPainter>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <atomic>
#include <gtest/gtest.h>
#include <thread>

Q_IMPORT_QML_PLUGIN(Vistrel_UIPlugin)
Q_IMPORT_QML_PLUGIN(Vistrel_ViewsPlugin)

namespace {

const QString screenshots = QStringLiteral(VISTREL_SCREENSHOTS_DIR);

// Thumbnails in six colours, one per key by its hash, as files in a folder.
class ColouredThumbnails : public ThumbnailFileSource {
public:
    explicit ColouredThumbnails(const QString& folder)
    {
        const QList<QColor> colours{"#d9412f", "#2f9e44", "#2b5fd9", "#e8a317", "#8e44ad", "#17a2b8"};
        for (qsizetype i = 0; i < colours.size(); ++i) {
            QImage tile(320, 200, QImage::Format_RGB32);
            tile.fill(colours[i]);
            files_.append(QDir(folder).filePath(QStringLiteral("tile-%1.png").arg(i)));
            tile.save(files_.last());
        }
    }

    std::optional<QString> localCachedFileURL(const QString& key) const override
    {
        return files_[qsizetype(qHash(key) % size_t(files_.size()))];
    }
    QCoro::Task<std::optional<QString>> fetchCatalogThumbnail(const QString&) override
    {
        co_return std::nullopt;
    }

private:
    QStringList files_;
};

// The Browse page at 1600 × 1000 over the test's cloud, driven by real input events.
// The page over a catalog manager (the card menus reach the shared one) on the embedded cloud.
class BrowseViewWindowTest : public CatalogTest {
protected:
    // What Qt printed while the page was made.
    static QStringList& messages()
    {
        static QStringList printed;
        return printed;
    }

    void SetUp() override
    {
        manager();
        builder_->setMedia(CloudFixtureBuilder::generateMedia(
            path(QStringLiteral("media")), QStringLiteral(VISTREL_FIXTURES_DIR "/solid-red.mp4")));
        VistrelThumbnailStore::shared().setFileSource(&thumbnails_);
    }

    ~BrowseViewWindowTest() override
    {
        // The page owns its model: its loads end before the page goes, not after.
        releaseQueries();
        processEventsUntil([this] {
            return !pageModel_ || !pageModel_->browseDataSource() ||
                   !pageModel_->browseDataSource()->hasRunningLoads();
        });
        view_.reset();
        VistrelThumbnailStore::shared().setFileSource(nullptr);
    }

    // `count` vistrels "v-000"…, the newest last; every fifth has the keyword "neon".
    void seed(int count)
    {
        for (int i = 0; i < count; ++i) {
            CloudFixtureBuilder::Vistrel spec;
            spec.name = QStringLiteral("v-%1").arg(i, 3, 10, QLatin1Char('0'));
            spec.title = QStringLiteral("Vistrel %1").arg(i);
            spec.withOptionalMedia = false;
            spec.category = i % 3 == 0 ? QStringLiteral("sci-fi") : QStringLiteral("landscape");
            spec.keywords = {i % 5 == 0 ? QStringLiteral("neon") : QStringLiteral("forest")};
            builder_->addVistrel(spec);
        }
    }

    // Queries wait in the database's thread until released.
    void holdQueries()
    {
        held_ = true;
        container_->faults().setBeforeCall([this](const QString& name) {
            while (name == QLatin1String("query") && held_) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    void releaseQueries() { held_ = false; }

    // The page as the route with these arguments opens it, over the filters stored.
    void open(const BrowseEnvironment::Arguments& arguments = {}, const BrowseFilters& stored = {})
    {
        view_ = std::make_unique<QQuickView>();
        view_->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
        VistrelThumbnailStore::shared().installImageProvider(*view_->engine());
        view_->setResizeMode(QQuickView::SizeRootObjectToView);
        view_->resize(1600, 1000);
        view_->setInitialProperties(
            {{QStringLiteral("environment"),
              QVariant::fromValue(static_cast<BrowseEnvironment*>(&environment_))},
             {QStringLiteral("pageProperties"),
              BrowsePageModel::properties(BrowsePageModel::setup(arguments, [&] { return stored; }))}});
        // The page takes every property its route gives it: QML reports one it lacks on standard error.
        messages().clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& message) { messages().append(message); });
        view_->setSource(QUrl::fromLocalFile(QStringLiteral(BROWSE_WINDOW)));
        qInstallMessageHandler(previous);
        ASSERT_TRUE(view_->errors().isEmpty()) << view_->errors().first().toString().toStdString();
        EXPECT_TRUE(messages().filter(QStringLiteral("Cannot assign")).isEmpty())
            << messages().join(QLatin1Char('\n')).toStdString();
        view_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view_.get()));
        QQuickItem* page = view_->rootObject()->property("page").value<QQuickItem*>();
        ASSERT_NE(page, nullptr);
        pageModel_ = page->property("pageModel").value<BrowsePageModel*>();
        ASSERT_NE(pageModel_, nullptr);
    }

    QQuickItem* item(const QString& name) const { return findItem(view_->contentItem(), name); }

    QRectF rect(const QString& name) const
    {
        QQuickItem* found = item(name);
        return found ? found->mapRectToScene(QRectF(0, 0, found->width(), found->height())) : QRectF();
    }

    bool shows(const QString& name) const
    {
        QQuickItem* found = item(name);
        return found && found->isVisible() && found->opacity() > 0;
    }

    // A visible item with this text, as a menu entry is.
    bool shownText(const QString& text) const
    {
        const std::function<bool(QQuickItem*)> search = [&](QQuickItem* item) {
            if (!item->isVisible()) {
                return false;
            }
            if (item->property("text").toString() == text && item->width() > 0) {
                return true;
            }
            const QList<QQuickItem*> children = item->childItems();
            return std::any_of(children.cbegin(), children.cend(), search);
        };
        return search(view_->contentItem());
    }

    qsizetype loaded() const { return pageModel_->browseDataSource()->records().size(); }
    bool isLoading() const { return pageModel_->browseDataSource()->isLoading(); }

    QString title() const { return pageModel_->navigationTitle(); }

    void click(const QString& name, Qt::MouseButton button = Qt::LeftButton)
    {
        const QRectF at = rect(name);
        ASSERT_FALSE(at.isEmpty()) << name.toStdString();
        QTest::mouseClick(view_.get(), button, {}, at.center().toPoint());
    }

    void hover(const QPointF& point) { QTest::mouseMove(view_.get(), point.toPoint()); }

    // A few wheel steps down over the grid.
    void scrollDown(int steps)
    {
        const QPoint at(800, 600);
        for (int i = 0; i < steps; ++i) {
            QWheelEvent wheel(at, view_->mapToGlobal(at), {}, QPoint(0, -120 * 4), Qt::NoButton, {},
                              Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(view_.get(), &wheel);
            QCoreApplication::processEvents();
        }
    }

    // The search field's completion panel: a window of its own.
    QQuickWindow* suggestionPanel() const
    {
        return item(QStringLiteral("searchField"))->property("panel").value<QQuickWindow*>();
    }

    // The rows the panel shows, top to bottom.
    QList<QQuickItem*> suggestionRows() const
    {
        QQuickWindow* panel = suggestionPanel();
        if (!panel || !panel->isVisible()) {
            return {};
        }
        QList<QQuickItem*> rows = findVisibleItems(panel->contentItem(), QStringLiteral("suggestionRow"));
        std::sort(rows.begin(), rows.end(), [](QQuickItem* a, QQuickItem* b) {
            return a->mapToScene({0, 0}).y() < b->mapToScene({0, 0}).y();
        });
        return rows;
    }

    QStringList shownSuggestions() const
    {
        QStringList shown;
        for (QQuickItem* row : suggestionRows()) {
            shown.append(row->property("modelData").toString());
        }
        return shown;
    }

    // The page with the completion panel drawn where it hangs over it.
    void screenshot(const QString& name, const QStringList& regions)
    {
        // Two frames, so what changed last is drawn.
        for (int i = 0; i < 2; ++i) {
            view_->update();
            QSignalSpy swapped(view_.get(), &QQuickWindow::frameSwapped);
            ASSERT_TRUE(swapped.wait(5000));
        }
        QImage shot = view_->grabWindow();
        QMap<QString, QRectF> described;
        QQuickWindow* panel = suggestionPanel();
        const QRectF panelFrame =
            panel && panel->isVisible()
                ? QRectF(panel->geometry()).translated(-QPointF(view_->mapToGlobal(QPoint(0, 0))))
                : QRectF();
        if (!panelFrame.isEmpty()) {
            QPainter(&shot).drawImage(panelFrame.topLeft(), panel->grabWindow());
        }
        for (const QString& region : regions) {
            described.insert(region,
                             region == QLatin1String("searchCompletionPanel") ? panelFrame : rect(region));
        }
        ASSERT_TRUE(saveScreenshot(screenshots, QStringLiteral("browse-") + name, shot, described));
    }

    int queryCount() const
    {
        const auto all = container_->faults().operations();
        return int(
            std::count_if(all.cbegin(), all.cend(), [](const auto& one) { return one.name == "query"; }));
    }

    ScriptedBrowseEnvironment environment_{cloud_};
    ColouredThumbnails thumbnails_{makeFolder(QStringLiteral("thumbnails"))};
    std::unique_ptr<QQuickView> view_;
    QPointer<BrowsePageModel> pageModel_;
    std::atomic<bool> held_ = false;
};

} // namespace

TEST_F(BrowseViewWindowTest, TheGridLoadsAPageAtATimePromotesTheHoveredCardAndOpensTheClickedOne)
{
    seed(130);
    holdQueries();
    open();
    // The first page: the indicator in the middle of the page.
    ASSERT_TRUE(processEventsUntil([&] { return shows("firstPageIndicator"); }));
    EXPECT_FALSE(shows("loadingPill"));
    screenshot("loading-first", {"firstPageIndicator", "toolbarBand"});
    releaseQueries();
    ASSERT_TRUE(processEventsUntil([&] { return loaded() == 60 && !isLoading(); }));
    ASSERT_TRUE(processEventsUntil([&] { return shows("card v-129"); }));
    EXPECT_FALSE(shows("firstPageIndicator"));
    EXPECT_EQ(title(), "Browse All Vistrels");
    EXPECT_EQ(item("sortLabel")->property("text").toString(), "Most Recent");
    EXPECT_EQ(item("summaryLabel")->property("text").toString(), "All Vistrels");
    screenshot("grid", {"card v-129", "filterButton", "navigationTitle", "searchField"});
    {
        // The search field's box stands out from the light toolbar around it.
        const QImage shot = view_->grabWindow();
        const QRectF field = rect("searchField");
        const int inside = qGray(shot.pixel(QPointF(field.right() - 30, field.center().y()).toPoint()));
        const int around = qGray(shot.pixel(QPointF(field.right() - 30, field.top() - 4).toPoint()));
        EXPECT_GE(around - inside, 8) << "box " << inside << ", toolbar " << around;
    }

    // Hovering the topmost card of a grid scrolled a little draws it whole above the grid's clip.
    auto* grid = item("browseGrid")->property("grid").value<QQuickItem*>();
    const QRectF gridFrame = rect("browseGrid");
    grid->property("body").value<QObject*>()->setProperty("contentY", 60);
    ASSERT_TRUE(processEventsUntil([&] { return rect("card v-129").top() < gridFrame.top(); }));
    const QRectF clipped = rect("card v-129");
    hover(QPointF(clipped.center().x(), (gridFrame.top() + clipped.bottom()) / 2));
    ASSERT_TRUE(processEventsUntil([&] { return shows("promoted v-129"); }));
    EXPECT_LT(rect("promoted v-129").top(), gridFrame.top());
    EXPECT_FALSE(grid->isAncestorOf(item("promoted v-129")));
    screenshot("promoted", {"promoted v-129", "browseGrid"});

    // A click opens one detail sequence of every loaded record, the clicked one selected.
    QTest::mouseClick(view_.get(), Qt::LeftButton, {},
                      QPointF(clipped.center().x(), (gridFrame.top() + clipped.bottom()) / 2).toPoint());
    ASSERT_EQ(environment_.opened.size(), 1);
    EXPECT_EQ(environment_.opened[0], (std::pair<qsizetype, QString>{60, "v-129"}));

    // The end of the scroll asks for one next page; the pill shows while it loads, the cards stay.
    hover(QPointF(1590, 990));
    holdQueries();
    const int before = queryCount();
    for (int i = 0; i < 40 && !isLoading(); ++i) {
        scrollDown(3);
    }
    ASSERT_TRUE(processEventsUntil([&] { return shows("loadingPill"); }));
    EXPECT_FALSE(shows("firstPageIndicator"));
    screenshot("loading-more", {"loadingPill"});
    {
        // The pill's material shows the page right under it, blurred, not another part of the grid.
        const QImage shot = view_->grabWindow();
        const QRectF pill = rect("loadingPill");
        const QRectF gridFrame = rect("browseGrid");
        const auto distance = [](const QColor& a, const QColor& b) {
            return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                   std::abs(a.blue() - b.blue());
        };
        for (const QPointF corner : {QPointF(8, 8), QPointF(pill.width() - 8, pill.height() - 8)}) {
            const QColor inside = shot.pixelColor((pill.topLeft() + corner).toPoint());
            const QPointF out(corner.x() < pill.width() / 2 ? -3 : pill.width() + 3, corner.y());
            const QColor beside = shot.pixelColor((pill.topLeft() + out).toPoint());
            const QColor elsewhere = shot.pixelColor((gridFrame.topLeft() + corner).toPoint());
            EXPECT_LT(distance(inside, beside), distance(inside, elsewhere))
                << inside.name().toStdString() << " beside " << beside.name().toStdString()
                << ", top of grid " << elsewhere.name().toStdString();
        }
    }
    releaseQueries();
    ASSERT_TRUE(processEventsUntil([&] { return loaded() == 120 && !isLoading(); }));
    EXPECT_EQ(queryCount(), before + 1);
    EXPECT_FALSE(shows("loadingPill"));
}

TEST_F(BrowseViewWindowTest, ARightClickOnACardOpensTheCatalogCardsMenu)
{
    seed(3);
    open();
    ASSERT_TRUE(processEventsUntil([&] { return shows("card v-002") && !isLoading(); }));
    const QPointF centre = rect("card v-002").center();
    hover(centre);
    ASSERT_TRUE(processEventsUntil([&] { return shows("promoted v-002"); }));
    QTest::mouseClick(view_.get(), Qt::RightButton, {}, centre.toPoint());
    // Not in the library and no favourite: both entries, and the card took no tap.
    ASSERT_TRUE(processEventsUntil([&] { return shownText("Download") && shownText("Favorite"); }));
    EXPECT_TRUE(environment_.opened.isEmpty());
    screenshot("card-menu", {"promoted v-002"});
}

TEST_F(BrowseViewWindowTest, TheHoveredCardPlaysItsRecordsPreviewThroughTheShellsView)
{
    CloudFixtureBuilder::Vistrel plain;
    plain.name = QStringLiteral("still");
    plain.withOptionalMedia = false;
    builder_->addVistrel(plain);
    CloudFixtureBuilder::Vistrel moving;
    moving.name = QStringLiteral("moving");
    const VistrelRecord record = builder_->addVistrel(moving);
    ASSERT_TRUE(record.preview().has_value());
    QObject manager;
    environment_.setPreviewPlayer(QUrl::fromLocalFile(QStringLiteral(BROWSE_PREVIEW_STAND_IN)), &manager);
    open();
    ASSERT_TRUE(
        processEventsUntil([&] { return shows("card moving") && shows("card still") && !isLoading(); }));

    hover(rect("card moving").center());
    ASSERT_TRUE(processEventsUntil([&] { return shows("promoted moving"); }));
    QQuickItem* clip = nullptr;
    ASSERT_TRUE(processEventsUntil([&] {
        QQuickItem* card = item("promoted moving");
        QQuickItem* loader = card ? findItem(card, QStringLiteral("cardPreview")) : nullptr;
        clip = loader ? loader->property("item").value<QQuickItem*>() : nullptr;
        return clip != nullptr;
    }));
    EXPECT_EQ(clip->property("recordID").toString(), record.preview()->recordID.recordName);
    EXPECT_EQ(clip->property("manager").value<QObject*>(), &manager);

    // A record without a preview keeps its artwork.
    hover(rect("card still").center());
    ASSERT_TRUE(processEventsUntil([&] {
        QQuickItem* card = shows("promoted still") ? item("promoted still") : nullptr;
        return card && card->property("isHovered").toBool() && card->property("settled").toBool();
    }));
    EXPECT_EQ(findItem(item("promoted still"), QStringLiteral("cardPreview")), nullptr);
}

TEST_F(BrowseViewWindowTest, SearchingShowsSuggestionsAndResults)
{
    seed(30);
    environment_.answers["n"] = {"neon", "nebula", "night"};
    environment_.answers["ne"] = {"neon", "nebula"};
    open();
    ASSERT_TRUE(processEventsUntil([&] { return loaded() == 30 && !isLoading(); }));
    click("searchField");
    QTest::keyClick(view_.get(), Qt::Key_N);
    QTest::keyClick(view_.get(), Qt::Key_E);
    // The list follows the newest text.
    ASSERT_TRUE(processEventsUntil([&] {
        return environment_.answered == 2 && shownSuggestions() == QStringList{"neon", "nebula"};
    }));
    EXPECT_EQ(environment_.prefixes, (QStringList{"n", "ne"}));
    // The panel hangs under the field, as wide as it.
    const QRectF field = rect("searchField");
    const QRect hanging = suggestionPanel()->geometry();
    EXPECT_EQ(hanging.width(), qRound(field.width()));
    EXPECT_GT(hanging.top(), view_->mapToGlobal(field.bottomLeft().toPoint()).y());
    screenshot("suggestions", {"searchField", "searchCompletionPanel"});

    QTest::keyClick(view_.get(), Qt::Key_Return);
    ASSERT_TRUE(processEventsUntil([&] { return title() == "Results for \"ne\"" && !isLoading(); }));
    EXPECT_TRUE(processEventsUntil([&] { return !suggestionPanel()->isVisible(); }));
    // "ne" is a prefix of the keyword of every fifth record.
    ASSERT_TRUE(processEventsUntil([&] { return shows("card v-025"); }));
    EXPECT_EQ(loaded(), 6);
    screenshot("results", {"card v-025", "navigationTitle", "searchField"});

    // A search that matches nothing shows the search's empty state.
    click("searchField");
    QTest::keyClick(view_.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view_.get(), Qt::Key_Backspace);
    // Emptying the field leaves the results.
    ASSERT_TRUE(processEventsUntil([&] { return title() == "Browse All Vistrels" && loaded() == 30; }));
    for (const char key : QByteArray("zzz")) {
        QTest::keyClick(view_.get(), key);
    }
    QTest::keyClick(view_.get(), Qt::Key_Return);
    ASSERT_TRUE(processEventsUntil([&] { return title() == "Results for \"zzz\"" && !isLoading(); }));
    ASSERT_TRUE(processEventsUntil([&] { return shows("emptyState"); }));
    EXPECT_EQ(item("emptyState")->property("title").toString(), "No Results Found");
    EXPECT_EQ(item("emptyState")->property("icon").toString(), "magnifyingglass");
    screenshot("search-empty", {"emptyState", "navigationTitle"});

    // A clicked suggestion fills the field and is searched.
    click("searchField");
    QTest::keyClick(view_.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(view_.get(), Qt::Key_N);
    // The rows laid out one under another before the click.
    ASSERT_TRUE(processEventsUntil([&] {
        const QList<QQuickItem*> rows = suggestionRows();
        return shownSuggestions() == QStringList{"neon", "nebula", "night"} &&
               rows[0]->mapToScene({0, 0}).y() + rows[0]->height() <= rows[1]->mapToScene({0, 0}).y() &&
               rows[1]->mapToScene({0, 0}).y() + rows[1]->height() <= rows[2]->mapToScene({0, 0}).y();
    }));
    QQuickWindow* panel = suggestionPanel();
    QQuickItem* nebula = suggestionRows().at(1);
    ASSERT_EQ(nebula->property("modelData").toString(), "nebula");
    QTest::mouseClick(panel, Qt::LeftButton, {},
                      nebula->mapToScene(QPointF(nebula->width() / 2, nebula->height() / 2)).toPoint());
    ASSERT_TRUE(processEventsUntil([&] { return title() == "Results for \"nebula\"" && !isLoading(); }))
        << title().toStdString();
    EXPECT_EQ(item("searchInput")->property("text").toString(), "nebula");
    EXPECT_TRUE(processEventsUntil([&] { return !panel->isVisible(); }));
}

// The grid takes the keyboard as the page appears and moves by the page keys; in the search field Space
// types a space and the grid stays where it is.
TEST_F(BrowseViewWindowTest, ThePageKeysMoveTheGridAndSpaceInTheSearchFieldTypesASpace)
{
    seed(60);
    open();
    ASSERT_TRUE(processEventsUntil([&] { return loaded() == 60 && !isLoading(); }));
    auto* grid = item("browseGrid")->property("grid").value<QQuickItem*>();
    auto* body = grid->property("body").value<QQuickItem*>();
    ASSERT_NE(body, nullptr);
    ASSERT_TRUE(processEventsUntil([&] { return body->hasActiveFocus(); }))
        << "the keyboard is with " << view_->activeFocusItem();
    const auto offset = [&] { return body->property("contentY").toReal(); };
    const qreal top = offset();
    // The masonry lays its rows out after the load ends; a page key before that has nowhere to go.
    ASSERT_TRUE(
        processEventsUntil([&] { return body->property("contentHeight").toReal() > body->height(); }));
    QTest::keyClick(view_.get(), Qt::Key_PageDown);
    EXPECT_GT(offset(), top);
    QTest::keyClick(view_.get(), Qt::Key_Home);
    EXPECT_EQ(offset(), top);

    click("searchField");
    ASSERT_TRUE(processEventsUntil([&] { return item("searchInput")->hasActiveFocus(); }));
    for (const char key : QByteArray("ne on ")) {
        QTest::keyClick(view_.get(), key);
    }
    QCoreApplication::processEvents();
    EXPECT_EQ(item("searchInput")->property("text").toString(), "ne on ");
    EXPECT_EQ(offset(), top);
}

TEST_F(BrowseViewWindowTest, AChipReloadsAtOnceAndStoresAllSixSelections)
{
    seed(30);
    open();
    ASSERT_TRUE(processEventsUntil([&] { return loaded() == 30 && !isLoading(); }));
    click("filterButton");
    ASSERT_TRUE(processEventsUntil([&] { return shows("filterPanel") && shows("chip Sci-Fi"); }));
    EXPECT_FALSE(shows("clear categories"));
    screenshot("filter-popover", {"filterPanel", "chip Sci-Fi", "chip Most Recent"});

    // A click in the corner of a chip's box, outside its capsule, chooses nothing.
    QTest::mouseClick(view_.get(), Qt::LeftButton, {},
                      (rect("chip Sci-Fi").topLeft() + QPointF(1, 1)).toPoint());
    EXPECT_TRUE(environment_.writes.isEmpty());
    click("chip Sci-Fi");
    // The summary cross-fades from the old text to the new.
    EXPECT_EQ(item("summaryLeaving")->property("text").toString(), "All Vistrels");
    EXPECT_LT(item("summaryLabel")->opacity(), 1.0);
    EXPECT_GT(item("summaryLeaving")->opacity(), 0.0);
    ASSERT_TRUE(processEventsUntil([&] { return item("summaryLabel")->opacity() == 1.0; }));
    EXPECT_EQ(item("summaryLeaving")->opacity(), 0.0);
    // The card under the chip took nothing.
    EXPECT_TRUE(environment_.opened.isEmpty());
    ASSERT_EQ(environment_.writes.size(), 1);
    BrowseFilters expected;
    expected.categories = {VistrelCategory::scifi};
    EXPECT_EQ(environment_.writes[0], expected);
    ASSERT_TRUE(processEventsUntil([&] { return loaded() == 10 && !isLoading(); }));
    for (const VistrelRecord& record : pageModel_->browseDataSource()->records()) {
        EXPECT_EQ(record.categoryIdentifier(), "sci-fi");
    }
    EXPECT_EQ(title(), "Browse Sci-Fi");
    EXPECT_EQ(item("summaryLabel")->property("text").toString(), "Sci-Fi");
    // The chosen chip in the accent colour, its label white.
    ASSERT_TRUE(processEventsUntil([&] { return shows("clear categories"); }));
    screenshot("filter-label", {"filterButton", "chip Sci-Fi", "summaryLabel"});
    const QImage shot = view_->grabWindow();
    const QPointF inChip = rect("chip Sci-Fi").topLeft() + QPointF(6, rect("chip Sci-Fi").height() / 2);
    const QColor accent =
        item("chip Sci-Fi")->property("background").value<QQuickItem*>()->property("color").value<QColor>();
    EXPECT_NE(
        accent,
        item("chip Anime")->property("background").value<QQuickItem*>()->property("color").value<QColor>());
    const QColor drawn = shot.pixelColor(inChip.toPoint());
    EXPECT_LE(std::abs(drawn.red() - accent.red()) + std::abs(drawn.green() - accent.green()) +
                  std::abs(drawn.blue() - accent.blue()),
              24)
        << drawn.name().toStdString() << " against " << accent.name().toStdString();

    click("clear categories");
    ASSERT_EQ(environment_.writes.size(), 2);
    EXPECT_EQ(environment_.writes[1], BrowseFilters());
    ASSERT_TRUE(processEventsUntil([&] { return loaded() == 30 && !isLoading(); }));
    EXPECT_EQ(title(), "Browse All Vistrels");
    EXPECT_FALSE(shows("clear categories"));
}

TEST_F(BrowseViewWindowTest, ColourDotsComeInRawValueOrderAndAnEmptyCatalogShowsTheEmptyState)
{
    open({.initialSortOption = BrowseSortOption::mostRecent});
    ASSERT_TRUE(processEventsUntil([&] { return shows("emptyState") && !isLoading(); }));
    EXPECT_EQ(item("emptyState")->property("title").toString(), "No Vistrels Available");
    EXPECT_EQ(item("emptyState")->property("icon").toString(), "square.stack.3d.up");
    screenshot("empty", {"emptyState", "navigationTitle"});

    click("filterButton");
    ASSERT_TRUE(processEventsUntil([&] { return shows("chip White"); }));
    for (const char* chip : {"chip White", "chip Red", "chip Black"}) {
        click(QString::fromLatin1(chip));
    }
    // Nothing is stored on the newest list.
    EXPECT_TRUE(environment_.writes.isEmpty());
    EXPECT_EQ(item("summaryLabel")->property("text").toString(), "3 Colors, ");
    // A motion level changes the summary without a fade.
    ASSERT_TRUE(processEventsUntil([&] { return item("summaryLabel")->opacity() == 1.0; }));
    click("chip Slow");
    EXPECT_EQ(item("summaryLabel")->property("text").toString(), "3 Colors, Slow, ");
    EXPECT_EQ(item("summaryLabel")->opacity(), 1.0);
    click("chip Slow");
    // Black, red, white, once the row is laid out and the dots have grown in.
    ASSERT_TRUE(processEventsUntil([&] {
        return shows("dot black") && shows("dot red") && shows("dot white") &&
               item("dot white")->scale() == 1 && rect("dot black").x() < rect("dot red").x() &&
               rect("dot red").x() < rect("dot white").x();
    }));
    screenshot("filter-dots", {"summaryLabel", "dot black", "dot red", "dot white"});
    const QImage shot = view_->grabWindow();
    const auto centre = [&](const char* dot) {
        return shot.pixelColor(rect(QString::fromLatin1(dot)).center().toPoint());
    };
    EXPECT_LT(centre("dot black").lightness(), 60);
    EXPECT_GT(centre("dot red").red(), 180);
    EXPECT_LT(centre("dot red").green(), 90);
    EXPECT_GT(centre("dot white").lightness(), 200);

    // A colour added grows in beside the dots already there, which stay as they were.
    const QPointer<QQuickItem> black = item("dot black");
    const QPointer<QQuickItem> red = item("dot red");
    click("chip Blue");
    ASSERT_TRUE(processEventsUntil([&] { return shows("dot blue") && item("dot blue")->scale() == 1; }));
    EXPECT_EQ(item("dot black"), black.data());
    EXPECT_TRUE(rect("dot black").x() < rect("dot blue").x() && rect("dot blue").x() < rect("dot red").x());
    // One removed shrinks away before it goes.
    click("chip Red");
    EXPECT_TRUE(processEventsUntil([&] { return !red || red->scale() < 1; }));
    EXPECT_TRUE(red) << "the dot went at once";
    EXPECT_TRUE(processEventsUntil([&] { return !shows("dot red"); }));
    EXPECT_EQ(item("dot black"), black.data());
}

// In the dark the chips' labels stand out from their capsules; a search with no word to look for
// (punctuation, one letter) shows the search's empty state, not the whole catalog.
TEST_F(BrowseViewWindowTest, InTheDarkChipsStayReadableAndASearchWithoutWordsFindsNothing)
{
    Appearance::shared().forceDark(true);
    const auto light = qScopeGuard([] { Appearance::shared().forceDark(std::nullopt); });
    // The application's palette follows the appearance, as the application's own does.
    const ApplicationPalette palette(Appearance::shared());
    seed(30);
    open();
    ASSERT_TRUE(processEventsUntil([&] { return loaded() == 30 && !isLoading(); }));
    screenshot("dark-grid", {"navigationTitle", "filterButton"});
    click("filterButton");
    ASSERT_TRUE(processEventsUntil([&] { return shows("filterPanel") && shows("chip Anime"); }));
    click("chip Sci-Fi");
    ASSERT_TRUE(
        processEventsUntil([&] { return shows("clear categories") && loaded() == 10 && !isLoading(); }));
    screenshot("dark-filter-popover", {"filterPanel", "chip Sci-Fi", "chip Anime"});
    // The capsule as drawn beside the label, against the label's own colour.
    const QImage shot = view_->grabWindow();
    for (const char* name : {"chip Sci-Fi", "chip Anime"}) {
        QQuickItem* chip = item(QString::fromLatin1(name));
        const QQuickItem* label = findItem(chip, QStringLiteral("chipLabel"));
        ASSERT_NE(label, nullptr) << name;
        const QColor ink = label->property("color").value<QColor>();
        const QRectF frame = rect(QString::fromLatin1(name));
        const QColor capsule = shot.pixelColor((frame.topLeft() + QPointF(6, frame.height() / 2)).toPoint());
        EXPECT_GT(std::abs(ink.lightnessF() - capsule.lightnessF()), 0.4)
            << name << ": " << ink.name().toStdString() << " on " << capsule.name().toStdString();
    }
    click("clear categories");
    ASSERT_TRUE(processEventsUntil([&] { return loaded() == 30 && !isLoading(); }));

    for (const char* typed : {"%", "a", "q%q"}) {
        SCOPED_TRACE(typed);
        click("searchField");
        QTest::keyClick(view_.get(), Qt::Key_A, Qt::ControlModifier);
        for (const char key : QByteArray(typed)) {
            QTest::keyClick(view_.get(), key);
        }
        QTest::keyClick(view_.get(), Qt::Key_Return);
        ASSERT_TRUE(processEventsUntil([&] {
            return title() == QStringLiteral("Results for \"%1\"").arg(QString::fromLatin1(typed)) &&
                   !isLoading();
        })) << title().toStdString();
        ASSERT_TRUE(processEventsUntil([&] { return shows("emptyState"); }));
        EXPECT_EQ(loaded(), 0);
        EXPECT_EQ(item("emptyState")->property("title").toString(), "No Results Found");
    }
    screenshot("dark-search-without-words", {"emptyState", "navigationTitle", "searchField"});
}
