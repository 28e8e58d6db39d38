#include "CardPromotionScrollState.h"
#include "CardScrollActivity.h"
#include "EventWait.h"
#include "ManualClock.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QWheelEvent>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>
#include <memory>

Q_IMPORT_QML_PLUGIN(Vistrel_UIPlugin)

namespace {

// Two pausing grids side by side and one reporting shelf, each holding a card, under one observer.
const char* const scene = R"(
import QtQuick
import Vistrel.UI
Item {
    width: 900; height: 300
    Item {
        objectName: "observer"
        anchors.fill: parent
        Flickable {
            objectName: "left"; x: 0; width: 300; height: 300; contentHeight: 3000
            // Wheel events reach the container without moving it, so the bursts alone are seen.
            interactive: false
            CardScrollActivity.pausesHover: true
            Item { objectName: "leftCard"; width: 100; height: 100 }
        }
        Flickable {
            objectName: "right"; x: 300; width: 300; height: 300; contentHeight: 3000
            interactive: false
            CardScrollActivity.pausesHover: true
            Item { objectName: "rightCard"; width: 100; height: 100 }
        }
        Flickable {
            objectName: "shelf"; x: 600; width: 300; height: 300; contentWidth: 3000
            interactive: false
            CardScrollActivity.reportsActivity: true
            Item { objectName: "shelfCard"; width: 100; height: 100 }
        }
    }
    Item { objectName: "outside" }
    Flickable {
        objectName: "sidewaysShelf"; width: 300; height: 100; contentWidth: 3000
        flickableDirection: Flickable.HorizontalFlick
        interactive: false
        CardScrollActivity.reportsActivity: true
    }
    Flickable {
        objectName: "uprightPage"; width: 300; height: 100; contentHeight: 3000
        flickableDirection: Flickable.VerticalFlick
        interactive: false
        CardScrollActivity.pausesHover: true
    }
    Flickable {
        objectName: "fittedShelf"; width: 300; height: 100; contentWidth: 3000; contentHeight: 100
        interactive: false
        CardScrollActivity.reportsActivity: true
    }
})";

class CardScrollActivityTest : public ::testing::Test {
protected:
    CardScrollActivityTest()
    {
        CardScrollActivity::setClock(&clock);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(scene, QUrl());
        root.reset(qobject_cast<QQuickItem*>(component.create()));
        EXPECT_TRUE(root) << component.errorString().toStdString();
        window.resize(900, 300);
        root->setParentItem(window.contentItem());
        window.show();
    }
    ~CardScrollActivityTest() override
    {
        root.reset();
        CardScrollActivity::setClock(nullptr);
    }

    QQuickItem* item(const char* name) const
    {
        return root->findChild<QQuickItem*>(QString::fromLatin1(name));
    }
    CardScrollActivity& activity(const char* name) const { return *CardScrollActivity::of(item(name)); }
    static qint64 count() { return CardPromotionScrollState::shared().scrollingContainerCount(); }

    void wheel(const char* name, QPoint angle = QPoint(0, -120), QPoint pixels = QPoint())
    {
        QWheelEvent event(QPointF(10, 10), QPointF(10, 10), pixels, angle, Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(item(name), &event);
    }

    ManualClock clock;
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;
};

} // namespace

TEST_F(CardScrollActivityTest, AWheelBurstScrollsUntil150MillisecondsAfterItsLastEvent)
{
    ASSERT_EQ(count(), 0);
    const CardScrollActivity& card = activity("leftCard");
    EXPECT_FALSE(card.containerIsScrolling());
    wheel("left");
    EXPECT_EQ(count(), 1);
    EXPECT_TRUE(card.containerIsScrolling());
    clock.advance(100);
    wheel("left");
    clock.advance(149);
    EXPECT_TRUE(activity("left").isScrolling());
    clock.advance(1);
    EXPECT_FALSE(activity("left").isScrolling());
    EXPECT_FALSE(card.containerIsScrolling());
    EXPECT_EQ(count(), 0);
}

