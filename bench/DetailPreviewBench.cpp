// The vistrel detail page for scripts/bench preview: a 1280x545 window (the hero's own height at that
// width) showing the page of one vistrel whose large preview is the movie given, looping muted, until
// it is ended. The movie stands in the catalog cache as a downloaded preview would. With --clip-only the
// window holds the hero's preview item alone, playing the movie: what the page costs beyond its clip.
#include "AppLogger.h"
#include "CatalogManager.h"
#include "CloudKitManager.h"
#include "DiscoverHeroPreviewPlaybackController.h"
#include "DataStore.h"
#include "Library.h"
#include "Preferences.h"
#include "ProfileManager.h"
#include "ScriptedCloudContainer.h"
#include "UserProfileMigration.h"
#include "VistrelRecord.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>

// Refers to the plugin of the statically linked QML module, which the linker could otherwise leave
// out.
Q_IMPORT_QML_PLUGIN(Vistrel_AppPlugin)

Q_DECLARE_METATYPE(VistrelRecord)

int main(int argc, char** argv)
{
    // Qt wants the graphics API chosen before the first Quick window is made.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication application(argc, argv);
    // The option counts only as the second argument; another word there leads to the usage text
    // and exit status 2.
    const bool clipOnly = argc == 3 && qstrcmp(argv[2], "--clip-only") == 0;
    if (argc != 2 && !clipOnly) {
        std::fputs("usage: detail-preview-bench MOVIE [--clip-only]\n", stderr);
        return 2;
    }
    if (clipOnly) {
        QQuickWindow window;
        window.resize(1280, 545);
        // Declared after the window, so the controller is destroyed first. This branch returns
        // from its own event loop and sets up no store, cloud or catalog.
        DiscoverHeroPreviewPlaybackController clip;
        clip.previewView()->setParentItem(window.contentItem());
        clip.previewView()->setSize(QSizeF(1280, 545));
        window.show();
        clip.play(QStringLiteral("bench"), QString::fromLocal8Bit(argv[1]));
        return application.exec();
    }
    AppLogger::setSink([](const AppLogger::Entry&) {});
    QTemporaryDir folder;
    // Both variables are set before the objects below are built, so that paths looked up through
    // them lead into the temporary folder.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(folder.filePath(QStringLiteral("config"))));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(folder.filePath(QStringLiteral("cache"))));
    CloudKitManager cloud(
        [&] { return std::make_unique<ScriptedCloudContainer>(folder.filePath(QStringLiteral("cloud"))); },
        [](std::chrono::milliseconds) -> QCoro::Task<> { co_return; });
    QDir().mkpath(folder.filePath(QStringLiteral("data")));
    DataStore store(DataStore::StorageOption::custom(folder.filePath(QStringLiteral("data"))),
                    QStringLiteral("Vistrel"));
    Library library(store);
    Preferences preferences(QStringLiteral("com.norvane.Vistrel"));
    UserProfileMigration migration(cloud, preferences);
    ProfileManager profiles(cloud, migration);
    CatalogManager catalog(library, profiles, cloud, nullptr, false);
    // The file name starts with the record name used below, and the copy is in place before the
    // page is loaded. Without it there would be nothing to play, so a failed copy ends the
    // program.
    if (!QFile::copy(QString::fromLocal8Bit(argv[1]),
                     QDir(catalog.cacheUrl()).filePath(QStringLiteral("bench-preview-large.mov")))) {
        std::fputs("detail-preview-bench: cannot copy the movie into the catalog cache\n", stderr);
        return 1;
    }

    VistrelRecord vistrel(QStringLiteral("bench"));
    vistrel.setTitle(QStringLiteral("Preview Bench"));
    vistrel.setWidth(1920);
    vistrel.setHeight(1080);
    // The record, this reference, the cached file and selectedVistrelID all use the name bench;
    // change them together.
    vistrel.setLargePreview(CloudReference{CloudRecordID{QStringLiteral("bench")}});
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The page follows the window's size, so it is laid out at 1280x545.
    view.setResizeMode(QQuickView::SizeRootObjectToView);
    view.resize(1280, 545);
    // Initial properties are applied while the root object is created, so they must be given
    // before setSource(). The services property gets a null object, and the list holds just the
    // one selected vistrel.
    view.setInitialProperties({{QStringLiteral("services"), QVariant::fromValue<QObject*>(nullptr)},
                               {QStringLiteral("vistrels"), QVariantList{QVariant::fromValue(vistrel)}},
                               {QStringLiteral("selectedVistrelID"), QStringLiteral("bench")}});
    view.setSource(QUrl(QStringLiteral("qrc:/qt/qml/Vistrel/App/VistrelDetailView.qml")));
    // A page from the resources is loaded by the time setSource() returns, so its status can be
    // checked here. Only the first error is printed.
    if (view.status() != QQuickView::Ready) {
        std::fprintf(stderr, "%s\n", qPrintable(view.errors().value(0).toString()));
        return 1;
    }
    view.show();
    return application.exec();
}
