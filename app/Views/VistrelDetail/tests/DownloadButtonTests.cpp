#include "CatalogManager.h"
#include "DetailWindowTest.h"
#include "DownloadManager.h"
#include "DownloadVistrelButtonModel.h"
#include "Fixtures.h"
#include "Library.h"
#include "QuickItemFactory.h"
#include "QuickItemSearch.h"
#include "SharedSettings.h"
#include "ShellServicesTest.h"
#include "Vistrel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickView>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <atomic>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <memory>
#include <thread>

Q_IMPORT_QML_PLUGIN(Vistrel_AppPlugin)

namespace {

// The download button in a real window over the application's services on the embedded cloud, which
// publishes the vistrel "aurora" with its media.
class DownloadButtonTest : public DetailWindowTest {
protected:
    DownloadButtonTest()
    {
        CloudFixtureBuilder::Vistrel aurora;
        aurora.name = QStringLiteral("aurora");
        aurora.title = QStringLiteral("Aurora Ridge");
        aurora_ = builder_.addVistrel(aurora);
        showWindow(QSize(260, 80), QColor(40, 40, 48));
    }

    DownloadVistrelButtonModel* make(qint64 catalogVersion = 1)
    {
        QQuickItem* item =
            makeQuickItem(*view_.engine(), "import QtQuick\nimport Vistrel.App\nDownloadVistrelButton {}",
                          {{QStringLiteral("services"), QVariant::fromValue(&services())},
                           {QStringLiteral("vistrelId"), QStringLiteral("aurora")},
                           {QStringLiteral("catalogVersion"), catalogVersion}},
                          view_.rootObject());
        if (!item) {
            return nullptr;
        }
        item->setPosition(QPointF(20, 20));
        button_.reset(item);
        return item->property("model").value<DownloadVistrelButtonModel*>();
    }

    Vistrel* addCopy(qint64 version)
    {
        Vistrel* vistrel = context().insert<Vistrel>();
        vistrel->setRecordID(QStringLiteral("aurora"));
        vistrel->setIdentifier(QStringLiteral("aurora-") + QString::number(version));
        vistrel->setVersion(version);
        context().save();
        return vistrel;
    }
    ManagedObjectContext& context() { return services().library().dataStore().context(); }
    // The library's copies of "aurora" (the default vistrel is there too).
    QList<Vistrel*> copies()
    {
        return context().fetch<Vistrel>(FetchRequest::of(
            Vistrel::entityName(), Predicate::equal(QStringLiteral("recordID"), QStringLiteral("aurora"))));
    }
    QString label() const
    {
        return findItem(button_.get(), QStringLiteral("label"))->property("text").toString();
    }
    bool shows(const char* name) const
    {
        return findItem(button_.get(), QString::fromUtf8(name))->isVisible();
    }

    void click() { DetailWindowTest::click(button_.get()); }

    // Saves the window and the button's key regions under `name`.
    QImage screenshot(const QString& name)
    {
        return DetailWindowTest::screenshot(name, button_.get(), {"symbol", "ring", "spinner", "label"});
    }

