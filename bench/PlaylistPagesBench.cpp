// The playlist pages scrolled from top to end, one step a frame: a 2,000-item playlist page ("detail")
// against a plain ListView of 2,000 Image and Text rows ("listview"), and the Playlists grid of 1,000
// cards ("grid") against a plain GridView of 1,000 Image and Text cells ("gridview"), all on the same
// twenty thumbnails. It writes "<frames> <seconds>" to the report file; scripts/bench takes CPU time
// and peak memory from outside.
#include "ManualScreenProvider.h"
#include "PlayerManager.h"
#include "PlaylistManager.h"
#include "PlaylistServices.h"
#include "Preferences.h"
#include "SharedSettings.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>
#include <memory>

// main stores generated playlists, creates the page that the mode names and puts it in a 1200 by
// 800 window. From then on the frameSwapped handler drives everything: each finished frame moves
// the content 60 pixels and requests the next, until the view reports its end, the report is
// written and the application quits. The app's own pages get their data through the managers in
// PlaylistServices, the plain ones through a "thumbnails" property. The managers therefore have to
// be in place before a page is created.
Q_IMPORT_QML_PLUGIN(Vistrel_ViewsPlugin)

namespace {

constexpr int thumbnailCount = 20;
// The plain list is 2,000 * 71 = 142,000 pixels high, so in an 800 pixel window it takes about
// 2,350 steps to reach the end.
constexpr qreal stepPixels = 60;

QStringList writeThumbnails(const QString& folder)
{
    QStringList urls;
    for (int index = 0; index < thumbnailCount; ++index) {
        QImage image(320, 200, QImage::Format_RGB32);
        // Hues lie 18 degrees apart, so no two of the twenty images look the same: index 5 gets
        // hue 90.
        image.fill(QColor::fromHsv(index * 360 / thumbnailCount, 160, 200));
        const QString file = folder + QStringLiteral("/thumb-%1.png").arg(index);
        image.save(file);
        urls << QUrl::fromLocalFile(file).toString();
    }
    return urls;
}

PlaylistItem item(int index, const QStringList& thumbnails)
{
    PlaylistItem entry;
    entry.vistrelId = QStringLiteral("v%1").arg(index);
    entry.title = QStringLiteral("Vistrel %1").arg(index);
    entry.url = QUrl::fromLocalFile(QStringLiteral("/library/v%1.mov").arg(index));
    // The images repeat, so item 23 shows thumbnail 3.
    entry.thumbnailUrl = QUrl(thumbnails.at(index % thumbnails.size()));
    entry.appVersion = QStringLiteral("3");
    entry.duration = 30 + index % 90;
    return entry;
}

// The row count is a literal that has to match the 2,000 items main stores for the "detail" page.
// Images load asynchronously, so decoding them doesn't hold up the scrolling.
const char* plainList = R"(
import QtQuick
ListView {
    property var thumbnails
    model: 2000
    delegate: Item {
        required property int index
        width: ListView.view.width; height: 71
        Image { x: 58; y: 8; width: 86; height: 54; asynchronous: true; sourceSize: Qt.size(256, 256)
                fillMode: Image.PreserveAspectCrop; source: thumbnails[index % thumbnails.length] }
        Text { x: 160; anchors.verticalCenter: parent.verticalCenter; text: "Vistrel " + index; font.pixelSize: 15 }
    }
})";

// At 1,200 pixels wide, six cells of 194 fit in a row, so 1,000 cells make 167 rows. The
// delegate's height of 249 repeats the sum in cellHeight and has to change with it.
const char* plainGrid = R"(
import QtQuick
GridView {
    property var thumbnails
    model: 1000
    cellWidth: 194; cellHeight: 194 + 39 + 16
    delegate: Item {
        required property int index
        width: 194; height: 249
        Image { width: 178; height: 178; asynchronous: true; fillMode: Image.PreserveAspectCrop
                source: thumbnails[index % thumbnails.length] }
        Text { y: 183; width: 178; horizontalAlignment: Text.AlignHCenter; text: "Playlist " + index; font.pixelSize: 12 }
    }
})";

