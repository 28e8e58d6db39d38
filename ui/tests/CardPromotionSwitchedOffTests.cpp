#include "CardPromotionHost.h"
#include "CardPromotionHostLayer.h"
#include "CardPromotionTrackingView.h"
#include "ManualClock.h"
#include "QmlSceneWindow.h"

#include <QSignalSpy>
#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Vistrel_UIPlugin)

// The mode words are read once per process: the binding-driven host is switched off for this program.
static const bool switchedOff = qputenv("VISTREL_DISCOVER_PERF_MODE", "noCardPromotionHost");

namespace {

const char* const sceneText = R"(
import QtQuick
import Vistrel.UI
Item {
    width: 400; height: 300
    CardPromotionHostLayer {
        anchors.fill: parent
        activeID: "B"
        content: Component {
            Rectangle {
                required property var identifier
                required property rect frame
                required property var hoverLocation
                required property bool transformIsActive
                objectName: "drawn " + identifier
            }
        }
        Repeater {
            model: ["A", "B"]
            Rectangle {
                objectName: modelData
                x: 10 + index * 150; y: 10; width: 100; height: 100
                CardPromotion.id: modelData
            }
        }
    }
})";

} // namespace

// Switched off, the host leaves its content as it is: it draws nothing, tracks nothing and never writes
// the caller's active card or its promoted set.
TEST(CardPromotionHostLayerSwitchedOff, LeavesTheContentAndTheCallersValuesAlone)
{
    ASSERT_TRUE(switchedOff);
    ManualClock clock;
    CardPromotionHost::setClock(&clock);
    {
        QmlSceneWindow scene{sceneText, QSize(400, 300)};
        CardPromotionHostLayer& layer = scene.only<CardPromotionHostLayer>();
        QSignalSpy promoted(&layer, &CardPromotionHostLayer::promotedIDsChanged);
        for (const QPointF at : {QPointF(50, 50), QPointF(200, 50), QPointF(50, 250)}) {
            scene.send(QEvent::MouseMove, at);
            QCoreApplication::processEvents();
            layer.resolveSources();
            clock.advance(300);
        }
        EXPECT_EQ(layer.activeID(), QStringLiteral("B"));
        EXPECT_TRUE(layer.promotedIDs().isEmpty());
        EXPECT_EQ(promoted.count(), 0);
        EXPECT_EQ(layer.childItems().size(), 3) << "only the two cards and their repeater";
        EXPECT_TRUE(layer.findChildren<CardPromotionTrackingView*>().isEmpty());
        EXPECT_FALSE(scene.find(QStringLiteral("drawn B")));
    }
    CardPromotionHost::setClock(nullptr);
}
