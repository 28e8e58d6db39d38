#pragma once

#include "AerialManaging.h"
#include "DaemonCoordinating.h"
#include "DaemonManaging.h"
#include "ManualClock.h"
#include "ManualScreenProvider.h"
#include "PlayerCoordinator.h"
#include "PlayerManager.h"
#include "Preferences.h"
#include "SimpleError.h"
#include "VideoCaching.h"
#include "WallpaperPlaying.h"

#include <QHash>
#include <QObject>
#include <functional>
#include <memory>

// Doubles of the player coordinator's services.
namespace CoordinatorDoubles {

// Playable copies under file:///cache/<id>.mov; ids listed in `failing` throw. With `holdNext`, the
// next request waits until release() is called.
class FakeCache : public QObject, public VideoCaching {
    Q_OBJECT
public:
    QCoro::Task<QUrl> playableURL(PlaylistItem item) override;
    void evictUnusedCopies(const PlayerConfiguration&, const QSet<QUrl>& inUse) override
    {
        evictions.append(inUse);
    }
    void release() { emit released(); }

    QSet<QString> failing;
    QStringList requests;
    // The files in use at each eviction.
    QList<QSet<QUrl>> evictions;
    bool holdNext = false;

signals:
    void released();
};

// Records each reconciliation that passes its gate (a cancelled one throws there, as the real manager's
// does); with `hold`, a call waits until finish() is called.
class FakeAerialManager : public QObject, public AerialManaging {
    Q_OBJECT
public:
    struct Call {
        QList<CustomAerialDefinition> stagedAerials;
        QMap<QString, QString> screenWallpapers;
        AerialReconcileReason reason;
        bool lockScreenEnabled;
    };

    explicit FakeAerialManager(AerialSystemMode mode) : mode_(mode) {}

    AerialSystemMode mode() const override { return mode_; }
    QList<QUrl> monitoredWallpaperURLs() const override
    {
        return {QUrl::fromLocalFile(QStringLiteral("/system/Index.plist"))};
    }
    QCoro::Task<AerialReconciliationResult> validateAndRepair(QList<CustomAerialDefinition> stagedAerials,
                                                              QMap<QString, QString> screenWallpapers,
                                                              AerialReconcileReason reason,
                                                              bool playbackActive, bool lockScreenEnabled,
                                                              const CancellationToken& cancellation) override;
    void finish() { emit finished(); }

    QList<Call> calls;
    bool hold = false;
    bool fail = false;

signals:
    void finished();

private:
    AerialSystemMode mode_;
};

class FakeDaemonManager : public QObject, public DaemonManaging {
    Q_OBJECT
public:
    DaemonStatus status() const override { return status_; }
    QMetaObject::Connection subscribeStatus(QObject* context,
                                            std::function<void(DaemonStatus)> receiver) override;
    std::shared_ptr<DaemonInstallTask> reinstall() override { return nullptr; }
    QCoro::Task<> updateStatus() override;
    QCoro::Task<> uninstall() override { co_return; }
    QCoro::Task<bool> fixLegacyFilePermissions() override { co_return false; }
    QCoro::Task<bool> killIdleassetsd() override { co_return false; }

    void setStatus(DaemonStatus status);

    // What updateStatus() finds; with `holdUpdates`, it waits for releaseUpdate().
    DaemonStatus nextStatus = DaemonStatus::connected;
    bool holdUpdates = false;
    int updates = 0;
    void releaseUpdate() { emit updateReleased(); }

signals:
    void statusAssigned(DaemonStatus status);
    void updateReleased();

private:
    DaemonStatus status_ = DaemonStatus::loading;
};

class FakeDaemonCoordinator : public DaemonCoordinating {
    Q_OBJECT
public:
    DaemonManaging* daemonManager() const override { return manager_; }
    void setDaemonManager(DaemonManaging* manager)
    {
        manager_ = manager;
        emit daemonManagerChanged(manager);
    }

private:
    DaemonManaging* manager_ = nullptr;
};

class FakePlayer : public WallpaperPlaying {
    Q_OBJECT
public:
    FakePlayer(ScreenInfo screen, bool isPrimary, QStringList& log)
        : screen_(screen), isPrimary(isPrimary), log_(log)
    {
    }

    QString id() const override { return screen_.name; }
    ScreenInfo currentScreen() const override { return screen_; }
    QRect windowFrame() const override { return screen_.frame; }
    bool isOccluded() const override { return occluded; }
    PlaybackState actualPlaybackState() const override { return actualState; }
    bool actualIsPaused() const override { return paused; }
    std::optional<QString> failure() const override { return failure_; }
    void destroy() override { log_ << QStringLiteral("destroy ") + screen_.name; }
    void logInfo(const QString& message) override { log_ << screen_.name + QStringLiteral(": ") + message; }
    QCoro::Task<> captureSnapshot() override
    {
        log_ << QStringLiteral("snapshot ") + screen_.name;
        co_return;
    }

    void setOccluded(bool value)
    {
        occluded = value;
        emit isOccludedChanged(value);
    }
    void setActual(PlaybackState state, bool isPaused)
    {
        actualState = state;
        paused = isPaused;
        emit actualPlaybackStateChanged(state);
        emit actualIsPausedChanged(isPaused);
    }

    void setFailure(const std::optional<QString>& failure)
    {
        failure_ = failure;
        emit failureChanged();
    }

    ScreenInfo screen_;
    bool isPrimary;
    bool occluded = false;
    std::optional<QString> failure_;
    PlaybackState actualState = PlaybackState::stopped;
    bool paused = false;

private:
    QStringList& log_;
};

// A watch whose changes the test makes by calling the handler.
class FakeMonitor : public QObject {
public:
    FakeMonitor(std::function<void()> handler, QList<QUrl> watched)
        : handler(std::move(handler)), watched(watched)
    {
    }

    std::function<void()> handler;
    QList<QUrl> watched;
};

// The coordinator's surroundings in a test: the suite in the test's temporary folder, screens A and B
// with A as the main screen, a player manager on a manual clock, and the doubles above. A fixture
// derives from it after TemporaryFolderTest, so the suite is made inside the temporary folder.
class CoordinatorHarness {
protected:
    CoordinatorHarness();

    // The services with `cache` in place of the fake cache when one is given.
    PlayerCoordinator::Services services(int systemMajorVersion,
                                         PlayerCoordinator::PlayerFactory createPlayer,
                                         PlayerCoordinator::WallpaperMonitorFactory createMonitor = {},
                                         VideoCaching* cache = nullptr);

    ManualClock clock_;
    ManualScreenProvider screens_;
    std::unique_ptr<Preferences> suite_;
    std::unique_ptr<PlayerManager> manager_;
    FakeCache cache_;
    FakeDaemonCoordinator daemons_;
    std::unique_ptr<FakeAerialManager> aerial_;
};

} // namespace CoordinatorDoubles