    std::unique_ptr<QQuickItem> button_;
    VistrelRecord aurora_{QStringLiteral("aurora")};
};

TEST_F(DownloadButtonTest, theLabelFollowsTheLibrarysFirstCopyAndTheCatalogVersion)
{
    const struct {
        const char* name;
        QList<qint64> copies;
        qint64 catalogVersion;
        const char* label;
        const char* symbol;
    } cases[] = {
        {"no copy", {}, 2, "Download", "arrowshape.down.fill"},
        {"lower version", {1}, 2, "Update", "arrow.triangle.2.circlepath"},
        {"equal version", {2}, 2, "Play Vistrel", "play.fill"},
        {"higher version", {3}, 2, "Play Vistrel", "play.fill"},
        {"two copies, the first older", {1, 5}, 2, "Update", "arrow.triangle.2.circlepath"},
        {"two copies, the first newer", {5, 1}, 2, "Play Vistrel", "play.fill"},
    };
    for (const auto& c : cases) {
        for (Vistrel* copy : copies()) {
            context().deleteObject(copy);
        }
        context().save();
        for (qint64 version : c.copies) {
            addCopy(version);
        }
        DownloadVistrelButtonModel* model = make(c.catalogVersion);
        ASSERT_TRUE(model);
        EXPECT_EQ(label(), QString::fromUtf8(c.label)) << c.name;
        EXPECT_EQ(model->symbol(), QString::fromUtf8(c.symbol)) << c.name;
        EXPECT_TRUE(model->displays().isEmpty()) << c.name;
    }
}

TEST_F(DownloadButtonTest, aDeletedCopyOrAHigherCatalogVersionChangesTheButtonAtOnce)
{
    Vistrel* copy = addCopy(2);
    DownloadVistrelButtonModel* model = make(2);
    ASSERT_TRUE(model);
    EXPECT_EQ(label(), QStringLiteral("Play Vistrel"));
    button_->setProperty("catalogVersion", 3);
    EXPECT_EQ(label(), QStringLiteral("Update"));
    context().deleteObject(copy);
    context().save();
    EXPECT_TRUE(processEventsUntil([&] { return label() == QStringLiteral("Download"); }));
}

TEST_F(DownloadButtonTest, AButtonGivenAnotherVistrelAfterItAppearedFollowsThatOnesCopies)
{
    DownloadVistrelButtonModel* model = make(1);
    ASSERT_TRUE(model);
    EXPECT_EQ(label(), QStringLiteral("Download"));
    // The detail page's record arrives after the button is on screen.
    button_->setProperty("vistrelId", QStringLiteral("borealis"));
    Vistrel* copy = context().insert<Vistrel>();
    copy->setRecordID(QStringLiteral("borealis"));
    copy->setIdentifier(QStringLiteral("borealis"));
    copy->setVersion(1);
    context().save();
    EXPECT_TRUE(processEventsUntil([&] { return label() == QStringLiteral("Play Vistrel"); }))
        << label().toStdString();
}

TEST_F(DownloadButtonTest, twoOrMoreIndividualDisplaysMakeAMenuInPlainNameOrder)
{
    addCopy(1);
    // Output names in one order, the monitors' names (what the user knows them by) in another.
    const QList<ScreenInfo> screens{
        {QStringLiteral("DP-1"), QRect(0, 0, 800, 600), QUuid::createUuid(), QStringLiteral("beta")},
        {QStringLiteral("DP-2"), QRect(800, 0, 800, 600), QUuid::createUuid(), QStringLiteral("Zeta")},
        {QStringLiteral("HDMI-1"), QRect(1600, 0, 800, 600), QUuid::createUuid(), QStringLiteral("alpha")}};
    const struct {
        const char* name;
        DisplayMode mode;
        int screens;
        QStringList titles;
    } cases[] = {
        {"mirrored over three", DisplayMode::mirrored, 3, {}},
        {"individual on one", DisplayMode::individual, 1, {}},
        {"individual on three", DisplayMode::individual, 3, {"Zeta", "alpha", "beta"}},
    };
    DownloadVistrelButtonModel* model = make(1);
    ASSERT_TRUE(model);
    for (const auto& c : cases) {
        screens_.setScreens(screens.mid(0, c.screens));
        players_.setDisplayMode(c.mode);
        players_.update();
        QStringList titles;
        for (const QVariant& entry : model->displays()) {
            titles.append(entry.toMap().value(QStringLiteral("title")).toString());
        }
        EXPECT_EQ(titles, c.titles) << c.name;
        EXPECT_EQ(label(), QStringLiteral("Play Vistrel")) << c.name;
    }
}

TEST_F(DownloadButtonTest, aProgressReportIsClampedAndOneThatIsNotFiniteIsIgnored)
{
    const double infinity = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        std::optional<double> previous;
        double reported;
        std::optional<double> kept;
    } cases[] = {
        {"half", std::nullopt, 0.5, 0.5},  {"none yet, then infinity", std::nullopt, infinity, std::nullopt},
        {"+infinity", 0.4, infinity, 0.4}, {"-infinity", 0.4, -infinity, 0.4},
        {"NaN", 0.4, std::nan(""), 0.4},   {"below 0", 0.4, -0.2, 0.0},
        {"above 1", 0.4, 1.7, 1.0},        {"exactly 1", 0.4, 1.0, 1.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DownloadVistrelButtonModel::acceptedProgress(c.previous, c.reported), c.kept) << c.name;
    }
}

