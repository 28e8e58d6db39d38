#pragma once

#include "UpdateConfiguration.h"
#include "UpdateItem.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <memory>
#include <optional>

class Preferences;
class UpdateDownloader;
class UpdateScheduler;
class UpdateUserDriver;
class UpdaterDelegate;

// The updater: automatic checks on an interval, user-initiated checks, and the download, verification
// and installation of an update. Its settings live in a preferences domain. Nothing is offered or
// installed unless the feed and the archive verify against the build's key.
class UpdateEngine : public QObject {
    Q_OBJECT

public:
    static inline const QString automaticChecksKey = QStringLiteral("UpdaterAutomaticallyChecks");
    static inline const QString automaticDownloadsKey = QStringLiteral("UpdaterAutomaticallyDownloads");
    static inline const QString checkIntervalKey = QStringLiteral("UpdaterCheckInterval");
    static inline const QString lastCheckTimeKey = QStringLiteral("UpdaterLastCheckTime");
    static inline const QString skippedVersionKey = QStringLiteral("UpdaterSkippedVersion");
    static constexpr double defaultCheckInterval = 86400.0;

    UpdateEngine(UpdateConfiguration configuration, Preferences& preferences, UpdateScheduler& scheduler,
                 UpdaterDelegate& delegate, QObject* parent = nullptr);
    ~UpdateEngine() override;

    const UpdateConfiguration& configuration() const { return configuration_; }
    void setUserDriver(UpdateUserDriver* driver) { driver_ = driver; }

    bool automaticallyChecksForUpdates() const;
    void setAutomaticallyChecksForUpdates(bool enabled);
    bool automaticallyDownloadsUpdates() const;
    void setAutomaticallyDownloadsUpdates(bool enabled);
    double updateCheckInterval() const;
    void setUpdateCheckInterval(double seconds);
    std::optional<QDateTime> lastUpdateCheckDate() const;

    // Checks at once when a check is due, then once per interval.
    void start();
    // Never throws; a user-initiated check also tells the user when nothing is found or it fails, and
    // offers a version the user skipped.
    QCoro::Task<void> checkForUpdates(bool userInitiated);

    // Download, verification and installation of one item; throws UpdateError.
    QCoro::Task<void> install(const UpdateItem& item);

signals:
    // The new bundle runs; the program should quit.
    void relaunched();

private:
    QCoro::Task<std::optional<UpdateItem>> findUpdate();
    void scheduleNext();
    void runScheduledCheck();

    UpdateConfiguration configuration_;
    Preferences& preferences_;
    UpdateScheduler& scheduler_;
    UpdaterDelegate& delegate_;
    UpdateUserDriver* driver_ = nullptr;
    std::unique_ptr<UpdateDownloader> downloader_;
    bool started_ = false;
};
