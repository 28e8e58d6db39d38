#pragma once

#include "HUDEnvironment.h"
#include "ManualScreenProvider.h"
#include "PlayerManager.h"
#include "PlaylistManager.h"
#include "Preferences.h"
#include "SharedSettings.h"
#include "TemporaryFolderTest.h"

#include <QCoreApplication>
#include <memory>

inline PlayerConfiguration configuration(DisplayMode mode, QMap<QUuid, PlayerQueue> individual = {},
                                         PlayerQueue mirrored = {})
{
    PlayerConfiguration result;
    result.mode = mode;
    result.individual = std::move(individual);
    result.mirrored = std::move(mirrored);
    return result;
}

// The real player and playlist managers over a temporary suite and screens a test sets, handed to the
// HUD's views.
class HUDTestFixture : public TemporaryFolderTest {
protected:
    static inline const QUuid studioId =
        QUuid::fromString(QStringLiteral("11111111-2222-3333-4444-555555555555"));
    static inline const QUuid deskId =
        QUuid::fromString(QStringLiteral("AAAAAAAA-BBBB-CCCC-DDDD-EEEEEEEEEEEE"));
    static inline const QUuid builtInId =
        QUuid::fromString(QStringLiteral("CCCCCCCC-BBBB-CCCC-DDDD-EEEEEEEEEEEE"));

    HUDTestFixture() { SharedSettings::registerDefaults(suite_); }
    ~HUDTestFixture() override
    {
        HUDEnvironment::set(nullptr, nullptr);
        playlists_.reset();
        players_.reset();
    }

    static ScreenInfo screen(const QString& output, const QString& name, const QUuid& id, int x = 0)
    {
        return ScreenInfo{output, QRect(x, 0, 1280, 720), id, name};
    }
    static PlaylistItem item(const QString& id, const QUrl& thumbnail = {})
    {
        PlaylistItem result;
        result.vistrelId = id;
        result.title = QStringLiteral("Title ") + id;
        result.url = QUrl::fromLocalFile(QStringLiteral("/library/%1.mov").arg(id));
        result.thumbnailUrl =
            thumbnail.isEmpty() ? QUrl::fromLocalFile(QStringLiteral("/library/%1.heic").arg(id)) : thumbnail;
        result.appVersion = QStringLiteral("3");
        return result;
    }
    static PlayerQueue queue(const QStringList& ids, bool disabled = false)
    {
        PlayerQueue result;
        for (const QString& id : ids) {
            result.items << item(id);
        }
        result.isDisabled = disabled;
        return result;
    }

    // Stores the configuration and playlists as another writer would, then starts both managers.
    void start(const PlayerConfiguration& configuration, const QList<ScreenInfo>& screens,
               const QList<Playlist>& playlists = {})
    {
        suite_.set(SharedSettings::playlists(), PlaylistsStore{playlists});
        suite_.set(SharedSettings::playerConfiguration(), configuration);
        screens_.setScreens(screens);
        players_ = std::make_unique<PlayerManager>(suite_, screens_);
        playlists_ = std::make_unique<PlaylistManager>(suite_, *players_, path(QStringLiteral("artwork")));
        HUDEnvironment::set(players_.get(), playlists_.get());
        settle();
    }

    PlayerConfiguration stored() const { return suite_.get(SharedSettings::playerConfiguration()); }
    // Lets the managers take up what the suite announced.
    static void settle()
    {
        for (int turn = 0; turn < 5; ++turn) {
            QCoreApplication::processEvents();
        }
    }

    Preferences suite_{SharedSettings::suiteName()};
    ManualScreenProvider screens_;
    std::unique_ptr<PlayerManager> players_;
    std::unique_ptr<PlaylistManager> playlists_;
};
