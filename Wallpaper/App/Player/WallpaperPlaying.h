#pragma once

#include "PlaybackState.h"
#include "ScreenInfo.h"

#include <QCoroTask>
#include <QObject>
#include <QRect>
#include <optional>

// One screen's wallpaper player as the coordinator and the diagnostics use it.
class WallpaperPlaying : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The short identity in the player's log lines.
    virtual QString id() const = 0;
    // The screen the player believes its display to be.
    virtual ScreenInfo currentScreen() const = 0;
    virtual QRect windowFrame() const = 0;
    virtual bool isOccluded() const = 0;
    // What the video view actually does.
    virtual PlaybackState actualPlaybackState() const = 0;
    virtual bool actualIsPaused() const = 0;
    // Why the item does not play (its file missing or unplayable); nothing while it plays.
    virtual std::optional<QString> failure() const = 0;

    // Stops playback and closes the window; the coordinator drops the player right after.
    virtual void destroy() = 0;
    // Logs with the player's own prefix.
    virtual void logInfo(const QString& message) = 0;
    // Asks the view for a fresh snapshot.
    virtual QCoro::Task<> captureSnapshot() = 0;

signals:
    void isOccludedChanged(bool occluded);
    void actualPlaybackStateChanged(PlaybackState state);
    void actualIsPausedChanged(bool paused);
    void failureChanged();
};
