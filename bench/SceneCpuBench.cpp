// Shows a scene for a number of seconds and prints the process's CPU seconds over them, after one second
// of settling, with the frames drawn: what scripts/bench aurora and onboarding compare. "hidden" keeps
// the window up with the scene's `shown` false; the onboarding scenes get the gallery's fixtures folder.
#include "ShownSceneRun.h"

#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>

Q_IMPORT_QML_PLUGIN(Norvane_ProductPlugin)
Q_IMPORT_QML_PLUGIN(Norvane_CorePlugin)
Q_IMPORT_QML_PLUGIN(Norvane_FoundationPlugin)
Q_IMPORT_QML_PLUGIN(Vistrel_UIPlugin)
Q_IMPORT_QML_PLUGIN(Vistrel_MediaPlugin)

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    bool ok = false;
    const double seconds = arguments.value(2).toDouble(&ok);
    const bool hidden = arguments.value(3) == QLatin1String("hidden");
    if (arguments.size() < 3 || !ok || seconds <= 0) {
        std::fputs(
            "usage: scene-cpu-bench SCENE SECONDS [hidden]  (SCENE: aurora, gradients, onboarding-video or "
            "onboarding-plain)\n",
            stderr);
        return 2;
    }
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    QVariantMap initial{{QStringLiteral("shown"), !hidden}};
    if (arguments[1].startsWith(QLatin1String("onboarding"))) {
        initial.insert(QStringLiteral("artworkFolder"), QStringLiteral(BENCH_ARTWORK));
    }
    view.setInitialProperties(initial);
    view.setSource(QUrl::fromLocalFile(QStringLiteral(BENCH_SCENES "/%1.qml").arg(arguments[1])));
    if (view.status() != QQuickView::Ready) {
        std::fprintf(stderr, "%s\n", qPrintable(view.errors().value(0).toString()));
        return 1;
    }
    ShownSceneRun::measure(view, seconds, [](double cpu, int frames) {
        std::printf("cpu=%.3f frames=%d\n", cpu, frames);
        std::fflush(stdout);
    });
    view.show();
    return application.exec();
}
