#pragma once

#include "CloudError.h"

#include <memory>
#include <optional>

// The error of all cloud services, with the mapping from any error to it.
class CloudKitError : public Error {
public:
    enum class Case {
        operationFailed,
        unknownError,
        accountNotAvailable,
        networkUnavailable,
        quotaExceeded,
        recordNotFound,
        permissionDenied,
        invalidAsset,
        duplicateRecord,
    };

    explicit CloudKitError(Case kind);
    // operationFailed carrying the cloud error.
    static CloudKitError operationFailed(const CloudError& error);
    // unknownError carrying any other error.
    static CloudKitError unknownError(const std::exception& error);

    // The mapping of any error. Only a cloud database error is mapped by its code; any other,
    // a CloudKitError included, becomes unknownError carrying it.
    static CloudKitError from(const std::exception& error);

    Case errorCase() const { return case_; }
    // The cloud error of operationFailed.
    const std::optional<CloudError>& cloudError() const { return cloudError_; }
    // The description of the error unknownError carries.
    QString underlyingDescription() const { return underlying_; }

    bool isRetryable() const;
    double retryDelay() const;

    QString localizedDescription() const override;
    QString typeName() const override;
    QString description() const override;
    int code() const override;

private:
    Case case_;
    std::optional<CloudError> cloudError_;
    QString underlying_;
};

QString toRaw(CloudKitError::Case kind);
