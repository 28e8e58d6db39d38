#include "CardPromotion.h"
#include "CardScrollActivity.h"
#include "EventWait.h"
#include "FixturePagedSource.h"
#include "UnifiedCollectionContent.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QWheelEvent>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

Q_IMPORT_QML_PLUGIN(Vistrel_UIPlugin)

namespace {

// A collection grid 1000 × 700 in a real window, its cells coloured by chunk (red, blue, green, …) and the
// hovered one scaled up by a fifth so that it overlaps its neighbours.
const char* scene = R"(
import QtQuick
import Vistrel.UI

Window {
    id: window
    width: 1000
    height: 700
    visible: true
    color: "white"
    property PaginatedDataSource source
    property int layout: CollectionGridLayout.Masonry
    property real headerHeight: 0
    readonly property alias grid: grid

    CollectionGrid {
        id: grid
        anchors.fill: parent
        source: window.source
        layout: window.layout
        header: Item { height: window.headerHeight }
        itemView: Rectangle {
            required property int index
            required property string title
            readonly property var colors: ["#ff0000", "#0000ff", "#00ff00", "#ffff00"]
            color: colors[Math.floor(index / grid.content.chunkSize) % colors.length]
            scale: grid.content.hoveredIndex === index ? 1.2 : 1
            // What a delegate sizing its pictures by itself sees when it is made.
            property rect frameAtCompletion
            Component.onCompleted: frameAtCompletion = Qt.rect(x, y, width, height)
            Text { text: parent.title; textFormat: Text.PlainText }
        }
    }
}
)";

// A paginated grid in a tab that is hidden, as the profile makes the grids of its other tabs.
const char* hiddenTabScene = R"(
import QtQuick
import Vistrel.UI

Window {
    id: window
    width: 800
    height: 600
    visible: true
    property PaginatedDataSource source
    property alias tabShown: tab.visible

    Item {
        id: tab
        anchors.fill: parent
        visible: false
        PaginatedCollectionGrid {
            anchors.fill: parent
            source: window.source
            itemView: Rectangle {
                required property int index
                color: "red"
            }
        }
    }
}
)";

// The paginated grid inside its promotion host, as the profile and the related row use it.
const char* promotableScene = R"(
import QtQuick
import Vistrel.UI

Window {
    id: window
    width: 800
    height: 600
    visible: true
    property PaginatedDataSource source
    readonly property alias host: host

    PromotablePaginatedCollectionGrid {
        id: host
        anchors.fill: parent
        source: window.source
        sourceContent: Rectangle {
            property int index
            color: "red"
        }
        promotedContent: Rectangle {
            required property var payload
            required property rect frame
            required property var hoverLocation
            required property bool transformIsActive
            color: "blue"
        }
    }
}
)";

class CollectionGridWindow : public ::testing::Test {
protected:
    void open(int total, int pageSize, CollectionGridLayout::Value layout = CollectionGridLayout::Masonry)
    {
        source.setProperty("total", total);
        source.setProperty("pageSize", pageSize);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(scene, QUrl(QStringLiteral("qrc:/test/Scene.qml")));
        window.reset(qobject_cast<QQuickWindow*>(
            component.createWithInitialProperties({{QStringLiteral("source"), QVariant::fromValue(&source)},
                                                   {QStringLiteral("layout"), int(layout)}})));
        ASSERT_TRUE(window) << component.errorString().toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        grid = window->property("grid").value<QQuickItem*>();
        content = grid->findChild<UnifiedCollectionContent*>(QStringLiteral("collectionContent"));
        ASSERT_TRUE(content);
        QTest::qWait(50);
    }

    // Another scene whose window takes the source as its only property.
    void openScene(const char* text, int total, int pageSize)
    {
        source.setProperty("total", total);
        source.setProperty("pageSize", pageSize);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(text, QUrl(QStringLiteral("qrc:/test/Other.qml")));
        window.reset(qobject_cast<QQuickWindow*>(component.createWithInitialProperties(
            {{QStringLiteral("source"), QVariant::fromValue(&source)}})));
        ASSERT_TRUE(window) << component.errorString().toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    }

    // A touchpad stream: begun by the first step, ended by endWheel().
    void wheel(int pixels, Qt::ScrollPhase phase = Qt::ScrollUpdate)
    {
        const QPointF centre(500, 350);
        QWheelEvent event(centre, window->mapToGlobal(centre), QPoint(0, -pixels), QPoint(0, -pixels * 3),
                          Qt::NoButton, Qt::NoModifier, began ? phase : Qt::ScrollBegin, false);
        // The window drops a wheel event whose timestamp repeats the previous one's.
        event.setTimestamp(++timestamp * 16);
        began = true;
        QCoreApplication::sendEvent(window.get(), &event);
        QTest::qWait(16);
    }
    void endWheel() { wheel(0, Qt::ScrollEnd); }

