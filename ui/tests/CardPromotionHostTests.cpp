#include "CardPromotion.h"
#include "CardPromotionHost.h"
#include "CardScrollActivity.h"
#include "EventWait.h"
#include "ManualClock.h"
#include "QmlSceneWindow.h"

#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Vistrel_UIPlugin)

namespace {

// A grid of 100 x 100 cards, five to a row on a 110 pitch, under a host, with a marked bar over the
// fourth row. Each card has a right-click area and a tap handler of its own.
const char* const sceneText = R"(
import QtQuick
import QtQuick.Controls
import Vistrel.UI
Item {
    id: root
    width: 600; height: 400
    property var taps: []
    property int rightClicks: 0
    property bool menuHasItems: false
    CardPromotionHost {
        objectName: "host"
        anchors.fill: parent
        diagnosticsName: "grid"
        onTapped: (payload) => root.taps = root.taps.concat([payload])
        contextMenu: (payload) => root.menuHasItems ? fullMenu : emptyMenu
        promotedContent: Component {
            Rectangle {
                required property var payload
                required property rect frame
                required property var hoverLocation
                required property bool transformIsActive
                objectName: "copy " + payload
                color: "orange"
            }
        }
        // Bad sources: two with one identifier, one at a position that is not a number.
        Item { x: 560; y: 10; width: 30; height: 30; CardPromotion.id: "twin"; CardPromotion.payload: "first" }
        Item { x: 560; y: 50; width: 30; height: 30; CardPromotion.id: "twin"; CardPromotion.payload: "second" }
        Item { x: 520; y: 10; width: 30; height: 30; scale: 0 / 0; CardPromotion.id: "lost" }
        GridView {
            objectName: "grid"
            width: 550; height: 400
            clip: true
            cellWidth: 110; cellHeight: 110
            model: 40
            CardScrollActivity.pausesHover: true
            delegate: Rectangle {
                objectName: "card" + index
                width: 100; height: 100
                color: "steelblue"
                opacity: CardPromotion.isHidden ? 0 : 1
                CardPromotion.id: "card" + index
                CardPromotion.payload: "card" + index
                MouseArea { anchors.fill: parent; acceptedButtons: Qt.RightButton; onPressed: root.rightClicks++ }
                TapHandler { objectName: "tapHandler" + index }
            }
        }
    }
    Item {
        objectName: "barHolder"
        anchors.fill: parent
        Rectangle { objectName: "bar"; y: 330; width: 600; height: 70; CardPromotion.interactionExclusion: true }
    }
    Menu { id: emptyMenu }
    Menu { id: fullMenu; objectName: "fullMenu"; MenuItem { text: "Open" } }
})";

class CardPromotionHostTest : public ::testing::Test {
protected:
    CardPromotionHostTest() { settle(); }
    ~CardPromotionHostTest() override
    {
        CardPromotionHost::setClock(nullptr);
        CardScrollActivity::setClock(nullptr);
    }

    CardPromotionHost& host() const { return scene.only<CardPromotionHost>(); }
    QQuickItem* item(const QString& name) const { return scene.find(name); }
    CardPromotionCoordinator& coordinator() const { return *host().coordinator(); }
    QString active() const { return coordinator().snapshot().activeID.description(); }
    QQuickItem* copy(const QString& card) const
    {
        return host().renderedLayer()->promotedItem(CardPromotionKey::of(card));
    }
    QObject* handler(const QString& name) const
    {
        for (QObject* object : item(QStringLiteral("card0"))->children()) {
            if (object->objectName() == name) {
                return object;
            }
        }
        return nullptr;
    }

    // One frame's pass and the turns that follow it.
    void settle()
    {
        QCoreApplication::processEvents();
        host().resolveSources();
        clock.advance(0);
    }
    void send(QEvent::Type type, QPointF at, Qt::MouseButton button = Qt::NoButton)
    {
        scene.send(type, at, button);
        settle();
    }
    void move(QPointF at) { send(QEvent::MouseMove, at); }
    void click(QPointF from, QPointF to, Qt::MouseButton button = Qt::LeftButton)
    {
        send(QEvent::MouseButtonPress, from, button);
        move(to);
        send(QEvent::MouseButtonRelease, to, button);
    }

    ManualClock clock;
    // The clocks are in place before the scene makes its host.
    const bool clocksSet = [this] {
        CardPromotionHost::setClock(&clock);
        CardScrollActivity::setClock(&clock);
        return true;
    }();
    QmlSceneWindow scene{sceneText, QSize(600, 400)};
    QQuickWindow& window = scene.window;
    QQuickItem* root = scene.root.get();
};

TEST_F(CardPromotionHostTest, TheCardUnderThePointerIsDrawnAboveTheGridWhileTheGridCardHides)
{
    move({50, 50});
    EXPECT_EQ(active(), "card0");
    QQuickItem* promoted = copy(QStringLiteral("card0"));
    ASSERT_TRUE(promoted);
    EXPECT_EQ(QRectF(promoted->position(), promoted->size()), QRectF(0, 0, 100, 100));
    EXPECT_EQ(promoted->property("hoverLocation").toPointF(), QPointF(50, 50));
    EXPECT_TRUE(promoted->property("transformIsActive").toBool()) << "switched on a turn later";
    EXPECT_TRUE(CardPromotion::of(item(QStringLiteral("card0")))->isHidden());
    EXPECT_FALSE(CardPromotion::of(item(QStringLiteral("card1")))->isHidden());
}

