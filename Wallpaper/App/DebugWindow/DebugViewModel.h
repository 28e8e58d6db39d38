#pragma once

#include "Clock.h"
#include "DaemonStatus.h"
#include "PlaybackState.h"

#include <QCoroTask>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QRectF>
#include <QStringDecoder>
#include <QStringList>
#include <QUuid>
#include <QVariantList>
#include <memory>

class DaemonCoordinating;
class DaemonManaging;
class PlayerCoordinator;
class PlayerManager;
class Preferences;
class ScreenProvider;
class WallpaperPlaying;

// The state behind the diagnostics window: the client's own log lines, the coordinator and its players,
// the daemon's status with a connection test, and whether Lock Screen support is on. The log process
// ends with the model.
class DebugViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString logText READ logText NOTIFY changed)
    Q_PROPERTY(QString currentSystemState READ currentSystemState NOTIFY changed)
    Q_PROPERTY(int playersCount READ playersCount NOTIFY changed)
    Q_PROPERTY(int playingPlayersCount READ playingPlayersCount NOTIFY changed)
    Q_PROPERTY(QString orchestratorState READ orchestratorState NOTIFY changed)
    Q_PROPERTY(bool isPaused READ isPaused NOTIFY changed)
    Q_PROPERTY(QVariantList playerDetails READ playerDetailsForView NOTIFY changed)
    Q_PROPERTY(QString daemonStatusLabel READ daemonStatusLabel NOTIFY changed)
    Q_PROPERTY(QString daemonStatusColor READ daemonStatusColor NOTIFY changed)
    Q_PROPERTY(bool isTestingDaemon READ isTestingDaemon WRITE setIsTestingDaemon NOTIFY changed)
    Q_PROPERTY(QString lastDaemonPing READ lastDaemonPing NOTIFY changed)
    Q_PROPERTY(bool isLockScreenEnabled READ isLockScreenEnabled NOTIFY changed)
    // What the view reads of the player manager and the settings at each redraw.
    Q_PROPERTY(QString lastUpdate READ lastUpdate NOTIFY changed)
    Q_PROPERTY(QString displayModeText READ displayModeText NOTIFY changed)
    Q_PROPERTY(QString globalPlaybackText READ globalPlaybackText NOTIFY changed)
    Q_PROPERTY(QString autoWallpaperText READ autoWallpaperText NOTIFY changed)
    Q_PROPERTY(QString aerialCreationText READ aerialCreationText NOTIFY changed)
    Q_PROPERTY(QVariantList arrangementLines READ arrangementLines NOTIFY changed)
    Q_PROPERTY(QString orchestratorStateText READ orchestratorStateText NOTIFY changed)
    Q_PROPERTY(QString orchestratorStateColor READ orchestratorStateColor NOTIFY changed)

public:
    struct PlayerDebugInfo {
        QUuid id;
        QString screenName;
        QRectF screenFrame;
        int screenIndex = -1;
        QString contentTitle;
        QString contentType;
        QString playbackState;
        QString actualPlaybackState;
        bool actualIsPaused = false;
        QRectF windowFrame;
        bool isOccluded = false;
    };

    struct Services {
        PlayerCoordinator& coordinator;
        PlayerManager& playerManager;
        DaemonCoordinating& daemonCoordinator;
        Preferences& suite;
        ScreenProvider& screens;
        Clock& clock = Clock::system();
        // The log stream: a program and its arguments; journalctl following this client by default.
        QStringList logCommand = journalCommand();
    };

    static constexpr int maxLogMessages = 200;
    static constexpr qint64 daemonTestTimeoutMilliseconds = 10000;

    explicit DebugViewModel(Services services, QObject* parent = nullptr);
    ~DebugViewModel() override;

    // journalctl, following the lines of the main bundle's identifier from now on.
    static QStringList journalCommand();

    QString logText() const { return logText_; }
    QString currentSystemState() const { return currentSystemState_; }
    int playersCount() const { return playersCount_; }
    int playingPlayersCount() const { return playingPlayersCount_; }
    QString orchestratorState() const { return orchestratorState_; }
    bool isPaused() const { return isPaused_; }
    const QList<PlayerDebugInfo>& playerDetails() const { return playerDetails_; }
    QVariantList playerDetailsForView() const;
    DaemonStatus daemonStatus() const { return daemonStatus_; }
    QString daemonStatusLabel() const;
    QString daemonStatusColor() const;
    bool isTestingDaemon() const { return isTestingDaemon_; }
    void setIsTestingDaemon(bool testing);
    QString lastDaemonPing() const { return lastDaemonPing_; }
    bool isLockScreenEnabled() const { return isLockScreenEnabled_; }
    const QStringList& logMessages() const { return logMessages_; }
    // The log stream's process while it runs.
    QProcess* logProcess() const { return logProcess_.get(); }

    QString lastUpdate() const;
    QString displayModeText() const;
    QString globalPlaybackText() const;
    QString autoWallpaperText() const;
    QString aerialCreationText() const;
    // {text, color} per line: the arrangement, then its players or its mirrored content.
    QVariantList arrangementLines() const;
    QString orchestratorStateText() const;
    QString orchestratorStateColor() const;

    Q_INVOKABLE void togglePause();
    Q_INVOKABLE void clearLogs();
    Q_INVOKABLE QString exportLogs() const;
    // "Copy All" and "Export": the text on the clipboard.
    Q_INVOKABLE void copyToClipboard(const QString& text) const;
    // The view sets isTestingDaemon first; the test clears it when it ends.
    Q_INVOKABLE void startDaemonConnectionTest();
    QCoro::Task<> testDaemonConnection();

    void appendLog(const QString& line);

signals:
    void changed();

private:
    void setupCoordinatorObservers();
    void setupPlayerObservers();
    void updatePlayerDetails();
    void setupDaemonObservers();
    void handleDaemonManagerChange(DaemonManaging* manager);
    void setupLockScreenObserver();
    void startLogStream(const QStringList& command);
    void readLogOutput();
    QString currentTime() const;

    PlayerCoordinator& coordinator_;
    PlayerManager& playerManager_;
    DaemonCoordinating& daemonCoordinator_;
    Preferences& suite_;
    ScreenProvider& screens_;
    Clock& clock_;

    QString logText_;
    QString currentSystemState_ = QStringLiteral("Unknown");
    int playersCount_ = 0;
    int playingPlayersCount_ = 0;
    QString orchestratorState_ = QStringLiteral("idle");
    bool isPaused_ = false;
    QList<PlayerDebugInfo> playerDetails_;
    DaemonStatus daemonStatus_ = DaemonStatus::notFound;
    bool isTestingDaemon_ = false;
    QString lastDaemonPing_ = QStringLiteral("Never");
    bool isLockScreenEnabled_ = false;

    std::unique_ptr<QObject> playerCancellables_;
    QMetaObject::Connection daemonCancellable_;
    QStringList logMessages_;
    std::unique_ptr<QProcess> logProcess_;
    QStringDecoder logDecoder_{QStringDecoder::Utf8};
    QString partialLogLine_;
    bool usesLogSink_ = false;
    QHash<QUuid, bool> playerOcclusionStates_;
    QHash<QUuid, std::pair<PlaybackState, bool>> playerActualStates_;
};
