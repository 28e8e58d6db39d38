#include "CardPromotion.h"
#include "CardPromotionFrameOverlay.h"
#include "CardPromotionHost.h"
#include "CardPromotionHostLayer.h"
#include "ManualClock.h"
#include "QmlSceneWindow.h"

#include <gtest/gtest.h>

namespace {

// Two frame sources under the binding-driven host; each card's face steps aside while it is promoted,
// and a frame overlay rings the active card.
const char* const sceneText = R"(
import QtQuick
import Vistrel.UI
Item {
    width: 400; height: 300
    CardPromotionHostLayer {
        id: bindingHost
        objectName: "layer"
        anchors.fill: parent
        content: Component {
            Rectangle {
                required property var identifier
                required property rect frame
                required property var hoverLocation
                required property bool transformIsActive
                objectName: "drawn " + identifier
                x: frame.x; y: frame.y; width: frame.width; height: frame.height
            }
        }
        Repeater {
            model: ["A", "B"]
            Rectangle {
                objectName: modelData
                x: 10 + index * 150; y: 10; width: 100; height: 100
                CardPromotion.id: modelData
                CardPromotion.isPromoted: bindingHost.promotedIDs.indexOf(modelData) >= 0
                Rectangle { objectName: "face " + modelData; anchors.fill: parent; opacity: CardPromotion.sourceIsPromoted ? 0 : 1 }
            }
        }
        CardPromotionFrameOverlay {
            objectName: "overlay"
            anchors.fill: parent
            activeID: bindingHost.activeID
            content: Component { Rectangle { required property rect frame; x: frame.x; y: frame.y; width: frame.width; height: frame.height } }
        }
    }
})";

class CardPromotionHostLayerTest : public ::testing::Test {
protected:
    CardPromotionHostLayerTest() { settle(); }
    ~CardPromotionHostLayerTest() override { CardPromotionHost::setClock(nullptr); }

    CardPromotionHostLayer& layer() const { return scene.only<CardPromotionHostLayer>(); }
    QQuickItem* find(const QString& name) const { return scene.find(name); }
    void settle()
    {
        QCoreApplication::processEvents();
        layer().resolveSources();
        scene.only<CardPromotionFrameOverlay>().follow();
        clock.advance(0);
    }
    void move(QPointF at)
    {
        scene.send(QEvent::MouseMove, at);
        settle();
    }

    ManualClock clock;
    const bool clockSet = [this] {
        CardPromotionHost::setClock(&clock);
        return true;
    }();
    QmlSceneWindow scene{sceneText, QSize(400, 300)};
    QQuickItem* root = scene.root.get();
};

TEST_F(CardPromotionHostLayerTest, TheEnteredCardIsTheCallersActiveCardAndStepsAsideWhileDrawn)
{
    move({50, 50});
    EXPECT_EQ(layer().activeID(), QStringLiteral("A"));
    EXPECT_EQ(layer().promotedIDs(), QVariantList{QStringLiteral("A")});
    EXPECT_EQ(find(QStringLiteral("face A"))->opacity(), 0);
    EXPECT_EQ(find(QStringLiteral("face B"))->opacity(), 1);
    QQuickItem* drawn = find(QStringLiteral("drawn A"));
    ASSERT_TRUE(drawn);
    EXPECT_TRUE(drawn->property("transformIsActive").toBool());
    CardPromotionFrameOverlay* overlay =
        root->findChild<CardPromotionFrameOverlay*>(QStringLiteral("overlay"));
    ASSERT_TRUE(overlay->drawn());
    EXPECT_EQ(overlay->drawn()->property("frame").toRectF(), QRectF(10, 10, 100, 100));

    // Left for none: A stays the active card, its transform off, until its exit ends.
    move({50, 250});
    clock.advance(60);
    EXPECT_EQ(layer().activeID(), QStringLiteral("A"));
    EXPECT_FALSE(find(QStringLiteral("drawn A"))->property("transformIsActive").toBool());
    clock.advance(260);
    EXPECT_FALSE(layer().activeID().isValid());
    EXPECT_TRUE(layer().promotedIDs().isEmpty());
    EXPECT_EQ(find(QStringLiteral("face A"))->opacity(), 1);
    settle();
    EXPECT_FALSE(overlay->drawn()) << "no active card, nothing drawn";
}

// The caller's active card, given before the host's first pass, is kept and drawn.
TEST(CardPromotionHostLayerStart, KeepsTheCallersFirstActiveCard)
{
    ManualClock clock;
    CardPromotionHost::setClock(&clock);
    const QByteArray text =
        QByteArray(sceneText).replace("id: bindingHost\n", "id: bindingHost; activeID: \"B\"\n");
    {
        QmlSceneWindow scene{text.constData(), QSize(400, 300)};
        CardPromotionHostLayer& layer = scene.only<CardPromotionHostLayer>();
        QCoreApplication::processEvents();
        layer.resolveSources();
        EXPECT_EQ(layer.activeID(), QStringLiteral("B"));
        QQuickItem* drawn = scene.find(QStringLiteral("drawn B"));
        ASSERT_TRUE(drawn);
        EXPECT_EQ(drawn->property("frame").toRectF(), QRectF(160, 10, 100, 100));
    }
    CardPromotionHost::setClock(nullptr);
}

// A drawn card that gives itself no place on an axis is centred in the layer on that axis, also after the
// layer changes size; one that places itself keeps its place.
TEST(CardPromotionHostLayerPlacement, CentresADrawnCardOnTheAxesItDoesNotPlace)
{
    struct Case {
        const char* name;
        const char* placement;
        QPointF at;
        QPointF afterResize;
    };
    const Case cases[] = {
        {"no place", "", {150, 100}, {250, 150}},
        {"its frame's x only", "x: frame.x;", {10, 100}, {10, 150}},
        {"a fixed y only", "y: 30;", {150, 30}, {250, 30}},
        {"its frame", "x: frame.x; y: frame.y;", {10, 10}, {10, 10}},
    };
    ManualClock clock;
    CardPromotionHost::setClock(&clock);
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        const QByteArray text = QByteArray(sceneText).replace(
            "x: frame.x; y: frame.y; width: frame.width", QByteArray(test.placement) + " width: frame.width");
        QmlSceneWindow scene{text.constData(), QSize(400, 300)};
        CardPromotionHostLayer& layer = scene.only<CardPromotionHostLayer>();
        QCoreApplication::processEvents();
        layer.resolveSources();
        scene.send(QEvent::MouseMove, QPointF(50, 50));
        QCoreApplication::processEvents();
        layer.resolveSources();
        clock.advance(0);
        const QQuickItem* drawn = scene.find(QStringLiteral("drawn A"));
        ASSERT_TRUE(drawn);
        EXPECT_EQ(drawn->position(), test.at);
        scene.root->setSize(QSizeF(600, 400));
        QCoreApplication::processEvents();
        layer.resolveSources();
        EXPECT_EQ(drawn->position(), test.afterResize);
    }
    CardPromotionHost::setClock(nullptr);
}

} // namespace
