#pragma once

#include "AlertSound.h"
#include "AnalyticsRecordingTest.h"
#include "AppLogger.h"
#include "ManualClock.h"
#include "ManualScreenProvider.h"
#include "PlayerManager.h"
#include "PlaylistManager.h"
#include "PlaylistServices.h"

#include <QImage>
#include <QRegularExpression>

class RecordingAlertSound : public AlertSound {
public:
    void play() override { ++plays; }
    int plays = 0;
};

// The playlist pages over a real playlist manager and player manager on a temporary suite, with the
// router's moves and the alert sound recorded.
class PlaylistPagesTest : public AnalyticsRecordingTest {
protected:
    PlaylistPagesTest()
    {
        AppLogger::setSink([this](const AppLogger::Entry& entry) {
            lines_ << QString(entry.line).remove(QRegularExpression(QStringLiteral("^\\[[^\\]]*\\] ")));
        });
        SharedSettings::registerDefaults(suite_);
    }
    ~PlaylistPagesTest() override
    {
        PlaylistServices::shared() = saved_;
        manager_.reset();
        player_.reset();
        AppLogger::setSink({});
    }

    static ScreenInfo screen(const QString& output, const QString& name, const QString& uuid)
    {
        return ScreenInfo{output, QRect(0, 0, 1920, 1080), QUuid::fromString(uuid), name};
    }

    // Stores the playlists and the display mode as another writer would, then starts the managers.
    PlaylistManager& start(const QList<Playlist>& playlists, DisplayMode mode = DisplayMode::mirrored,
                           const QList<ScreenInfo>& screens = {})
    {
        suite_.set(SharedSettings::playlists(), PlaylistsStore{playlists});
        PlayerConfiguration configuration;
        configuration.mode = mode;
        suite_.set(SharedSettings::playerConfiguration(), configuration);
        screens_.setScreens(screens);
        player_ = std::make_unique<PlayerManager>(suite_, screens_, clock_);
        clock_.advance(1000);
        manager_ = std::make_unique<PlaylistManager>(suite_, *player_, path(QStringLiteral("artwork")));
        QCoreApplication::processEvents();
        PlaylistServices& services = PlaylistServices::shared();
        services.playlistManager = manager_.get();
        services.playerManager = player_.get();
        services.profileManager = nullptr;
        services.alertSound = sound_;
        services.openPlaylist = [this](const QUuid& id) { opened_ << id; };
        services.leavePage = [this] { ++left_; };
        lines_.clear();
        return *manager_;
    }

    static PlaylistItem item(const QString& id, std::optional<double> duration = std::nullopt)
    {
        PlaylistItem result;
        result.vistrelId = id;
        result.title = QStringLiteral("Title ") + id;
        result.url = QUrl::fromLocalFile(QStringLiteral("/library/%1.mov").arg(id));
        result.thumbnailUrl = QUrl::fromLocalFile(QStringLiteral("/library/%1.png").arg(id));
        result.appVersion = QStringLiteral("3");
        result.duration = duration;
        return result;
    }
    static QList<PlaylistItem> items(const QStringList& ids)
    {
        QList<PlaylistItem> result;
        for (const QString& id : ids) {
            result << item(id);
        }
        return result;
    }
    static QStringList ids(const QList<PlaylistItem>& list)
    {
        QStringList result;
        for (const PlaylistItem& entry : list) {
            result << entry.vistrelId;
        }
        return result;
    }
    static Playlist playlist(const QString& name, const QStringList& itemIds = {})
    {
        return Playlist(name, items(itemIds));
    }

    const Playlist& stored(const QUuid& id) const
    {
        for (const Playlist& playlist : manager_->allPlaylists()) {
            if (playlist.id == id) {
                return playlist;
            }
        }
        static const Playlist none;
        return none;
    }

    // The manager's log lines that name one of the operations, in order.
    QStringList operations() const
    {
        QStringList result;
        for (const QString& line : lines_) {
            for (const char* operation :
                 {"created", "renamed", "saved artwork", "cleared artwork", "deleted", "duplicated",
                  "activated", "reordered", "added item", "removed item"}) {
                if (line.startsWith(QStringLiteral("PlaylistManager: ") + QLatin1String(operation))) {
                    result << QString::fromLatin1(operation);
                }
            }
        }
        return result;
    }

    PlayerConfiguration configuration() const { return suite_.get(SharedSettings::playerConfiguration()); }

    QString writeImage(const QString& name, QColor color, QSize size = QSize(40, 30))
    {
        QImage image(size, QImage::Format_ARGB32);
        image.fill(color);
        const QString file = path(name);
        image.save(file);
        return file;
    }

    PlaylistServices saved_ = PlaylistServices::shared();
    // New screens reach the player manager once its wait is over.
    void changeScreens(const QList<ScreenInfo>& screens)
    {
        screens_.setScreens(screens);
        clock_.advance(1000);
        QCoreApplication::processEvents();
    }

    QStringList lines_;
    ManualClock clock_;
    ManualScreenProvider screens_;
    std::unique_ptr<PlayerManager> player_;
    std::unique_ptr<PlaylistManager> manager_;
    std::shared_ptr<RecordingAlertSound> sound_ = std::make_shared<RecordingAlertSound>();
    QList<QUuid> opened_;
    int left_ = 0;
};
