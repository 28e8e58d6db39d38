// Scrolls 200 cards under the HUD bar in a 1280x720 window for FRAMES frames and prints the frame times
// (between swapped frames, p50 and p95 in ms); scripts/bench hud runs it for each look and for an opaque
// rectangle of the bar's size.
#include "FrameClock.h"
#include "HUDEnvironment.h"
#include "PlayerManager.h"
#include "PlaylistManager.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>
#include <cmath>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(Norvane_CorePlugin)
Q_IMPORT_QML_PLUGIN(Vistrel_UIPlugin)
Q_IMPORT_QML_PLUGIN(Vistrel_ViewsPlugin)

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    const QString look = arguments.value(1);
    bool ok = false;
    const int frames = arguments.value(2).toInt(&ok);
    const QStringList looks{QStringLiteral("glass"), QStringLiteral("material"), QStringLiteral("opaque")};
    if (arguments.size() != 3 || !looks.contains(look) || !ok || frames <= 0) {
        std::fputs("usage: hud-bench glass|material|opaque FRAMES\n", stderr);
        return 2;
    }
    HUDEnvironment::set(&PlayerManager::shared(), &PlaylistManager::shared());
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setInitialProperties({{QStringLiteral("look"), look}});
    view.setSource(QUrl::fromLocalFile(QStringLiteral(BENCH_SCENES "/hud.qml")));
    if (view.status() != QQuickView::Ready) {
        std::fprintf(stderr, "%s\n", qPrintable(view.errors().value(0).toString()));
        return 1;
    }
    QQuickItem* cards = view.rootObject()->findChild<QQuickItem*>(QStringLiteral("cards"));

    // A warm-up of 60 frames, then 4 px of scrolling per frame, down and back up.
    FrameClock clock(60);
    QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&] {
        const int frame = clock.tick();
        if (frame >= 60 + frames) {
            QCoreApplication::quit();
            return;
        }
        const qreal range = cards->property("contentHeight").toReal() - cards->height();
        const qreal travelled = std::fmod(frame * 4.0, 2 * range);
        cards->setProperty("contentY", travelled < range ? travelled : 2 * range - travelled);
        view.update();
    });
    view.show();
    const int status = application.exec();
    if (clock.times().empty()) {
        return 1;
    }
    std::printf("%.3f %.3f %zu\n", clock.percentile(0.5), clock.percentile(0.95), clock.times().size());
    return status;
}
