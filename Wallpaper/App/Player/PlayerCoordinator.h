#pragma once

#include "AerialEnvironment.h"
#include "AerialManaging.h"
#include "CancellationToken.h"
#include "Clock.h"
#include "PlayerArrangement.h"
#include "PlayerConfiguration.h"
#include "PlayerModel.h"
#include "ScreenInfo.h"
#include "WallpaperPlaying.h"

#include <QCoroTask>
#include <QFileSystemWatcher>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class DaemonCoordinating;
class PlayerManager;
class Preferences;
class ScreenProvider;
class VideoCaching;

// Turns the player manager's configuration and arrangement into one model per screen that has
// something to play, keeps exactly one wallpaper player per model, and hands the system's own
// wallpapers the desired state through the aerial manager. Main thread only.
//
// An item whose file cannot be resolved gets no player, unless its player already fails on it and keeps
// its last picture; the folders of those files are watched, and a change there, or a player whose file
// fails, brings a new pass, so that a file that comes back plays.
// Meanwhile the shared "error" text says what does not play, for the main application's player bar.
//
// Update passes carry a generation: a pass that finds a newer one started when its cache lookups end
// writes nothing, so a slow stale pass never overwrites what a newer one decided.
class PlayerCoordinator : public QObject {
    Q_OBJECT

public:
    using PlayerFactory = std::function<std::unique_ptr<WallpaperPlaying>(
        const ScreenInfo& screen, std::shared_ptr<PlayerModel> model, bool isPrimary)>;
    // Starts a watch on `urls` that calls `handler` on the main thread once a burst of changes has been
    // quiet for `debounceSeconds`; the watch lasts as long as the object returned.
    using WallpaperMonitorFactory = std::function<std::unique_ptr<QObject>(
        double debounceSeconds, std::function<void()> handler, QList<QUrl> urls)>;
    using AerialManagerProvider = std::function<AerialManaging&(AerialSystemMode mode)>;

    struct Services {
        PlayerManager& playerManager;
        ScreenProvider& screens;
        Preferences& suite;
        VideoCaching& cache;
        DaemonCoordinating& daemonCoordinator;
        AerialManagerProvider aerialManager;
        // The (emulated) system version, which decides between the two aerial stores.
        int systemMajorVersion = AerialEnvironment::emulatedSystemMajorVersion();
        PlayerFactory createPlayer;
        WallpaperMonitorFactory createWallpaperMonitor;
        Clock& clock = Clock::system();
    };

    // The vistrels to stage as system aerials (one per id, sorted by id) and the vistrel each screen
    // (upper-case UUID text) selects.
    struct DesiredWallpaperState {
        QList<CustomAerialDefinition> stagedAerials;
        QMap<QString, QString> screenWallpapers;

        bool isEmpty() const { return stagedAerials.isEmpty() && screenWallpapers.isEmpty(); }
        bool operator==(const DesiredWallpaperState&) const = default;
    };

    using Models = QMap<QUuid, std::shared_ptr<PlayerModel>>;

    static constexpr qint64 reconcileDelayMilliseconds = 50;
    static constexpr qint64 wallpaperUpdateDelayMilliseconds = 1000;
    static constexpr qint64 wallpaperValidationDelayMilliseconds = 250;
    static constexpr qint64 observerDebounceMilliseconds = 100;
    static constexpr double wallpaperMonitorDebounceSeconds = 1.0;

    explicit PlayerCoordinator(Services services, QObject* parent = nullptr);
    ~PlayerCoordinator() override;

    // The instance the client made at launch, or null.
    static PlayerCoordinator* shared();
    static PlayerCoordinator& createShared(Services services);

    QMap<QUuid, WallpaperPlaying*> players() const;
    const Models& playerModels() const { return playerModels_; }
    AerialManaging& aerialManager() const { return aerialManager_; }
    const DesiredWallpaperState& desiredWallpaperState() const { return desiredWallpaperState_; }
    bool isReconcilingWallpaper() const { return isReconcilingWallpaper_; }

