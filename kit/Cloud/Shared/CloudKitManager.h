#pragma once

#include "CloudAccountStatus.h"
#include "CloudAsyncDatabase.h"
#include "CloudContainerInterface.h"

#include <QObject>
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <qcoro/qcorotask.h>

// The one entry of the system to the public cloud database: the container and its database, made on
// first use; the account check with its retries, run once per process at start-up; the user record ID;
// and the detailed error report of the administration jobs. Lives on the main thread.
class CloudKitManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isAvailable READ isAvailable NOTIFY isAvailableChanged)
    Q_PROPERTY(int accountStatus READ accountStatusValue NOTIFY accountStatusChanged)

public:
    using ContainerFactory = std::function<std::unique_ptr<CloudContainerInterface>()>;
    // Waits between account checks; tests pass one that returns at once and records the wait.
    using Sleeper = std::function<QCoro::Task<>(std::chrono::milliseconds)>;

    static QString containerIdentifier() { return QStringLiteral("iCloud.com.norvane.Vistrel"); }
    // The waits after the first, second and third failed or undetermined check, in seconds.
    static constexpr std::array<double, 3> retryDelays{0.5, 2.0, 4.0};

    // The process's manager over the embedded container; made on first use, never released.
    static CloudKitManager& shared();

    // Starts nothing. Without a factory the embedded container is used; without a sleeper a timer waits.
    explicit CloudKitManager(ContainerFactory factory = {}, Sleeper sleeper = {}, QObject* parent = nullptr);
    ~CloudKitManager() override;

    CloudContainerInterface& container();
    // Every query, save and delete of the services goes through this handle.
    CloudAsyncDatabase& database();

    bool isAvailable() const { return isAvailable_; }
    CloudAccountStatus accountStatus() const { return accountStatus_; }
    int accountStatusValue() const { return int(accountStatus_); }

    // Starts the start-up check when needed and waits for its end; never fails.
    QCoro::Task<> waitForInitialCheck();
    void startInitialCheckIfNeeded();
    bool initialCheckFinished() const { return initialCheck_ == InitialCheck::finished; }
    // Asks for the account status up to `maxRetries` times and publishes the outcome; never fails.
    QCoro::Task<> checkAvailability(int maxRetries);
    // One query of at most one "Vistrel" record, logged; never fails.
    QCoro::Task<> verifySchemaAccess();
    // Asked anew on every call; the container's CloudError is logged and rethrown.
    QCoro::Task<CloudRecordID> userRecordID();

    // A multi-line report of a cloud error on standard output.
    static void logError(const std::exception& error, const QString& context,
                         const std::optional<QString>& recordType = std::nullopt);
    // "Available ✅", "No Account - Sign in to iCloud required", …
    static QString statusDescription(CloudAccountStatus status);

signals:
    void isAvailableChanged(bool isAvailable);
    void accountStatusChanged(int accountStatus);
    void initialCheckDone();

private:
    enum class InitialCheck { notStarted, running, finished };

    void publish(CloudAccountStatus status, bool available);

    ContainerFactory factory_;
    Sleeper sleeper_;
    std::unique_ptr<CloudContainerInterface> container_;
    std::unique_ptr<CloudAsyncDatabase> database_;
    bool isAvailable_ = false;
    CloudAccountStatus accountStatus_ = CloudAccountStatus::couldNotDetermine;
    InitialCheck initialCheck_ = InitialCheck::notStarted;
};
