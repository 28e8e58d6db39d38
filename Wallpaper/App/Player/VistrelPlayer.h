#pragma once

#include "Clock.h"
#include "GuiScreenProvider.h"
#include "PlaybackMode.h"
#include "PlayerModel.h"
#include "PlayerQueue.h"
#include "PlayerView.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QScreen>
#include <functional>
#include <memory>

struct PlayerConfiguration;
class PlayerManager;
class Preferences;
class SessionMonitor;
class SnapshotApplier;
class WallpaperWindow;
class WindowCoverageMonitor;
class WindowFade;

// The wallpaper player of one screen: a desktop-level window showing a player view, following the
// screen's model. It pauses while its window cannot be seen (another program's fullscreen or maximised
// window over it, screensaver, locked session, sleep, a disabled display), and a primary player moves
// its queue on in the shared configuration after a number of loops or a time.
class VistrelPlayer : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 fadeMilliseconds = 400;
    static constexpr qint64 occlusionDebounceMilliseconds = 500;

    // What a player uses of the rest of the program. Without a session monitor or coverage monitor
    // those conditions never hide the window; without a snapshot applier snapshots stay in the view.
    // `describe` reads a screen as it is now (the name its log lines give).
    struct Services {
        Preferences& suite;
        PlayerManager& manager;
        Clock& clock = Clock::system();
        SessionMonitor* session = nullptr;
        WindowCoverageMonitor* coverage = nullptr;
        SnapshotApplier* snapshots = nullptr;
        PlayerView::ContentFactory createContent = {};
        std::function<ScreenInfo(const QScreen&)> describe = GuiScreenProvider::describe;
    };

    VistrelPlayer(QScreen* screen, std::shared_ptr<PlayerModel> model, bool isPrimary, Services services,
                  QObject* parent = nullptr);
    ~VistrelPlayer() override;

    // A short identity for log lines: the first three characters of a random UUID, in upper case.
    static QString newId();

    QString id() const { return id_; }
    const std::shared_ptr<PlayerModel>& model() const { return model_; }
    WallpaperWindow& window() const { return *window_; }
    PlayerView& playerView() const { return *playerView_; }
    QScreen* currentScreen() const { return currentScreen_; }
    bool isPrimary() const { return isPrimary_; }
    bool isOccluded() const { return isOccluded_; }
    qint64 loopCount() const { return loopCount_; }
    bool hasAdvanceTimer() const { return bool(advanceTimer_); }
    // Why the current item does not play, while its view tries it again; nothing while it plays. The
    // window keeps the item's last picture meanwhile, or gives way to the desktop when it has none.
    std::optional<QString> failure() const { return playerView_->contentFailure(); }
    // The window's opacity, 0 to 1.
    double windowAlpha() const;

    // The window is on screen and nothing hides it.
    bool isVisibleOnScreen() const;

    void setResolvedContent(const PlaylistItem& item);
    void setPlaybackState(PlaybackState state);
    void updateWindowVisibility();
    void applyScreenFrame(const QRectF& frame);
    void updatePausedState(bool forcePause);
    void handleLoopCompleted();
    void scheduleAdvanceTimer();
    PlaybackMode currentPlaybackMode() const;
    void advanceQueue();
    void healStaleQueue(PlayerQueue& queue) const;
    // Unbinds the player, hides its window and stops its decoder at once.
    void destroy();
    void logError(const std::exception& error) const;

signals:
    void isOccludedChanged(bool occluded);
    void failureChanged();

private:
    // The screen's name as the user knows it; empty without a screen.
    QString shownName(const QScreen* screen) const;
    void setupObservers();
    void bindModel();
    void later(std::function<void()> task);
    void enableSnapshotObserver();
    void setIsOccluded(bool occluded);
    void occlusionChanged();
    void armAdvanceTimer(qint64 intervalMilliseconds);
    void advance(PlayerConfiguration& configuration) const;
    void logInfo(const QString& message) const;
    void logWarn(const QString& message) const;

    Services services_;
    QList<QMetaObject::Connection> cancellables_;
    QMetaObject::Connection snapshotCancellable_;
    qint64 loopCount_ = 0;
    std::unique_ptr<ScheduledCall> advanceTimer_;
    std::unique_ptr<WallpaperWindow> window_;
    PlayerView* playerView_ = nullptr;
    WindowFade* fade_ = nullptr;
    QString id_;
    const bool isPrimary_;
    const std::shared_ptr<PlayerModel> model_;
    QPointer<QScreen> currentScreen_;
    bool isOccluded_ = false;
    std::unique_ptr<ScheduledCall> occlusionDebounceTask_;
    bool isDestroyed_ = false;
};