    void expectShownCellsToFollowTheViewport(CollectionGridLayout::Value layout);

    double contentY() const { return grid->property("contentY").toDouble(); }
    double contentHeight() const { return grid->property("contentHeight").toDouble(); }

    FixturePagedSource source;
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem* grid = nullptr;
    UnifiedCollectionContent* content = nullptr;
    bool began = false;
    quint64 timestamp = 0;
};

} // namespace

TEST_F(CollectionGridWindow, WheelingNearTheEndFetchesTheNextPageAndCellsStayFew)
{
    open(10000, 60);
    ASSERT_EQ(source.items()->rowCount(), 60) << "the first appearance fetches one page";
    int largest = 0;
    bool pausedWhileMoving = true;
    // Each load is asked for only once the end is near: measured when it starts, since a loaded machine
    // may move the grid by more than one step between two wheel events.
    std::vector<double> distancesAtLoad;
    QObject::connect(&source, &PaginatedDataSource::isLoadingChanged, [&] {
        if (source.isLoading())
            distancesAtLoad.push_back(contentHeight() - (contentY() + 700));
    });
    // Wheel down until three more pages came.
    for (int step = 0; step < 2000 && source.items()->rowCount() < 240; ++step) {
        wheel(60);
        largest = std::max(largest, content->createdCount());
        for (QQuickItem* cell : content->childItems()) {
            if (cell->isVisible() && contentY() > 0) {
                pausedWhileMoving = pausedWhileMoving && CardScrollActivity::of(cell)->containerIsScrolling();
                break;
            }
        }
    }
    EXPECT_GE(source.items()->rowCount(), 240);
    ASSERT_EQ(distancesAtLoad.size(), 3u);
    for (double distance : distancesAtLoad)
        EXPECT_LT(distance, 100) << "fetched while the end was still " << distance << " away";
    EXPECT_TRUE(pausedWhileMoving) << "card hover pauses while the grid moves";
    endWheel();
    QTest::qWait(1500);
    EXPECT_FALSE(CardScrollActivity::of(grid)->isScrolling()) << "and resumes at rest";
    // Cells for the viewport and one viewport above and below it, nothing like the items loaded.
    EXPECT_LE(largest, 40);
    EXPECT_GT(contentY(), 3 * 700);
}

TEST_F(CollectionGridWindow, TheHoveredCellDrawsAboveTheNextChunk)
{
    open(130, 130);
    ASSERT_EQ(content->chunkCount(), 3);
    EXPECT_EQ(content->chunkNameOf(0), QStringLiteral("chunk_0"));
    EXPECT_EQ(content->chunkNameOf(60), QStringLiteral("chunk_1"));
    EXPECT_EQ(content->chunkNameOf(129), QStringLiteral("chunk_2"));
    // The last cell of chunk 0's first column, then the first cell of chunk 1 just below it.
    const QRectF last = content->cellFrame(57);
    const QRectF next = content->cellFrame(60);
    ASSERT_NEAR(last.left(), 14, 1e-9);
    ASSERT_NEAR(next.left(), 14, 1e-9);
    // Scroll so that both show, then rest the pointer on the last cell of chunk 0.
    grid->setProperty("contentY", last.top() - 200);
    QTest::qWait(100);
    const QPointF onLast = content->mapToScene(last.center());
    QTest::mouseMove(window.get(), onLast.toPoint());
    QTest::qWait(100);
    ASSERT_EQ(content->hoveredIndex(), 57);
    EXPECT_EQ(content->cellItem(57)->z(), 10);
    EXPECT_EQ(content->cellItem(60)->z(), 0);
    // Scaled by a fifth, the red cell reaches over the gap into the blue one below.
    const QImage shot = window->grabWindow();
    const QPointF overlap = content->mapToScene(QPointF(next.center().x(), next.top() + 8));
    EXPECT_EQ(shot.pixelColor(overlap.toPoint()), QColor("#ff0000"));
}

TEST_F(CollectionGridWindow, AZeroWidthWindowLaysOutWithoutCells)
{
    open(500, 500, CollectionGridLayout::Grid);
    window->setWidth(0);
    QTest::qWait(50);
    EXPECT_EQ(content->cellFrame(0).width(), 0);
    window->setWidth(1000);
    QTest::qWait(50);
    EXPECT_GT(content->cellFrame(0).width(), 300);
    EXPECT_GT(content->liveCount(), 0);
}