// Searches depth first, starting with root itself, and returns the first match or null. It follows
// childItems(), the visual tree, because a visual child need not be a QObject child. root must not
// be null.
QQuickItem* findFlickable(QQuickItem* root, const char* name)
{
    if (root->objectName() == QLatin1String(name)) {
        return root;
    }
    for (QQuickItem* child : root->childItems()) {
        if (QQuickItem* found = findFlickable(child, name)) {
            return found;
        }
    }
    return nullptr;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    // Set before the application object exists, so whatever it or the preferences look up already
    // points into the temporary home.
    for (const char* variable : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"}) {
        qputenv(variable, (home.path() + QLatin1Char('/') + QLatin1String(variable)).toUtf8());
    }
    QApplication app(argc, argv);
    const QString mode = app.arguments().value(1);
    const QString reportFile = app.arguments().value(2);
    const QStringList thumbnails = writeThumbnails(home.path());

    Preferences suite(SharedSettings::suiteName());
    SharedSettings::registerDefaults(suite);
    // Both sides of a comparison hold the same playlists, so only the views differ.
    QList<Playlist> playlists;
    // The list modes need one long playlist, the grid modes many playlists of one item each. An
    // unknown mode also takes the second branch and is turned away further down.
    if (mode == QLatin1String("detail") || mode == QLatin1String("listview")) {
        QList<PlaylistItem> items;
        for (int index = 0; index < 2000; ++index) {
            items << item(index, thumbnails);
        }
        playlists << Playlist(QStringLiteral("Long"), items);
    } else {
        for (int index = 0; index < 1000; ++index) {
            playlists << Playlist(QStringLiteral("Playlist %1").arg(index), {item(index, thumbnails)});
        }
    }
    suite.set(SharedSettings::playlists(), PlaylistsStore{playlists});
    ManualScreenProvider screens;
    PlayerManager player(suite, screens);
    PlaylistManager manager(suite, player, home.path() + QStringLiteral("/artwork"));
    // These are plain pointers to locals of main. The page is declared later and so destroyed
    // earlier, which keeps them valid for as long as it exists.
    PlaylistServices::shared().playlistManager = &manager;
    PlaylistServices::shared().playerManager = &player;

    QQmlEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QQmlComponent component(&engine);
    QVariantMap properties;
    const char* flickableName = nullptr;
    if (mode == QLatin1String("detail")) {
        component.loadUrl(QUrl(QStringLiteral("qrc:/qt/qml/Vistrel/Views/PlaylistDetailView.qml")));
        // The page finds its playlist by a route id made of the prefix and the bare UUID, without
        // braces.
        properties.insert(QStringLiteral("route"),
                          QVariantMap{{QStringLiteral("id"), QStringLiteral("playlistDetail:") +
                                                                 playlists.first().id.toString(QUuid::WithoutBraces)}});
        flickableName = "itemList";
    } else if (mode == QLatin1String("grid")) {
        component.loadUrl(QUrl(QStringLiteral("qrc:/qt/qml/Vistrel/Views/PlaylistsView.qml")));
        flickableName = "playlistGrid";
    } else if (mode == QLatin1String("listview") || mode == QLatin1String("gridview")) {
        component.setData(mode == QLatin1String("listview") ? plainList : plainGrid, QUrl());
        properties.insert(QStringLiteral("thumbnails"), thumbnails);
    } else {
        std::fprintf(stderr, "usage: PlaylistPagesBench detail|listview|grid|gridview REPORT\n");
        return 2;
    }
    if (!component.isReady()) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    // Initial properties are set before creation completes, so the first delegates already find
    // their thumbnails. setParentItem only places the item in the window; the unique_ptr remains
    // its owner.
    std::unique_ptr<QQuickItem> root(qobject_cast<QQuickItem*>(component.createWithInitialProperties(properties)));
    QQuickWindow window;
    window.resize(1200, 800);
    root->setParentItem(window.contentItem());
    root->setSize(QSizeF(1200, 800));
    // The plain pages are themselves the view that scrolls; in the app's pages it lies deeper and
    // is found by its object name.
    QQuickItem* flickable = flickableName ? findFlickable(root.get(), flickableName) : root.get();
    window.show();

    QElapsedTimer clock;
    int frames = 0;
    // The signal can come from the render thread. Passing the window as context makes the handler
    // run in the window's thread, where the items may be touched.
    QObject::connect(&window, &QQuickWindow::frameSwapped, &window, [&] {
        // The clock starts with the first frame shown, so building the page isn't part of the
        // seconds, though that frame is counted.
        if (frames++ == 0) {
            clock.start();
        }
        // A view that isn't laid out yet can already claim to be at its end, so the answer counts
        // only from the third frame on.
        if (flickable->property("atYEnd").toBool() && frames > 2) {
            QFile report(reportFile);
            if (report.open(QIODevice::WriteOnly)) {
                report.write(QStringLiteral("%1 %2\n").arg(frames).arg(clock.elapsed() / 1000.0).toUtf8());
            }
            QCoreApplication::quit();
            return;
        }
        // The last step may go past the end, since setting contentY directly isn't held to the
        // bounds; atYEnd is true there as well.
        flickable->setProperty("contentY", flickable->property("contentY").toReal() + stepPixels);
        window.update();
    });
    return app.exec();
}