TEST_F(CardPromotionHostTest, ACardAppearingUnderARestingPointerHoversNextTurn)
{
    QQuickItem* card = item(QStringLiteral("card7"));
    card->setVisible(false);
    settle();
    const QPoint over(280, 160);
    QCursor::setPos(window.mapToGlobal(over));
    move(over);
    ASSERT_EQ(active(), "nil");
    card->setVisible(true);
    QCoreApplication::processEvents();
    host().resolveSources();
    EXPECT_EQ(active(), "nil") << "not in the same turn";
    clock.advance(0);
    EXPECT_EQ(active(), "card7");
}

TEST_F(CardPromotionHostTest, ATapIsAClickThatStaysOnItsCardWithinFivePoints)
{
    struct Row {
        QPointF from;
        QPointF to;
        bool taps;
    };
    for (const Row& row : {Row{{20, 20}, {23, 24}, true}, Row{{20, 20}, {25.01, 20}, false},
                           Row{{50, 50}, {160, 50}, false}, Row{{130, 20}, {130, 25}, true}}) {
        root->setProperty("taps", QVariantList());
        click(row.from, row.to);
        const QVariantList taps = root->property("taps").toList();
        EXPECT_EQ(taps.size(), row.taps ? 1 : 0)
            << row.from.x() << "," << row.from.y() << " to " << row.to.x();
        move({590, 390});
        clock.advance(300);
    }
    EXPECT_EQ(root->property("taps").toList(), QVariantList{QStringLiteral("card1")});
}

TEST_F(CardPromotionHostTest, NoItemBelowIsLeftPressedByATap)
{
    click({20, 20}, {21, 21});
    QObject* tapHandler = handler(QStringLiteral("tapHandler0"));
    ASSERT_TRUE(tapHandler);
    EXPECT_FALSE(tapHandler->property("pressed").toBool());
    EXPECT_EQ(window.mouseGrabberItem(), nullptr);
    EXPECT_FALSE(item(QStringLiteral("grid"))->property("dragging").toBool());
    // A press between the cards goes to the grid as usual, and so does its release.
    send(QEvent::MouseButtonPress, {105, 50}, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, {105, 50}, Qt::LeftButton);
    EXPECT_EQ(window.mouseGrabberItem(), nullptr);
}

TEST_F(CardPromotionHostTest, NewExclusionFramesHoldForAPressBeforeTheNextPass)
{
    host().setInteractionExclusionFrames({QRectF(0, 0, 100, 100)});
    // A press right after controls over the card appeared, before the next frame.
    scene.send(QEvent::MouseButtonPress, {50, 50}, Qt::LeftButton);
    scene.send(QEvent::MouseButtonRelease, {50, 50}, Qt::LeftButton);
    settle();
    EXPECT_TRUE(root->property("taps").toList().isEmpty());
    // Beside the frames a card still takes its tap.
    click({130, 20}, {130, 20});
    EXPECT_EQ(root->property("taps").toList(), QVariantList{QStringLiteral("card1")});
}

TEST_F(CardPromotionHostTest, ARightClickOpensTheCardsMenuOrPassesWhenTheMenuIsEmpty)
{
    click({50, 50}, {50, 50}, Qt::RightButton);
    EXPECT_EQ(root->property("rightClicks").toInt(), 1) << "an empty menu passes the click on";

    root->setProperty("menuHasItems", true);
    click({50, 50}, {50, 50}, Qt::RightButton);
    EXPECT_EQ(root->property("rightClicks").toInt(), 1);
    EXPECT_TRUE(root->findChild<QObject*>(QStringLiteral("fullMenu"))->property("visible").toBool());
}

TEST_F(CardPromotionHostTest, NothingPromotesUnderAMarkedBarUnlessItIsHiddenOrTransparent)
{
    move({50, 350});
    EXPECT_EQ(active(), "nil");
    move({50, 300});
    EXPECT_EQ(active(), "card10");
    move({50, 340});
    EXPECT_EQ(active(), "nil") << "the bar clears the hover at once";

    struct Row {
        const char* property;
        const char* on;
        QVariant value;
    };
    for (const Row& row :
         {Row{"opacity", "bar", 0.0}, Row{"visible", "barHolder", false}, Row{"opacity", "barHolder", 0.0}}) {
        item(QString::fromLatin1(row.on))->setProperty(row.property, row.value);
        move({60, 350});
        EXPECT_EQ(active(), "card15") << row.on << "." << row.property;
        item(QString::fromLatin1(row.on))
            ->setProperty(row.property,
                          row.property == QByteArray("visible") ? QVariant(true) : QVariant(1.0));
        move({60, 345});
        EXPECT_EQ(active(), "nil");
    }
}

