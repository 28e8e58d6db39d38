#pragma once

#include "Clock.h"
#include "PlayableView.h"
#include "VideoPlayer.h"

#include <QFileSystemWatcher>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

// Plays one video file as a seamless loop in a native child window: never with sound, filling the
// window, at most 30 frames per second. A primary view reports each completed loop. A file that cannot
// be played is reported and tried again with growing delays. A file that goes away is reported at once
// while the view keeps what it shows, and is loaded again as soon as it is back.
class VideoView : public PlayableView {
    Q_OBJECT
public:
    static constexpr double cappedFrameRate = 30.0;
    // Delays before trying an unplayable file again: doubling from the first to the last.
    static constexpr qint64 firstRetryMilliseconds = 1000;
    static constexpr qint64 lastRetryMilliseconds = 60000;

    explicit VideoView(const QString& file, Clock& clock = Clock::system());
    ~VideoView() override;

    void load(const QString& file);

    void play() override;
    void pause() override;
    void rewind() override;
    void stop() override;
    // The frame at one second, or halfway through a shorter video, of the file (not of the playback).
    QCoro::Task<QImage> getSnapshot() override;

    // Sets both and re-arms the loop observation.
    void setPrimaryPlayer(bool isPrimary, std::function<void()> onLoopCompleted);
    // Plain writes, made by the player view before the preparation has run.
    bool isPrimaryPlayer() const { return isPrimaryPlayer_; }
    void setIsPrimaryPlayer(bool isPrimary) { isPrimaryPlayer_ = isPrimary; }
    void setOnLoopCompleted(std::function<void()> handler) { onLoopCompleted_ = std::move(handler); }

    // The player, present once the file is prepared.
    VideoPlayer* player() const { return player_.get(); }
    std::optional<QString> asset() const { return asset_; }
    bool hasPendingPlay() const { return pendingPlay_; }
    bool isObservingLoops() const { return bool(loopCountObserver_); }
    // Why the file does not play; nothing while it plays or prepares.
    std::optional<QString> failure() const { return failure_; }
    // Frames of the file are on show (playing, paused, or the last ones before it failed).
    bool showsFrames() const { return bool(player_); }
    // The failure of a file that is not there.
    static QString missingFileFailure();
    // The snapshot time for a video of `duration` seconds.
    static double snapshotTime(double duration);
    // The video output of every view in this process: the machine's cheaper one.
    static VideoPlayer::Output videoOutput();
    // What each preparation asks of its player: looping, silent, filling, capped, and the decoder's own
    // choice of threads.
    VideoPlayer::Options playerOptions();

signals:
    void prepared();
    void failureChanged();

protected:
    bool event(QEvent* event) override;

private:
    void prepare();
    void finishPreparation();
    void handleFailure(VideoPlayer* failed, const QString& message);
    void fileChanged();
    void observeLoops();

    Clock& clock_;
    std::unique_ptr<VideoPlayer> player_;
    // The player while its file is being prepared.
    std::unique_ptr<VideoPlayer> preparing_;
    std::optional<QString> asset_;
    bool pendingPlay_ = false;
    bool isPrimaryPlayer_ = false;
    std::function<void()> onLoopCompleted_;
    QMetaObject::Connection loopCountObserver_;
    std::optional<QString> failure_;
    qint64 retryDelay_ = firstRetryMilliseconds;
    std::unique_ptr<ScheduledCall> retry_;
    // The folder of the file, for its going and coming back.
    QFileSystemWatcher* folderWatch_ = nullptr;
    bool isMissing_ = false;
};
