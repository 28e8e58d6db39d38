#pragma once

#include "Clock.h"
#include "PlayableView.h"
#include "PlaybackState.h"
#include "PlaylistItem.h"

#include <QImage>
#include <QWindow>
#include <functional>
#include <list>
#include <memory>
#include <optional>

class Preferences;

// The content holder of one wallpaper player's window: it plays the current item in a content view,
// applies the player's state and pause flag to it, and captures stills of it.
//
// A new item gets a new content view. Child windows have no alpha of their own without a compositor,
// so the change is a cut: the new view is placed below the old one while it prepares, and after the
// transition time the old view is stopped and removed.
class PlayerView : public QWindow {
    Q_OBJECT
public:
    static constexpr qint64 transitionMilliseconds = 400;
    // Makes the content view of an item; the default makes a VideoView of its file.
    using ContentFactory = std::function<PlayableView*(const PlaylistItem&)>;

    explicit PlayerView(const QString& id, Preferences& suite, Clock& clock = Clock::system(),
                        ContentFactory createContent = {});
    ~PlayerView() override;

    // Null until a still has been captured.
    QImage snapshotImage() const { return snapshotImage_; }
    PlaybackState actualPlaybackState() const { return actualPlaybackState_; }
    bool actualIsPaused() const { return actualIsPaused_; }
    PlayableView* contentView() const { return contentView_; }
    const std::optional<PlaylistItem>& item() const { return item_; }
    PlaybackState playbackState() const { return playbackState_; }
    bool isPaused() const { return isPaused_; }
    QString id() const { return id_; }
    // Why the current content does not play (it is tried again meanwhile); nothing while it plays.
    std::optional<QString> contentFailure() const;
    // The content has something on show: a picture, or frames of its video.
    bool contentShowsFrames() const;
    // Content views being replaced, still there until their transition ends.
    qsizetype outgoingCount() const { return qsizetype(outgoing_.size()); }

    void setPlaybackState(PlaybackState state);
    void setPaused(bool paused);
    // Reaches the content at the next setPrimaryPlayer() or content change.
    void setOnLoopCompleted(std::function<void()> handler) { onLoopCompleted_ = std::move(handler); }
    void setPrimaryPlayer(bool isPrimary);
    void setItem(const std::optional<PlaylistItem>& item);
    // Publishes a still of the content, unless aerial creation is on.
    QCoro::Task<> captureSnapshot();
    void clear();

signals:
    void snapshotImageChanged(const QImage& image);
    void actualPlaybackStateChanged(PlaybackState state);
    void actualIsPausedChanged(bool paused);
    void contentFailureChanged();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Outgoing {
        PlayableView* view;
        std::unique_ptr<ScheduledCall> end;
    };

    void loadCurrentItem();
    void applyPlaybackState();
    PlayableView* createView(const PlaylistItem& item);
    void transition(PlayableView* view);
    void finishTransition(PlayableView* view);
    void logInfo(const QString& message) const;
    void logWarn(const QString& message) const;

    Preferences& suite_;
    Clock& clock_;
    ContentFactory createContent_;
    QImage snapshotImage_;
    PlaybackState actualPlaybackState_ = PlaybackState::stopped;
    bool actualIsPaused_ = false;
    PlayableView* contentView_ = nullptr;
    std::optional<PlaylistItem> item_;
    PlaybackState playbackState_ = PlaybackState::stopped;
    bool isPaused_ = false;
    const QString id_;
    std::function<void()> onLoopCompleted_;
    std::list<Outgoing> outgoing_;
};
