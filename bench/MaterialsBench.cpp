// Shows a QML scene and quits after a number of frames: the CPU of those frames is what
// scripts/bench materials measures.
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>

// The program loads the scene named on the command line from the benchmark's scene folder, shows
// it and counts swapped frames until the number asked for is reached. It never requests a frame
// itself, so the scene must keep changing for the run to end.
Q_IMPORT_QML_PLUGIN(Norvane_CorePlugin)

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    bool ok = false;
    const int frames = arguments.value(2).toInt(&ok);
    if (arguments.size() != 3 || !ok || frames <= 0) {
        std::fputs("usage: materials-bench SCENE FRAMES  (SCENE: materials or baseline)\n", stderr);
        return 2;
    }
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Lets a scene import modules that lie beside it in the scene folder.
    view.engine()->addImportPath(QStringLiteral(BENCH_SCENES));
    view.setSource(QUrl::fromLocalFile(QStringLiteral(BENCH_SCENES "/%1.qml").arg(arguments[1])));
    if (view.status() != QQuickView::Ready) {
        std::fprintf(stderr, "%s\n", qPrintable(view.errors().value(0).toString()));
        return 1;
    }
    int shown = 0;
    QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&] {
        // Equality makes quit run once, even if more frames are swapped before the loop ends.
        if (++shown == frames) {
            QCoreApplication::quit();
        }
    });
    view.show();
    return application.exec();
}
