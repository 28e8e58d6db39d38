#include "CloudKitError.h"

namespace {

QString describe(const std::exception& error)
{
    if (const auto* ours = dynamic_cast<const Error*>(&error)) {
        return ours->localizedDescription();
    }
    return QString::fromLocal8Bit(error.what());
}

} // namespace

CloudKitError::CloudKitError(Case kind) : case_(kind) {}

CloudKitError CloudKitError::operationFailed(const CloudError& error)
{
    CloudKitError mapped(Case::operationFailed);
    mapped.cloudError_ = error;
    return mapped;
}

CloudKitError CloudKitError::unknownError(const std::exception& error)
{
    CloudKitError mapped(Case::unknownError);
    mapped.underlying_ = describe(error);
    return mapped;
}

CloudKitError CloudKitError::from(const std::exception& error)
{
    const auto* cloud = dynamic_cast<const CloudError*>(&error);
    if (!cloud) {
        return unknownError(error);
    }
    using Code = CloudError::Code;
    switch (cloud->errorCode()) {
    case Code::networkUnavailable:
    case Code::networkFailure:
        return CloudKitError(Case::networkUnavailable);
    case Code::notAuthenticated:
    case Code::accountTemporarilyUnavailable:
        return CloudKitError(Case::accountNotAvailable);
    case Code::permissionFailure:
        return CloudKitError(Case::permissionDenied);
    case Code::unknownItem:
        return CloudKitError(Case::recordNotFound);
    case Code::assetFileNotFound:
    case Code::assetFileModified:
        return CloudKitError(Case::invalidAsset);
    case Code::quotaExceeded:
        return CloudKitError(Case::quotaExceeded);
    default:
        return operationFailed(*cloud);
    }
}

bool CloudKitError::isRetryable() const
{
    switch (case_) {
    case Case::operationFailed:
        return cloudError_ && cloudError_->retryAfterSeconds().has_value();
    case Case::networkUnavailable:
    case Case::quotaExceeded:
        return true;
    default:
        return false;
    }
}

double CloudKitError::retryDelay() const
{
    switch (case_) {
    case Case::operationFailed:
        return cloudError_ ? cloudError_->retryAfterSeconds().value_or(1.0) : 1.0;
    case Case::networkUnavailable:
        return 2.0;
    case Case::quotaExceeded:
        return 10.0;
    default:
        return 1.0;
    }
}

QString CloudKitError::localizedDescription() const
{
    switch (case_) {
    case Case::operationFailed:
        return QStringLiteral("CloudKit operation failed: ") +
               (cloudError_ ? cloudError_->localizedDescription() : QString());
    case Case::unknownError:
        return QStringLiteral("Unknown error: ") + underlying_;
    case Case::accountNotAvailable:
        return QStringLiteral("iCloud account is not available");
    case Case::networkUnavailable:
        return QStringLiteral("Network connection is unavailable");
    case Case::quotaExceeded:
        return QStringLiteral("iCloud storage quota exceeded");
    case Case::recordNotFound:
        return QStringLiteral("Record not found");
    case Case::permissionDenied:
        return QStringLiteral("Permission denied");
    case Case::invalidAsset:
        return QStringLiteral("Invalid asset or file");
    case Case::duplicateRecord:
        return QStringLiteral("This vistrel has already been submitted");
    }
    return {};
}

QString CloudKitError::typeName() const
{
    return QStringLiteral("CloudKitError");
}

QString CloudKitError::description() const
{
    if (case_ == Case::operationFailed && cloudError_) {
        return QStringLiteral("operationFailed(%1)").arg(cloudError_->description());
    }
    if (case_ == Case::unknownError) {
        return QStringLiteral("unknownError(\"%1\")").arg(underlying_);
    }
    return toRaw(case_);
}

int CloudKitError::code() const
{
    return int(case_);
}

QString toRaw(CloudKitError::Case kind)
{
    using Case = CloudKitError::Case;
    switch (kind) {
    case Case::operationFailed:
        return QStringLiteral("operationFailed");
    case Case::unknownError:
        return QStringLiteral("unknownError");
    case Case::accountNotAvailable:
        return QStringLiteral("accountNotAvailable");
    case Case::networkUnavailable:
        return QStringLiteral("networkUnavailable");
    case Case::quotaExceeded:
        return QStringLiteral("quotaExceeded");
    case Case::recordNotFound:
        return QStringLiteral("recordNotFound");
    case Case::permissionDenied:
        return QStringLiteral("permissionDenied");
    case Case::invalidAsset:
        return QStringLiteral("invalidAsset");
    case Case::duplicateRecord:
        return QStringLiteral("duplicateRecord");
    }
    return {};
}
