// vistrel-hud [--look glass|material] [--appearance dark|light] [--layout FILE]: the HUD bar alone over
// a sample page, on the real player and playlist managers and the shared suite, so that it steers the
// wallpapers of a running VistrelWallpaper. --layout writes the screen rectangles of its controls as JSON
// once the first frame is drawn.
#include "Appearance.h"
#include "DisplayPlatform.h"
#include "HUDEnvironment.h"
#include "HUDLayout.h"
#include "PlayerManager.h"
#include "PlaylistManager.h"

#include <QCommandLineParser>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Norvane_CorePlugin)
Q_IMPORT_QML_PLUGIN(Vistrel_UIPlugin)
Q_IMPORT_QML_PLUGIN(Vistrel_ViewsPlugin)

int main(int argc, char* argv[])
{
    if (!DisplayPlatform::requireDisplay("vistrel-hud", argc, argv)) {
        return 1;
    }
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("The HUD bar over a sample page."));
    parser.addHelpOption();
    const QCommandLineOption look(QStringLiteral("look"), QStringLiteral("glass or material"), QStringLiteral("look"),
                                  QStringLiteral("material"));
    const QCommandLineOption appearance(QStringLiteral("appearance"), QStringLiteral("dark or light"),
                                        QStringLiteral("appearance"));
    const QCommandLineOption layout(QStringLiteral("layout"),
                                    QStringLiteral("Write the controls' screen rectangles as JSON to FILE."),
                                    QStringLiteral("FILE"));
    parser.addOptions({look, appearance, layout});
    parser.process(app);
    const QString lookName = parser.value(look);
    if (lookName != QLatin1String("glass") && lookName != QLatin1String("material")) {
        qCritical("vistrel-hud: --look is glass or material");
        return 2;
    }
    if (parser.isSet(appearance)) {
        Appearance::shared().forceDark(parser.value(appearance) == QLatin1String("dark"));
    }

    HUDEnvironment::set(&PlayerManager::shared(), &PlaylistManager::shared());
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.setTitle(QStringLiteral("Vistrel HUD"));
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.setInitialProperties({{QStringLiteral("look"), lookName}});
    view.setSource(QUrl(QStringLiteral("qrc:/vistrel-hud/HUDPreview.qml")));
    if (view.status() != QQuickView::Ready) {
        for (const QQmlError& error : view.errors()) {
            qCritical("%s", qPrintable(error.toString()));
        }
        return 1;
    }
    if (parser.isSet(layout)) {
        const QString file = parser.value(layout);
        QObject::connect(
            &view, &QQuickWindow::frameSwapped, &view,
            [&view, file] {
                if (!HUDLayout::write(*view.rootObject(), file)) {
                    qCritical("vistrel-hud: cannot write %s", qPrintable(file));
                }
            },
            Qt::SingleShotConnection);
    }
    view.resize(1280, 720);
    view.show();
    return app.exec();
}