    // Rebuilds the models, then lets the cache drop the copies nothing names any more; false when a
    // newer pass started meanwhile and this one wrote nothing.
    QCoro::Task<bool> updatePlayerModels();
    void scheduleReconcile();
    QCoro::Task<> reconcile();
    void createNewPlayer(const std::shared_ptr<PlayerModel>& model);
    // The screen of the model's id, else the first screen, else the main screen.
    std::optional<ScreenInfo> screen(const PlayerModel& model) const;

    // A newer request cancels the run of the one it replaces, even one already running: that run fails
    // with CancellationError when it reaches the aerial manager's gate.
    void scheduleWallpaperUpdate(QList<std::shared_ptr<PlayerModel>> models);
    QCoro::Task<> updateSystemWallpaper(QList<std::shared_ptr<PlayerModel>> models,
                                        const CancellationToken& cancellation = CancellationToken());
    QCoro::Task<DesiredWallpaperState> buildDesiredWallpaperState(QList<std::shared_ptr<PlayerModel>> models,
                                                                  PlayerConfiguration configuration);
    static QList<PlaylistItem> stagedItems(const PlayerConfiguration& configuration);
    void startWallpaperMonitor();
    void scheduleWallpaperValidation(AerialReconcileReason reason);
    QCoro::Task<> validateWallpaper(AerialReconcileReason reason,
                                    const CancellationToken& cancellation = CancellationToken());
    QCoro::Task<> runWallpaperReconciliation(QList<CustomAerialDefinition> stagedAerials,
                                             QMap<QString, QString> screenWallpapers,
                                             AerialReconcileReason reason, QString logPrefix,
                                             const CancellationToken& cancellation = CancellationToken());

    void triggerSnapshotCaptureOnAllPlayers();
    // "Cannot play <title>: <reason>" for the first player whose file fails, else for the first item
    // the last pass could not resolve, in the shared "error" text; removed while everything plays.
    void publishFailure();

signals:
    void playersChanged();
    void playerModelsChanged();

private:
    struct ModelSpec {
        QUuid screenID;
        ScreenInfo screen;
        PlaylistItem content;
        PlaybackState globalPlaybackState;
        bool isIndividuallyDisabled;
    };

    void setupObservers();
    void observerTextArrived(const QString& text);
    void applyDisabledFlags(const PlayerConfiguration& configuration);
    void aerialCreationDelivered(bool oldValue, bool newValue);
    QList<std::shared_ptr<PlayerModel>> modelList() const;
    QList<ModelSpec> modelSpecs(const PlayerArrangement& arrangement,
                                const PlayerConfiguration& configuration,
                                const QList<ScreenInfo>& table) const;

    PlayerManager& playerManager_;
    ScreenProvider& screens_;
    Preferences& suite_;
    VideoCaching& cache_;
    DaemonCoordinating& daemonCoordinator_;
    PlayerFactory createPlayer_;
    WallpaperMonitorFactory createWallpaperMonitor_;
    Clock& clock_;

    std::map<QUuid, std::unique_ptr<WallpaperPlaying>> players_;
    Models playerModels_;
    std::unique_ptr<ScheduledCall> reconcileTask_;
    std::unique_ptr<ScheduledCall> wallpaperUpdateTask_;
    CancellationToken wallpaperUpdateCancellation_;
    std::unique_ptr<ScheduledCall> wallpaperValidationTask_;
    CancellationToken wallpaperValidationCancellation_;
    bool isReconcilingWallpaper_ = false;
    std::optional<AerialReconcileReason> pendingWallpaperValidationReason_;
    DesiredWallpaperState desiredWallpaperState_;
    AerialManaging& aerialManager_;
    std::unique_ptr<QObject> wallpaperMonitor_;
    // The folders of the files that could not be resolved in the last pass.
    QFileSystemWatcher unresolvedFolders_;
    std::optional<QString> unresolvedFailure_;

    quint64 startedGeneration_ = 0;
    QString pendingObserverText_;
    std::unique_ptr<ScheduledCall> observerDebounce_;
    std::unique_ptr<ScheduledCall> screenDebounce_;
    std::optional<std::pair<bool, bool>> lastAerialDelivery_;
};
