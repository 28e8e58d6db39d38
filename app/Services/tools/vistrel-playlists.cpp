// vistrel-playlists: the playlist manager from the command line, over the shared suite: creates a
// playlist, adds an item, activates a playlist, steps the playing queues, lists the playlists or shows
// the queues. Every form prints one JSON object on standard output; a failure prints one line on
// standard error and exits 1.
#include "AppLogger.h"
#include "DictionaryBridge.h"
#include "ManualScreenProvider.h"
#include "PlayerManager.h"
#include "PlaylistManager.h"
#include "RegularFile.h"
#include "SimpleError.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

namespace {

const char* const usage =
    "usage: vistrel-playlists (create NAME | add ID ITEM.json | activate ID [--display UUID] | "
    "previous | next | list | queues)";

Playlist stored(PlaylistManager& manager, const QString& id)
{
    for (const Playlist& playlist : manager.playlists()) {
        if (playlist.id == QUuid::fromString(id)) {
            return playlist;
        }
    }
    throw SimpleError(QStringLiteral("No playlist with id ") + id);
}

QJsonObject playlistsJson(const PlaylistManager& manager)
{
    QJsonArray playlists;
    for (const Playlist& playlist : manager.allPlaylists()) {
        playlists.append(playlist.toJson());
    }
    return {{"playlists", playlists}};
}

QJsonObject run(const QStringList& rest)
{
    Preferences& suite = SharedSettings::suite();
    ManualScreenProvider screens;
    PlayerManager player(suite, screens);
    PlaylistManager manager(suite, player);
    const QString form = rest.value(0);
    if (form == QLatin1String("create") && rest.size() == 2) {
        return {{"created", manager.create(rest[1]).toJson()}};
    }
    if (form == QLatin1String("add") && rest.size() == 3) {
        // An item's record, read only from a regular file of a bounded size.
        const QByteArray record = RegularFile(rest[2], 16 * 1024 * 1024).readAll();
        const PlaylistItem item = PlaylistItem::fromJson(QJsonDocument::fromJson(record).object());
        manager.addItem(item, stored(manager, rest[1]));
        return playlistsJson(manager);
    }
    if (form == QLatin1String("activate") &&
        (rest.size() == 2 || (rest.size() == 4 && rest[2] == QLatin1String("--display")))) {
        std::optional<QUuid> display;
        if (rest.size() == 4) {
            display = QUuid::fromString(rest[3]);
            if (display->isNull()) {
                throw SimpleError(QStringLiteral("Not a display identifier: ") + rest[3]);
            }
        }
        manager.activate(stored(manager, rest[1]), display);
    } else if (form == QLatin1String("previous") && rest.size() == 1) {
        manager.previous();
    } else if (form == QLatin1String("next") && rest.size() == 1) {
        manager.logQueueState(QStringLiteral("skip() called"));
        manager.advance();
        manager.logQueueState(QStringLiteral("skip() after advance"));
    } else if (form == QLatin1String("list") && rest.size() == 1) {
        return playlistsJson(manager);
    } else if (!(form == QLatin1String("queues") && rest.size() == 1)) {
        throw SimpleError(QString::fromLatin1(usage));
    }
    return {{"configuration", suite.get(SharedSettings::playerConfiguration()).toJson()}};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    AppLogger::configure(QStringLiteral("com.norvane.Vistrel"), std::nullopt, QStringLiteral("playlists"));
    try {
        const QJsonObject result = run(app.arguments().mid(1));
        std::fputs(QJsonDocument(result).toJson(QJsonDocument::Compact).constData(), stdout);
        std::fputc('\n', stdout);
        return 0;
    } catch (const std::exception& error) {
        const auto* typed = dynamic_cast<const Error*>(&error);
        std::fprintf(stderr, "vistrel-playlists: %s\n",
                     qPrintable(typed ? typed->localizedDescription() : QString::fromUtf8(error.what())));
        return 1;
    }
}
