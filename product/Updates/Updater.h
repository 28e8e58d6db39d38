#pragma once

#include "UpdateConfiguration.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

class Clock;
class ClockUpdateScheduler;
class Preferences;
class UpdateController;
class UpdateUserDriver;
class UpdaterDelegateImpl;

// Keeps the application up to date: fixes the update policy, publishes whether an update is known
// and which version, and remembers a found update across launches.
class Updater : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isUpdateAvailable READ isUpdateAvailable NOTIFY isUpdateAvailableChanged)
    Q_PROPERTY(QString availableVersion READ availableVersionText NOTIFY availableVersionChanged)

public:
    static inline const QString availableVersionKey = QStringLiteral("SUAvailableVersion");
    static inline const QString availableBuildKey = QStringLiteral("SUAvailableBuild");
    // The bundle's Info.plist keys of the feed and the build's public key.
    static inline const QString feedUrlInfoKey = QStringLiteral("VistrelUpdateFeedURL");
    static inline const QString publicKeyInfoKey = QStringLiteral("VistrelUpdatePublicKey");
    static constexpr double updateCheckInterval = 10800.0;

    static Updater& shared();
    // Starts the shared updater with the policy: automatic checks on, downloads off, every 3 hours.
    static void start();
    static bool automaticChecksEnabled();
    static void setAutomaticChecksEnabled(bool enabled);

    Updater(Preferences& preferences, UpdateConfiguration configuration, Clock& clock,
            UpdateUserDriver* userDriver, QObject* parent = nullptr);
    ~Updater() override;

    bool isUpdateAvailable() const { return isUpdateAvailable_; }
    std::optional<QString> availableVersion() const { return availableVersion_; }
    QString availableVersionText() const { return availableVersion_.value_or(QString()); }

    // The application's alerts; the shell sets them once its window is up.
    void setUserDriver(UpdateUserDriver* driver);
    UpdateController& controller() const { return *controller_; }

    void startUpdater();
    Q_INVOKABLE void checkForUpdates();
    // Whether this build names an allowed update feed and the key its updates are signed with; without
    // both a check can only end in an error.
    bool canCheckForUpdates() const { return canCheckForUpdates_; }

signals:
    void isUpdateAvailableChanged();
    void availableVersionChanged();
    // An update was installed and the new program started: the application quits.
    void relaunched();

private:
    friend class UpdaterDelegateImpl;

    void restorePendingUpdate();
    void advertise(const QString& version, const QString& build);
    void clearAvailableUpdate();
    void setAvailable(bool available, const std::optional<QString>& version);

    Preferences& preferences_;
    QString runningVersion_;
    QString runningBuild_;
    bool canCheckForUpdates_ = false;
    bool isUpdateAvailable_ = false;
    std::optional<QString> availableVersion_;
    std::unique_ptr<UpdaterDelegateImpl> delegate_;
    std::unique_ptr<ClockUpdateScheduler> scheduler_;
    std::unique_ptr<UpdateController> controller_;
};