TEST_F(DownloadButtonTest, aClickDownloadsWithTheRingThenPlays)
{
    DownloadVistrelButtonModel* model = make(1);
    ASSERT_TRUE(model);
    ASSERT_EQ(label(), QStringLiteral("Download"));
    // Once part of the download has arrived its next record waits, so the part-way state lasts however
    // busy the machine is.
    const auto held = std::make_shared<std::atomic<bool>>(false);
    QObject::connect(model, &DownloadVistrelButtonModel::progressChanged, model,
                     [model, held, once = std::make_shared<bool>(false)] {
                         if (!*once && model->hasProgress() && model->progressValue() > 0 &&
                             model->progressValue() < 1) {
                             *once = true;
                             *held = true;
                         }
                     });
    container_->faults().setBeforeCall([held](const QString& name) {
        while (name == QLatin1String("fetch") && *held) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    // Whatever happens below, the download goes on.
    const std::unique_ptr<void, std::function<void(void*)>> release(held.get(),
                                                                    [held](void*) { *held = false; });
    click();
    ASSERT_TRUE(processEventsUntil([&] { return model->isDownloading(); }));
    EXPECT_EQ(label(), QStringLiteral("Cancel"));
    EXPECT_EQ(findItem(button_.get(), QStringLiteral("symbol"))->opacity(), 0.0)
        << "the symbol keeps its place";
    ASSERT_TRUE(processEventsUntil(
        [&] { return model->hasProgress() && model->progressValue() > 0 && model->progressValue() < 1; },
        30000));
    EXPECT_TRUE(shows("ring"));
    EXPECT_FALSE(shows("spinner"));
    // The arc grows over a tenth of a second.
    QQuickItem* ring = findItem(button_.get(), QStringLiteral("ring"));
    ASSERT_TRUE(processEventsUntil([&] { return ring->property("shownProgress").toDouble() > 0.05; }));
    const QImage downloading = screenshot(QStringLiteral("detail-downloading"));
    // The ring's arc starts at the top: white just below the top edge of its 16 px box.
    const QPoint top = ring->mapToScene(QPointF(ring->width() / 2, 0)).toPoint();
    int brightest = 0;
    for (int y = top.y(); y < top.y() + 3; ++y) {
        brightest = std::max(brightest, downloading.pixelColor(top.x(), y).lightness());
    }
    EXPECT_GT(brightest, 230);

    *held = false;
    ASSERT_TRUE(processEventsUntil([&] { return label() == QStringLiteral("Play Vistrel"); }, 60000))
        << label().toStdString() << " copies " << copies().size() << " alerts "
        << alerts_.alerts.join(" / ").toStdString() << alerts_.errors.join(" / ").toStdString() << "\n"
        << logLines().join(QLatin1Char('\n')).toStdString();
    const QList<Vistrel*> stored = copies();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_TRUE(
        QFileInfo::exists(services().library().assetURL(stored.first()->identifier().value_or(QString()))));
    screenshot(QStringLiteral("detail-ready"));

    const QString identifier = stored.first()->identifier().value_or(QString());
    click();
    // The library played it: its event names the copy.
    bool applied = false;
    for (const RecordingAnalyticsClient::Call& call : events()) {
        applied = applied ||
                  (call.eventType == QStringLiteral("vistrel_applied") &&
                   call.properties.value_or(QVariantMap()).value(QStringLiteral("vistrel_id")) == identifier);
    }
    EXPECT_TRUE(applied);
    EXPECT_EQ(label(), QStringLiteral("Play Vistrel"));
}

TEST_F(DownloadButtonTest, cancellingMidWayReturnsToDownloadAndLeavesNothing)
{
    DownloadVistrelButtonModel* model = make(1);
    ASSERT_TRUE(model);
    container_->faults().setDelay(std::chrono::milliseconds(400));
    click();
    ASSERT_TRUE(processEventsUntil([&] { return label() == QStringLiteral("Cancel"); }));
    EXPECT_TRUE(shows("spinner") || shows("ring"));
    click();
    ASSERT_TRUE(processEventsUntil([&] { return label() == QStringLiteral("Download"); }));
    container_->faults().setDelay(std::chrono::milliseconds(0));
    ASSERT_TRUE(processEventsUntil(
        [&] { return services().catalogManager().downloadManager().downloads().isEmpty(); }));
    EXPECT_TRUE(copies().isEmpty());
    EXPECT_FALSE(model->isDownloading());
}

} // namespace

TEST_F(DownloadButtonTest, afterADownloadTheDetailPageAndANewPageOfTheVistrelOfferToPlayIt)
{
    view_.resize(1280, 800);
    const auto pageLabel = [](QQuickItem* page) {
        QQuickItem* button = findItem(page, QStringLiteral("detailDownloadButton"));
        return button ? findItem(button, QStringLiteral("label"))->property("text").toString() : QString();
    };
    QQuickItem* page = makePage({aurora_}, QStringLiteral("aurora"));
    ASSERT_TRUE(page);
    ASSERT_TRUE(processEventsUntil([&] { return pageLabel(page) == QStringLiteral("Download"); }));
    DetailWindowTest::click(findItem(page, QStringLiteral("detailDownloadButton")));
    ASSERT_TRUE(processEventsUntil(
        [&] {
            return copies().size() == 1 &&
                   services().catalogManager().downloadManager().downloads().isEmpty();
        },
        60000))
        << alerts_.alerts.join(" / ").toStdString() << alerts_.errors.join(" / ").toStdString();
    EXPECT_TRUE(processEventsUntil([&] { return pageLabel(page) == QStringLiteral("Play Vistrel"); }))
        << pageLabel(page).toStdString();

    // The page made anew for it, as after Back and reopening.
    page = makePage({aurora_}, QStringLiteral("aurora"));
    ASSERT_TRUE(page);
    EXPECT_TRUE(processEventsUntil([&] { return pageLabel(page) == QStringLiteral("Play Vistrel"); }))
        << pageLabel(page).toStdString();
}