TEST_F(CollectionGridWindow, CellsAreMadeAtTheirFrames)
{
    for (const auto layout : {CollectionGridLayout::Grid, CollectionGridLayout::Masonry}) {
        SCOPED_TRACE(int(layout));
        open(60, 60, layout);
        ASSERT_TRUE(QTest::qWaitFor([&] { return content->liveCount() > 0; }, 5000));
        for (int index = 0; index < 60; ++index) {
            if (QQuickItem* cell = content->cellItem(index)) {
                EXPECT_EQ(cell->property("frameAtCompletion").toRectF(), content->cellFrame(index)) << index;
            }
        }
    }
}

// Every cell whose frame meets the viewport is shown, every other cell the grid holds is hidden, after
// each way the frames or the viewport can move: a scroll, the header growing above the items, a narrower
// window laying the items out again, and a page that arrives late on a slow source.
void CollectionGridWindow::expectShownCellsToFollowTheViewport(CollectionGridLayout::Value layout)
{
    open(500, 250, layout);
    const auto shownMatchesViewport = [&] {
        if (!content->isLaidOut() || content->liveCount() == 0) {
            return false;
        }
        for (int index = 0; index < source.items()->rowCount(); ++index) {
            const QRectF frame = content->mapRectToItem(grid, content->cellFrame(index));
            const bool inViewport = frame.bottom() > 0 && frame.top() < grid->height();
            QQuickItem* cell = content->cellItem(index);
            if ((cell && cell->isVisible()) != inViewport) {
                return false;
            }
        }
        return true;
    };
    const auto hiddenCells = [&] {
        int hidden = 0;
        for (int index = 0; index < source.items()->rowCount(); ++index) {
            QQuickItem* cell = content->cellItem(index);
            hidden += cell && !cell->isVisible() ? 1 : 0;
        }
        return hidden;
    };
    ASSERT_TRUE(QTest::qWaitFor(shownMatchesViewport, 30000)) << "first appearance";
    EXPECT_GT(hiddenCells(), 0) << "the band below holds ready cells";

    grid->setProperty("contentY", 1500);
    EXPECT_TRUE(QTest::qWaitFor(shownMatchesViewport, 30000)) << "scrolled";

    window->setProperty("headerHeight", 450);
    EXPECT_TRUE(QTest::qWaitFor(shownMatchesViewport, 30000)) << "the header grew";

    window->setWidth(640);
    EXPECT_TRUE(QTest::qWaitFor(shownMatchesViewport, 30000)) << "laid out again narrower";

    // A page that takes its time: the cells it brings in below show as the viewport reaches them.
    source.setProperty("delay", 300);
    grid->setProperty("contentY", contentHeight() - grid->height());
    ASSERT_TRUE(QTest::qWaitFor([&] { return source.items()->rowCount() == 500; }, 30000));
    grid->setProperty("contentY", contentY() + 400);
    EXPECT_TRUE(QTest::qWaitFor(shownMatchesViewport, 30000)) << "the late page";
    EXPECT_GT(hiddenCells(), 0) << "the band above holds ready cells";
}

TEST_F(CollectionGridWindow, ExactlyTheCellsInTheViewportAreShownWhereverTheGridsFramesMove)
{
    expectShownCellsToFollowTheViewport(CollectionGridLayout::Grid);
}

TEST_F(CollectionGridWindow, ExactlyTheCellsInTheViewportAreShownWhereverTheMasonrysFramesMove)
{
    expectShownCellsToFollowTheViewport(CollectionGridLayout::Masonry);
}

TEST_F(CollectionGridWindow, AGridMadeInAHiddenTabLoadsOnlyWhenTheTabIsFirstShown)
{
    openScene(hiddenTabScene, 200, 60);
    QCoreApplication::processEvents();
    EXPECT_EQ(source.loadCount(), 0) << "the hidden grid fetched";
    EXPECT_EQ(source.items()->rowCount(), 0);

    window->setProperty("tabShown", true);
    ASSERT_TRUE(processEventsUntil([&] { return source.items()->rowCount() == 60 && !source.isLoading(); }));
    EXPECT_EQ(source.loadCount(), 1) << "one first page, not one per request";
}

TEST_F(CollectionGridWindow, APromotableGridsCardHidesAndShowsAgainWithoutAFade)
{
    openScene(promotableScene, 40, 40);
    auto* host = window->property("host").value<QQuickItem*>();
    // A cell of the grid: delegates are found through the item tree, not as object children.
    CardPromotion* card = nullptr;
    ASSERT_TRUE(processEventsUntil([&] {
        CardPromotion::forEachSource(
            *host, [](QQuickItem&) { return false; }, [&](CardPromotion& source) { card = &source; });
        return card != nullptr;
    }));

    // The host draws the card itself meanwhile: a fade would show it twice, or not at all, for a moment.
    card->setHidden(true);
    EXPECT_EQ(card->item()->opacity(), 0.0);
    card->setHidden(false);
    EXPECT_EQ(card->item()->opacity(), 1.0);
}
