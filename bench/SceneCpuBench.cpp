// Shows a scene for a number of seconds and prints the process's CPU seconds over them, after one second
// of settling, with the frames drawn: what scripts/bench aurora and onboarding compare. "hidden" keeps
// the window up with the scene's `shown` false; the onboarding scenes get the gallery's fixtures folder.
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickView>
#include <QTimer>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>
#include <sys/resource.h>

Q_IMPORT_QML_PLUGIN(Norvane_ProductPlugin)
Q_IMPORT_QML_PLUGIN(Norvane_CorePlugin)
Q_IMPORT_QML_PLUGIN(Norvane_FoundationPlugin)
Q_IMPORT_QML_PLUGIN(Vistrel_UIPlugin)
Q_IMPORT_QML_PLUGIN(Vistrel_MediaPlugin)

namespace {

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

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
    int frames = 0;
    QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&frames] { ++frames; });
    double startedAt = 0;
    QTimer::singleShot(1000, &view, [&] {
        startedAt = cpuSeconds();
        frames = 0;
        QTimer::singleShot(int(seconds * 1000), &view, [&] {
            std::printf("cpu=%.3f frames=%d\n", cpuSeconds() - startedAt, frames);
            std::fflush(stdout);
            QCoreApplication::quit();
        });
    });
    view.show();
    return application.exec();
}
