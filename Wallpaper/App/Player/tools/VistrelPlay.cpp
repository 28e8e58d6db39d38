// vistrel-play FILE…: plays the files as looping wallpapers, the first on the first screen, the second
// on the second and so on (one file on every screen when only one is given), until a signal ends it.
// Prints a line for each screen: its name, its identity, the video output and the file.
//
// A file that cannot be played at all ends the program with an error; a file that played and then
// fails (removed, replaced by a broken one) is tried again, as the wallpaper agent does.

#include "DisplayPlatform.h"
#include "PlayerView.h"
#include "QuitOnSignals.h"
#include "ScreenExtensions.h"
#include "SharedSettings.h"
#include "VideoView.h"
#include "VistrelPlayer.h"
#include "WallpaperWindow.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct ScreenPlayer {
    std::unique_ptr<WallpaperWindow> window;
    PlayerView* view = nullptr;
};

// Ends the program when `view`'s file fails before it ever played; says so when it fails later.
void reportFailures(PlayerView& view, const QString& file)
{
    auto* content = qobject_cast<VideoView*>(view.contentView());
    auto played = std::make_shared<bool>(false);
    QObject::connect(content, &VideoView::prepared, &view, [played] { *played = true; });
    QObject::connect(content, &VideoView::failureChanged, &view, [content, played, file] {
        const std::optional<QString> failure = content->failure();
        if (!failure) {
            return;
        }
        if (!*played) {
            std::fprintf(stderr, "vistrel-play: cannot play %s: %s\n", qPrintable(file),
                         qPrintable(*failure));
            QCoreApplication::exit(1);
            return;
        }
        std::fprintf(stderr, "vistrel-play: cannot play %s any more: %s; trying again\n", qPrintable(file),
                     qPrintable(*failure));
    });
}

} // namespace

int main(int argc, char** argv)
{
    if (!DisplayPlatform::requireDisplay("vistrel-play", argc, argv)) {
        return 1;
    }
    QGuiApplication app(argc, argv);
    const QStringList files = app.arguments().mid(1);
    if (files.isEmpty()) {
        std::fprintf(stderr, "usage: vistrel-play FILE…\n");
        return 2;
    }
    for (const QString& file : files) {
        if (!QFileInfo(file).isFile()) {
            std::fprintf(stderr, "vistrel-play: no such file: %s\n", qPrintable(file));
            return 1;
        }
    }

    const QuitOnSignals quitOnSignals;

    std::vector<ScreenPlayer> players;
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (qsizetype i = 0; i < screens.size(); ++i) {
        QScreen* screen = screens.at(i);
        const QString file = files.size() == 1 ? files.first() : files.value(i);
        if (file.isEmpty()) {
            continue;
        }
        ScreenPlayer player;
        player.window = std::make_unique<WallpaperWindow>(screen);
        player.window->show();
        player.view = new PlayerView(VistrelPlayer::newId(), SharedSettings::suite());
        player.view->setParent(player.window.get());
        player.view->setGeometry(QRect(QPoint(), player.window->size()));
        player.view->show();
        PlaylistItem item;
        item.vistrelId = QFileInfo(file).completeBaseName();
        item.title = QFileInfo(file).fileName();
        item.url = QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath());
        player.view->setItem(item);
        player.view->setPlaybackState(PlaybackState::playing);
        reportFailures(*player.view, file);
        const std::optional<QUuid> uuid = ScreenExtensions::screenUuid(*screen);
        std::printf("%s %s %s %s\n", qPrintable(screen->name()),
                    qPrintable(uuid ? uuid->toString(QUuid::WithoutBraces).toUpper() : QStringLiteral("-")),
                    qPrintable(VideoPlayer::toRaw(VideoView::videoOutput())), qPrintable(file));
        players.push_back(std::move(player));
    }
    std::fflush(stdout);
    return app.exec();
}
