#include "CloudKitManager.h"

#include "AppLogger.h"
#include "BackgroundWork.h"
#include "EmbeddedCloudContainer.h"
#include "StandardOutput.h"

#include <qcoro/qcorosignal.h>
#include <qcoro/qcorotimer.h>

namespace {

// Shortest decimal form with at least one fractional digit: "0.5", "2.0".
QString seconds(double value)
{
    QString text = QString::number(value, 'g', 15);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e'))) {
        text += QStringLiteral(".0");
    }
    return text;
}

double delayFor(int attemptIndex)
{
    const auto& delays = CloudKitManager::retryDelays;
    return delays[std::min<std::size_t>(std::size_t(attemptIndex), delays.size() - 1)];
}

QString hintLine(CloudError::Code code)
{
    using Code = CloudError::Code;
    switch (code) {
    case Code::internalError:
        return QStringLiteral("   ⚠️ Internal CloudKit error - may be transient");
    case Code::networkUnavailable:
    case Code::networkFailure:
        return QStringLiteral("   ⚠️ Network issue - check internet connection");
    case Code::serviceUnavailable:
        return QStringLiteral("   ⚠️ CloudKit service temporarily unavailable");
    case Code::requestRateLimited:
        return QStringLiteral("   ⚠️ Request rate limited - slow down requests");
    case Code::notAuthenticated:
        return QStringLiteral("   ⚠️ Not authenticated - user needs to sign in to iCloud");
    case Code::permissionFailure:
        return QStringLiteral("   ⚠️ Permission denied - check CloudKit dashboard permissions");
    case Code::unknownItem:
        return QStringLiteral("   ⚠️ Record not found");
    case Code::invalidArguments:
        return QStringLiteral("   ⚠️ Invalid query arguments");
    case Code::serverRecordChanged:
        return QStringLiteral("   ⚠️ Server record changed - conflict resolution needed");
    case Code::assetFileNotFound:
        return QStringLiteral("   ⚠️ Asset file not found");
    case Code::assetFileModified:
        return QStringLiteral("   ⚠️ Asset file was modified");
    case Code::incompatibleVersion:
        return QStringLiteral("   ⚠️ Incompatible CloudKit version - schema mismatch?");
    case Code::constraintViolation:
        return QStringLiteral("   ⚠️ Constraint violation - check schema constraints");
    case Code::operationCancelled:
        return QStringLiteral("   ℹ️ Operation was cancelled");
    case Code::batchRequestFailed:
        return QStringLiteral("   ⚠️ Batch request failed - check partial errors");
    case Code::zoneBusy:
        return QStringLiteral("   ⚠️ Zone busy - retry recommended");
    case Code::badDatabase:
        return QStringLiteral("   ⚠️ Bad database - check database configuration");
    case Code::quotaExceeded:
        return QStringLiteral("   ⚠️ iCloud storage quota exceeded");
    default:
        return QStringLiteral("   ⚠️ Other error: ") + CloudError::codeName(code);
    }
}

QString describe(const std::exception& error)
{
    if (const auto* ours = dynamic_cast<const Error*>(&error)) {
        return ours->localizedDescription();
    }
    return QString::fromLocal8Bit(error.what());
}

} // namespace

CloudKitManager& CloudKitManager::shared()
{
    static CloudKitManager* const instance = new CloudKitManager();
    return *instance;
}

CloudKitManager::CloudKitManager(ContainerFactory factory, Sleeper sleeper, QObject* parent)
    : QObject(parent), factory_(std::move(factory)), sleeper_(std::move(sleeper))
{
    if (!factory_) {
        factory_ = [] { return std::make_unique<EmbeddedCloudContainer>(containerIdentifier()); };
    }
    if (!sleeper_) {
        sleeper_ = [](std::chrono::milliseconds wait) -> QCoro::Task<> { co_await QCoro::sleepFor(wait); };
    }
}

CloudKitManager::~CloudKitManager() = default;