TEST_F(CardPromotionHostTest, TheCardLeftForAnotherIsDrawnBelowItForItsExit)
{
    move({50, 50});
    move({150, 50});
    QQuickItem* leaving = copy(QStringLiteral("card0"));
    QQuickItem* entering = copy(QStringLiteral("card1"));
    ASSERT_TRUE(leaving && entering);
    EXPECT_LT(leaving->z(), entering->z());
    EXPECT_FALSE(leaving->property("transformIsActive").toBool());
    EXPECT_TRUE(CardPromotion::of(item(QStringLiteral("card0")))->isHidden());
    clock.advance(259);
    EXPECT_TRUE(copy(QStringLiteral("card0")));
    clock.advance(1);
    EXPECT_FALSE(copy(QStringLiteral("card0")));
    EXPECT_FALSE(CardPromotion::of(item(QStringLiteral("card0")))->isHidden());
}

TEST_F(CardPromotionHostTest, ScrollingEndsThePromotionOnceAndNoCardPromotesUntilThePointerMoves)
{
    move({50, 50});
    QWheelEvent wheel(QPointF(50, 50), window.mapToGlobal(QPointF(50, 50)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&window, &wheel);
    settle();
    EXPECT_EQ(active(), "nil");
    EXPECT_TRUE(coordinator().isExiting(CardPromotionKey::of(QStringLiteral("card0"))));
    move({160, 60});
    EXPECT_EQ(active(), "nil") << "tracking is off while the grid scrolls";
    clock.advance(CardScrollActivity::wheelBurstMilliseconds + 300);
    // The wheel's own motion runs on the window's animation frames.
    QQuickItem* grid = item(QStringLiteral("grid"));
    ASSERT_TRUE(processEventsUntil([grid] { return !grid->property("moving").toBool(); }));
    settle();
    ASSERT_FALSE(CardScrollActivity::of(&host())->descendantIsScrolling());
    EXPECT_EQ(active(), "nil") << "the end of a scroll promotes nothing by itself";
    move({161, 61});
    EXPECT_NE(active(), "nil");
}

TEST_F(CardPromotionHostTest, ALaterSourceWithTheSameIdentifierWinsAndFramesThatAreNotNumbersAreLeftOut)
{
    const CardPromotionCoordinator::Sources& sources = coordinator().sources();
    ASSERT_TRUE(sources.contains(CardPromotionKey::of(QStringLiteral("twin"))));
    EXPECT_EQ(sources.value(CardPromotionKey::of(QStringLiteral("twin"))).frame, QRectF(560, 50, 30, 30));
    EXPECT_FALSE(sources.contains(CardPromotionKey::of(QStringLiteral("lost"))));
    EXPECT_FALSE(sources.contains(CardPromotionKey::of(QStringLiteral("card39")))) << "outside the host";
    move({570, 20});
    EXPECT_EQ(active(), "nil") << "the earlier twin is not a card";
    move({570, 60});
    EXPECT_EQ(active(), "twin");
    EXPECT_EQ(copy(QStringLiteral("twin"))->property("payload").toString(), "second");
}

TEST_F(CardPromotionHostTest, ThePromotedCopyFollowsItsMovingCardWhichAloneAsksNothingOfTheCoordinator)
{
    move({50, 50});
    ASSERT_EQ(active(), "card0");
    item(QStringLiteral("grid"))->setX(3);
    settle();
    ASSERT_EQ(active(), "card0");
    EXPECT_EQ(copy(QStringLiteral("card0"))->position(), QPointF(3, 0)) << "drawn at the live frame";
    EXPECT_EQ(coordinator().sources().value(CardPromotionKey::of(QStringLiteral("card0"))).frame,
              QRectF(0, 0, 100, 100))
        << "a move without a change of the cards in view is no source update";
}

TEST_F(CardPromotionHostTest, DisablingTheHostEndsThePromotionAndKeepsTrackingOffUntilTheCardIsGone)
{
    move({50, 50});
    host().setIsEnabled(false);
    settle();
    EXPECT_EQ(active(), "nil");
    EXPECT_TRUE(coordinator().isExiting(CardPromotionKey::of(QStringLiteral("card0"))));
    move({160, 60});
    EXPECT_EQ(active(), "nil");
    clock.advance(260);
    EXPECT_FALSE(host().renderedLayer()->trackingView()) << "no tracking view once nothing is active";
    host().setIsEnabled(true);
    settle();
    move({161, 61});
    EXPECT_EQ(active(), "card1");
}

TEST_F(CardPromotionHostTest, AHostShownAgainStartsWithEveryCardInItsGrid)
{
    move({50, 50});
    move({150, 50});
    host().setVisible(false);
    host().setVisible(true);
    settle();
    EXPECT_TRUE(coordinator().snapshot().rendered.isEmpty());
    EXPECT_FALSE(copy(QStringLiteral("card0")));
    EXPECT_FALSE(CardPromotion::of(item(QStringLiteral("card0")))->isHidden());
    EXPECT_FALSE(CardPromotion::of(item(QStringLiteral("card1")))->isHidden());
}

} // namespace
