// Sweeps the pointer over a promotable grid of 2,000 cards, one move per frame, and prints the frame
// times (from frameSwapped) and how many snapshots the host published per pointer event; scripts/bench
// promotion runs it with the host and with VISTREL_DISCOVER_PERF_MODE=noCardPromotionHost.
#include "CardPromotionHost.h"
#include "FrameClock.h"
#include "HeifImageFormat.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>
#include <cmath>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(Norvane_CorePlugin)
Q_IMPORT_QML_PLUGIN(Vistrel_UIPlugin)

namespace {

// A zigzag over the grid, 7 points across and 3 down per step, so that the pointer crosses many cards
// and the gaps between them.
QPointF sweepPoint(int step)
{
    const double across = std::fmod(step * 7.0, 2 * 860.0);
    const double down = std::fmod(step * 3.0, 2 * 470.0);
    return {20 + (across < 860 ? across : 2 * 860 - across), 60 + (down < 470 ? down : 2 * 470 - down)};
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    bool ok = false;
    const int events = application.arguments().value(1).toInt(&ok);
    if (application.arguments().size() != 2 || !ok || events <= 0) {
        std::fputs("usage: promotion-bench EVENTS\n", stderr);
        return 2;
    }
    HeifImageFormat::registerPlugin();
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setInitialProperties(
        {{QStringLiteral("artworkFolder"), QUrl::fromLocalFile(QStringLiteral(BENCH_ARTWORK))}});
    view.setSource(QUrl::fromLocalFile(QStringLiteral(BENCH_SCENES "/promotion.qml")));
    if (view.status() != QQuickView::Ready) {
        std::fprintf(stderr, "%s\n", qPrintable(view.errors().value(0).toString()));
        return 1;
    }
    auto* host = view.rootObject()->findChild<CardPromotionHost*>(QStringLiteral("host"));

    // A warm-up of 60 frames, then one pointer move per frame.
    FrameClock clock(60);
    int sent = 0;
    int publishes = 0;
    int mostPerEvent = 0;
    QMetaObject::Connection counting;
    QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&] {
        const int frame = clock.tick();
        if (host && host->coordinator() && !counting) {
            counting = QObject::connect(host->coordinator(), &CardPromotionCoordinator::snapshotChanged,
                                        &view, [&] { ++publishes; });
        }
        if (frame >= 60) {
            if (sent == events) {
                QCoreApplication::quit();
                return;
            }
            const QPointF at = sweepPoint(sent++);
            const int before = publishes;
            QMouseEvent move(QEvent::MouseMove, at, at, view.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(&view, &move);
            mostPerEvent = std::max(mostPerEvent, publishes - before);
        }
        view.update();
    });
    view.show();
    const int status = application.exec();
    if (clock.times().empty()) {
        return 1;
    }
    std::printf("%.3f %.3f %d %d %d\n", clock.percentile(0.5), clock.percentile(0.95), sent, publishes,
                mostPerEvent);
    return status;
}