CloudContainerInterface& CloudKitManager::container()
{
    if (!container_) {
        container_ = factory_();
    }
    return *container_;
}

CloudAsyncDatabase& CloudKitManager::database()
{
    if (!database_) {
        database_ = std::make_unique<CloudAsyncDatabase>(container().publicCloudDatabase());
    }
    return *database_;
}

void CloudKitManager::publish(CloudAccountStatus status, bool available)
{
    if (accountStatus_ != status) {
        accountStatus_ = status;
        emit accountStatusChanged(int(status));
    }
    if (isAvailable_ != available) {
        isAvailable_ = available;
        emit isAvailableChanged(available);
    }
}

QCoro::Task<> CloudKitManager::waitForInitialCheck()
{
    startInitialCheckIfNeeded();
    if (initialCheck_ != InitialCheck::finished) {
        co_await qCoro(this, &CloudKitManager::initialCheckDone);
    }
}

void CloudKitManager::startInitialCheckIfNeeded()
{
    if (initialCheck_ != InitialCheck::notStarted) {
        return;
    }
    initialCheck_ = InitialCheck::running;
    // Runs on by itself; the task handle is not kept, the state says when it has finished.
    [](CloudKitManager* self) -> QCoro::Task<> {
        co_await self->checkAvailability(3);
        self->initialCheck_ = InitialCheck::finished;
        emit self->initialCheckDone();
    }(this);
}

QCoro::Task<> CloudKitManager::checkAvailability(int maxRetries)
{
    const std::optional<QString> resolved = container().containerIdentifier();
    AppLogger::debug(QString::fromUtf8("CloudKit Configuration: ExpectedContainer=%1, ResolvedContainer=%2, "
                                       "Database=Public")
                         .arg(containerIdentifier(), resolved.value_or(QString::fromUtf8("unknown"))));
    if (resolved && *resolved != containerIdentifier()) {
        AppLogger::warning(QString::fromUtf8("CloudKit resolved unexpected default container: ") + *resolved);
    }
    if (maxRetries < 1) {
        co_return;
    }
    CloudContainerInterface* const target = &container();
    int attempt = 0;
    for (;;) {
        std::optional<CloudAccountStatus> status;
        QString failure;
        try {
            const auto ask = [target] { return target->accountStatus(); };
            const CloudAccountStatus answer = co_await inBackground(ask);
            status = answer;
        } catch (const std::exception& error) {
            failure = describe(error);
        }
        if (status) {
            publish(*status, *status == CloudAccountStatus::available);
            AppLogger::info(QString::fromUtf8("CloudKit Account Status: ") + statusDescription(*status));
            if (*status == CloudAccountStatus::available) {
                co_await verifySchemaAccess();
                co_return;
            }
            const bool undetermined = *status == CloudAccountStatus::couldNotDetermine ||
                                      *status == CloudAccountStatus::temporarilyUnavailable;
            if (!undetermined || attempt + 1 >= maxRetries) {
                co_return;
            }
            const double delay = delayFor(attempt);
            AppLogger::warning(
                QString::fromUtf8("CloudKit temporarily unavailable, retrying in %1s... (attempt %2/%3)")
                    .arg(seconds(delay))
                    .arg(attempt + 1)
                    .arg(maxRetries));
            co_await sleeper_(std::chrono::milliseconds(qint64(delay * 1000)));
            ++attempt;
            continue;
        }
        const int tries = attempt + 1;
        if (tries >= maxRetries) {
            AppLogger::error(QString::fromUtf8("CloudKit Account Status Check Failed after %1 attempts: %2")
                                 .arg(maxRetries)
                                 .arg(failure));
            publish(CloudAccountStatus::couldNotDetermine, false);
            co_return;
        }
        const double delay = delayFor(attempt);
        AppLogger::warning(QString::fromUtf8("CloudKit check failed: %1, retrying in %2s... (attempt %3/%4)")
                               .arg(failure, seconds(delay))
                               .arg(tries)
                               .arg(maxRetries));
        co_await sleeper_(std::chrono::milliseconds(qint64(delay * 1000)));
        attempt = tries;
    }
}