TEST_F(CardScrollActivityTest, OnlyAWheelAlongAnAxisTheContainerMovesOnIsABurst)
{
    const struct {
        const char* container;
        QPoint angle;
        QPoint pixels;
        bool scrolls;
    } cases[] = {
        {"sidewaysShelf", {0, -120}, {}, false},      {"sidewaysShelf", {-120, 0}, {}, true},
        {"sidewaysShelf", {0, -40}, {0, -12}, false}, {"sidewaysShelf", {-40, 0}, {-12, 0}, true},
        {"sidewaysShelf", {-40, -120}, {}, true},     {"uprightPage", {0, -120}, {}, true},
        {"uprightPage", {-120, 0}, {}, false},        {"fittedShelf", {0, -120}, {}, false},
        {"fittedShelf", {-120, 0}, {}, true},
    };
    for (const auto& c : cases) {
        wheel(c.container, c.angle, c.pixels);
        EXPECT_EQ(activity(c.container).isScrolling(), c.scrolls)
            << c.container << " " << c.angle.x() << "," << c.angle.y() << " px " << c.pixels.x() << ","
            << c.pixels.y();
        clock.advance(CardScrollActivity::wheelBurstMilliseconds);
        EXPECT_FALSE(activity(c.container).isScrolling());
        EXPECT_EQ(count(), 0);
    }
}

TEST_F(CardScrollActivityTest, SideBySideContainersCountTwiceAndAnAncestorSeesTheirOr)
{
    const CardScrollActivity& observer = activity("observer");
    wheel("left");
    clock.advance(100);
    wheel("right");
    EXPECT_EQ(count(), 2);
    EXPECT_TRUE(observer.descendantIsScrolling());
    // The other grid's card is not paused by its neighbour.
    clock.advance(60);
    EXPECT_EQ(count(), 1);
    EXPECT_FALSE(activity("leftCard").containerIsScrolling());
    EXPECT_TRUE(activity("rightCard").containerIsScrolling());
    EXPECT_TRUE(observer.descendantIsScrolling());
    clock.advance(100);
    EXPECT_FALSE(observer.descendantIsScrolling());
    EXPECT_FALSE(activity("outside").descendantIsScrolling());
    EXPECT_FALSE(activity("outside").containerIsScrolling());
}

TEST_F(CardScrollActivityTest, AReporterCountsButLeavesItsCardsTracking)
{
    wheel("shelf");
    EXPECT_EQ(count(), 1);
    EXPECT_TRUE(activity("observer").descendantIsScrolling());
    EXPECT_FALSE(activity("shelfCard").containerIsScrolling());
    // A page may set the value for the shelf's content itself.
    activity("shelf").setContainerIsScrolling(true);
    EXPECT_TRUE(activity("shelfCard").containerIsScrolling());
    clock.advance(150);
    EXPECT_EQ(count(), 0);
}

TEST_F(CardScrollActivityTest, AnimatedScrollsAndFlicksCount)
{
    CardScrollActivity& left = activity("left");
    left.beginScrollAnimation();
    EXPECT_EQ(count(), 1);
    left.endScrollAnimation();
    EXPECT_EQ(count(), 0);

    ASSERT_TRUE(QMetaObject::invokeMethod(item("left"), "flick", Q_ARG(qreal, 0), Q_ARG(qreal, -3000)));
    EXPECT_TRUE(left.isScrolling());
    EXPECT_TRUE(activity("leftCard").containerIsScrolling());
    EXPECT_TRUE(processEventsUntil([&] { return !item("left")->property("moving").toBool(); }));
    EXPECT_FALSE(left.isScrolling());
    EXPECT_EQ(count(), 0);
}

TEST_F(CardScrollActivityTest, AContainerThatGoesWhileScrollingGivesItsCountBack)
{
    wheel("left");
    wheel("right");
    ASSERT_EQ(count(), 2);
    item("right")->setVisible(false);
    EXPECT_EQ(count(), 1);
    delete item("left");
    EXPECT_EQ(count(), 0);
    // Shown again, it starts from rest.
    item("right")->setVisible(true);
    EXPECT_FALSE(activity("right").isScrolling());
    EXPECT_EQ(count(), 0);
}
