// The editor's preview for scripts/bench editor preview: a 1280x720 window showing the editor's player
// view on the movie given, playing and looping, until it is ended.
#include "VistrelEditor.h"

#include <QGuiApplication>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickView>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>

// The program builds a one-item QML scene from text in memory and hands it an editor made in C++
// through a context property. It shows the window first and loads the movie afterwards, then stays
// in the event loop until the process ends.
Q_IMPORT_QML_PLUGIN(Vistrel_MediaPlugin)
Q_IMPORT_QML_PLUGIN(Vistrel_EditorPlugin)
Q_IMPORT_QML_PLUGIN(Vistrel_UIPlugin)
Q_IMPORT_QML_PLUGIN(Norvane_CorePlugin)

int main(int argc, char** argv)
{
    // The graphics API has to be chosen before a window sets up its scene graph; a later call
    // would have no effect.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication application(argc, argv);
    if (argc != 2) {
        std::fputs("usage: editor-preview-bench MOVIE\n", stderr);
        return 2;
    }
    // Declared before the view, so it is destroyed after it and the scene's bindings never outlive
    // the editor.
    VistrelEditor editor(nullptr);
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.rootContext()->setContextProperty(QStringLiteral("benchEditor"), &editor);
    // Percent-encoding keeps line breaks, braces and quotes intact inside the data URL.
    view.setSource(QUrl(QStringLiteral("data:text/plain,") + QString::fromUtf8(QUrl::toPercentEncoding(R"(
import QtQuick
import Vistrel.Editor
VideoPlayerView { width: 1280; height: 720; editorPlayer: benchEditor.editorPlayer }
)"))));
    if (view.status() != QQuickView::Ready) {
        std::fprintf(stderr, "%s\n", qPrintable(view.errors().value(0).toString()));
        return 1;
    }
    view.show();
    editor.loadVideo(QString::fromLocal8Bit(argv[1]));
    return application.exec();
}