QCoro::Task<> CloudKitManager::verifySchemaAccess()
{
    try {
        CloudAsyncDatabase& db = database();
        const CloudQuery probe{QString::fromUtf8("Vistrel"), CloudPredicate::alwaysTrue(), {}};
        co_await db.query(probe, std::nullopt, 1);
        AppLogger::debug(QString::fromUtf8("CloudKit schema access verified"));
    } catch (const std::exception& error) {
        AppLogger::warning(QString::fromUtf8("CloudKit Schema Access Issue: ") + describe(error));
    }
}

QCoro::Task<CloudRecordID> CloudKitManager::userRecordID()
{
    CloudContainerInterface* const target = &container();
    try {
        const auto ask = [target] { return target->userRecordID(); };
        const CloudRecordID id = co_await inBackground(ask);
        AppLogger::debug(QString::fromUtf8("User Record ID: ") + id.recordName);
        co_return id;
    } catch (const std::exception& error) {
        AppLogger::error(QString::fromUtf8("Failed to get user record ID: ") + describe(error));
        throw;
    }
}

void CloudKitManager::logError(const std::exception& error, const QString& context,
                               const std::optional<QString>& recordType)
{
    StandardOutput::print(QStringLiteral("❌ CloudKit Error in %1:").arg(context));
    if (recordType) {
        StandardOutput::print(QStringLiteral("   Record Type: ") + *recordType);
    }
    const auto* cloud = dynamic_cast<const CloudError*>(&error);
    if (!cloud) {
        const auto* ours = dynamic_cast<const Error*>(&error);
        StandardOutput::print(QStringLiteral("   Error: ") + describe(error));
        const QString type = ours ? ours->typeName() : QStringLiteral("exception");
        StandardOutput::print(QStringLiteral("   Type: ") +
                              type.section(QStringLiteral("::"), -1).section(QLatin1Char('.'), -1));
        return;
    }
    StandardOutput::print(
        QStringLiteral("   Code: %1 (%2)").arg(cloud->code()).arg(CloudError::codeName(cloud->errorCode())));
    StandardOutput::print(QStringLiteral("   Description: ") + cloud->localizedDescription());
    StandardOutput::print(hintLine(cloud->errorCode()));
    if (!cloud->partialErrors().isEmpty()) {
        StandardOutput::print(QStringLiteral("   Partial Errors (%1):").arg(cloud->partialErrors().size()));
        for (auto it = cloud->partialErrors().cbegin(); it != cloud->partialErrors().cend(); ++it) {
            StandardOutput::print(
                QStringLiteral("      - %1: %2").arg(it.key().recordName, it.value().localizedDescription()));
        }
    }
    if (cloud->retryAfterSeconds()) {
        StandardOutput::print(QStringLiteral("   Retry after: %1 seconds").arg(*cloud->retryAfterSeconds()));
    }
    if (cloud->underlyingError()) {
        StandardOutput::print(QStringLiteral("   Underlying error: ") + *cloud->underlyingError());
    }
}

QString CloudKitManager::statusDescription(CloudAccountStatus status)
{
    switch (status) {
    case CloudAccountStatus::couldNotDetermine:
        return QStringLiteral("Could Not Determine - Check network");
    case CloudAccountStatus::available:
        return QStringLiteral("Available ✅");
    case CloudAccountStatus::restricted:
        return QStringLiteral("Restricted - Check parental controls");
    case CloudAccountStatus::noAccount:
        return QStringLiteral("No Account - Sign in to iCloud required");
    case CloudAccountStatus::temporarilyUnavailable:
        return QStringLiteral("Temporarily Unavailable - Try again later");
    }
    return QStringLiteral("Unknown status");
}
