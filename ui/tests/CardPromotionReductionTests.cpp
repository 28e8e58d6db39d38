#include "CardPromotionDiagnostics.h"
#include "CardPromotionHost.h"
#include "CardPromotionHostLayer.h"
#include "CardPromotionUnifiedRenderedLayer.h"
#include "ManualClock.h"
#include "QmlSceneWindow.h"

#include <QtQml/qqmlextensionplugin.h>
#include <gtest/gtest.h>

Q_IMPORT_QML_PLUGIN(Vistrel_UIPlugin)

// The diagnostics switch is read once per process: on for this program before anything asks.
static const bool diagnosticsOn = qputenv("VISTREL_CARD_PROMOTION_DIAGNOSTICS", "1");

namespace {

// Three sources under each kind of host; `shift` moves the first of them.
const char* const sceneText = R"(
import QtQuick
import Vistrel.UI
Item {
    width: 600; height: 300
    property real shift: 0
    CardPromotionHost {
        width: 600; height: 140
        diagnosticsName: "payloads"
        promotedContent: Component { Item { required property var payload; required property rect frame
            required property var hoverLocation; required property bool transformIsActive } }
        Repeater {
            model: 3
            Item { x: 10 + index * 150 + (index === 0 ? shift : 0); y: 10; width: 100; height: 100
                   CardPromotion.id: "p" + index; CardPromotion.payload: "p" + index }
        }
    }
    CardPromotionHostLayer {
        y: 150; width: 600; height: 140
        content: Component { Item { required property var identifier; required property rect frame
            required property var hoverLocation; required property bool transformIsActive } }
        Repeater {
            model: 3
            Item { x: 10 + index * 150 + (index === 0 ? shift : 0); y: 10; width: 100; height: 100
                   CardPromotion.id: "f" + index }
        }
    }
})";

} // namespace

TEST(CardPromotionDiagnostics, APassWhereNothingChangedReducesNothing)
{
    ASSERT_TRUE(diagnosticsOn);
    CardPromotionDiagnostics& diagnostics = CardPromotionDiagnostics::shared();
    ASSERT_TRUE(diagnostics.enabled);
    QmlSceneWindow scene(sceneText, QSize(600, 300));
    const auto passes = [&](int count) {
        for (int i = 0; i < count; ++i) {
            QCoreApplication::processEvents();
            scene.only<CardPromotionHost>().resolveSources();
            scene.only<CardPromotionHostLayer>().resolveSources();
        }
    };
    const auto reductions = [&] {
        QMutexLocker locker(&diagnostics.lock);
        return std::pair(diagnostics.counters.payloadPreferenceReductions,
                         diagnostics.counters.framePreferenceReductions);
    };
    passes(1);
    const auto first = reductions();
    EXPECT_GE(first.first, 3);
    EXPECT_GE(first.second, 3);

    // Thirty passes over the same sources: their preferences are not reduced again.
    passes(30);
    EXPECT_EQ(reductions(), first);

    // A source that moves reduces the preference again, once per reporting source.
    scene.root->setProperty("shift", 20);
    passes(1);
    EXPECT_EQ(reductions(), std::pair(first.first + 3, first.second + 3));
    passes(30);
    EXPECT_EQ(reductions(), std::pair(first.first + 3, first.second + 3));
}

// The rendered layer samples its host's resolution on every evaluation: the host's passes and each
// snapshot the coordinator publishes between them.
TEST(CardPromotionDiagnostics, TheRenderedLayerSamplesASnapshotPublishedBetweenPasses)
{
    CardPromotionDiagnostics& diagnostics = CardPromotionDiagnostics::shared();
    ASSERT_TRUE(diagnostics.enabled);
    const auto samples = [&] {
        QMutexLocker locker(&diagnostics.lock);
        return diagnostics.counters.hostResolutionSamples;
    };
    ManualClock clock;
    CardPromotionCoordinator coordinator(clock);
    QQuickItem host;
    CardPromotionUnifiedRenderedLayer layer(coordinator, clock, {}, &host);
    const CardPromotionKey card = CardPromotionKey::of(QStringLiteral("a"));
    const CardPromotionResolvedSource source{QRectF(10, 10, 100, 100), QStringLiteral("a")};
    CardPromotionUnifiedRenderedLayer::Pass pass;
    pass.resolvedSources.insert(card, source);
    pass.trackingFrames = {{card, source.frame}};
    pass.interactionBounds = QRectF(0, 0, 300, 200);
    pass.diagnosticsContext = QStringLiteral("sampled");
    layer.update(pass);
    const qint64 afterPass = samples();
    EXPECT_GE(afterPass, 1);

    coordinator.trackingChanged(card, source, QPointF(5, 5), true, false, pass.diagnosticsContext);
    ASSERT_EQ(coordinator.snapshot().activeID, card);
    EXPECT_GT(samples(), afterPass);
}
