#pragma once

#include "MediaAsset.h"
#include "TrimmingController.h"
#include "VideoPlayer.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

// The editor's preview: plays the current movie in a loop in a new player per load, with sound, scaled
// within 1280×720, and opens the trimming interface on it. Made with `Display::none` (tests, the
// developer command) its players decode without showing anything.
class EditorPlayer : public QObject {
    Q_OBJECT
    Q_PROPERTY(VideoPlayer* player READ player NOTIFY playerChanged)
    Q_PROPERTY(TrimmingController* trimming READ trimming CONSTANT)
    Q_PROPERTY(bool hasAsset READ hasAsset NOTIFY playerChanged)
    Q_PROPERTY(bool canBeginTrimming READ canBeginTrimming NOTIFY itemChanged)
    Q_PROPERTY(double duration READ duration NOTIFY itemChanged)
    Q_PROPERTY(double position READ currentTime NOTIFY positionChanged)
    Q_PROPERTY(bool isPaused READ isPaused NOTIFY playbackChanged)
    Q_PROPERTY(bool isMuted READ isMuted NOTIFY playbackChanged)

public:
    enum class Display { render, none };
    // The current item's status, with the codes the readiness log shows.
    enum class ItemStatus { unknown = 0, readyToPlay = 1, failed = 2 };

    // What the player knows of the movie it plays.
    struct Item {
        ItemStatus status = ItemStatus::unknown;
        double duration = 0;
        // The bounds the trimming interface left, in the movie's seconds; nothing until trimmed.
        std::optional<double> reversePlaybackEndTime;
        std::optional<double> forwardPlaybackEndTime;
    };

    static constexpr QSize maximumPreviewSize{1280, 720};

    explicit EditorPlayer(Display display = Display::render, QObject* parent = nullptr);
    ~EditorPlayer() override;

    // Every assignment reloads, the same asset included; nothing stops playback.
    void setAsset(const std::optional<MediaAsset>& asset);
    // Shows `copy`, the same movie in another file, where the current one was: at its second, playing or
    // paused, muted or not, with the trim left on the item and an open trimming interface's selection.
    void replaceAsset(const MediaAsset& copy);
    const std::optional<MediaAsset>& asset() const { return asset_; }
    bool hasAsset() const { return asset_.has_value(); }

    // The player of the last load; it stays after the asset is cleared, stopped.
    VideoPlayer* player() const { return player_.get(); }
    // The last load's item; nothing before the first load.
    const std::optional<Item>& item() const { return item_; }
    TrimmingController* trimming() const { return trimming_; }

    bool isLoopingEnabled() const { return isLoopingEnabled_; }
    void setLoopingEnabled(bool enabled);
    bool autoPlays() const { return autoPlays_; }
    // Takes effect at the next load and the next end of the movie.
    void setAutoPlays(bool autoPlays) { autoPlays_ = autoPlays; }
    // Called with each new player, before looping is set up and playback starts.
    void setOnPlayerReady(std::function<void(VideoPlayer*)> onPlayerReady);

    // The current item is ready and has a length; logs why not.
    bool canBeginTrimming() const;
    // The same, without the log.
    bool isItemReady() const;
    // Suspends looping, opens the trimming interface, and restores looping when it closes.
    void beginTrimming();
    // Opens the trimming interface on the current movie and calls `completion` with its result; an OK
    // leaves the selection on the item. The caller checks canBeginTrimming() first.
    void openTrimming(std::function<void(TrimmingController::Result)> completion);

    // The movie's second shown now; 0 without a player or a movie.
    double currentTime() const;
    double duration() const { return item_ ? item_->duration : 0; }
    bool isPaused() const { return !player_ || player_->isPaused(); }
    bool isMuted() const { return player_ && player_->isMuted(); }

    Q_INVOKABLE void togglePlayback();
    Q_INVOKABLE void toggleMuted();
    // Seeks to `seconds` of the movie; before the movie opened, as soon as it has.
    Q_INVOKABLE void seek(double seconds);

signals:
    void playerChanged();
    void itemChanged();
    void positionChanged();
    void playbackChanged();

private:
    void loadAsset();
    // A new player for the asset; it plays at once with `plays`.
    void openPlayer(bool plays);
    // Keeps playback inside the trimming interface's selection.
    void holdTrimSelection();
    void setupLooping();
    void removeLoopObserver();
    void playerItemDidReachEnd();
    double rangeStart() const { return asset_ && asset_->range ? asset_->range->start : 0; }

    Display display_;
    TrimmingController* trimming_;
    std::unique_ptr<VideoPlayer> player_;
    std::optional<Item> item_;
    std::optional<MediaAsset> asset_;
    QMetaObject::Connection playerItemDidEndObserver_;
    QMetaObject::Connection trimSelectionObserver_;
    // Where the movie goes once its player has opened it, in its own seconds.
    std::optional<double> pendingSeek_;
    std::function<void(VideoPlayer*)> onPlayerReady_;
    bool isLoopingEnabled_ = true;
    bool autoPlays_ = true;
};
