#pragma once

#include "CloudRecordID.h"
#include "Error.h"

#include <QHash>
#include <optional>

// An error of the cloud database, with the platform's numeric codes.
class CloudError : public Error {
public:
    enum class Code {
        internalError = 1,
        partialFailure = 2,
        networkUnavailable = 3,
        networkFailure = 4,
        badContainer = 5,
        serviceUnavailable = 6,
        requestRateLimited = 7,
        missingEntitlement = 8,
        notAuthenticated = 9,
        permissionFailure = 10,
        unknownItem = 11,
        invalidArguments = 12,
        resultsTruncated = 13,
        serverRecordChanged = 14,
        serverRejectedRequest = 15,
        assetFileNotFound = 16,
        assetFileModified = 17,
        incompatibleVersion = 18,
        constraintViolation = 19,
        operationCancelled = 20,
        changeTokenExpired = 21,
        batchRequestFailed = 22,
        zoneBusy = 23,
        badDatabase = 24,
        quotaExceeded = 25,
        zoneNotFound = 26,
        limitExceeded = 27,
        userDeletedZone = 28,
        tooManyParticipants = 29,
        alreadyShared = 30,
        referenceViolation = 31,
        managedAccountRestricted = 32,
        participantMayNeedVerification = 33,
        serverResponseLost = 34,
        assetNotAvailable = 35,
        accountTemporarilyUnavailable = 36,
    };

    explicit CloudError(Code code, QString message = {},
                        std::optional<double> retryAfterSeconds = std::nullopt);

    Code errorCode() const { return code_; }
    // Seconds to wait before trying again, where the database says so.
    std::optional<double> retryAfterSeconds() const { return retryAfterSeconds_; }
    // For partialFailure: the error of each record that failed.
    const QHash<CloudRecordID, CloudError>& partialErrors() const { return partialErrors_; }
    void setPartialErrors(QHash<CloudRecordID, CloudError> errors) { partialErrors_ = std::move(errors); }
    // The description of the error beneath this one (a system call's, a file's), where there is one.
    const std::optional<QString>& underlyingError() const { return underlyingError_; }
    void setUnderlyingError(QString description) { underlyingError_ = std::move(description); }

    // The platform's text for a code, e.g. "Unknown Item".
    static QString codeName(Code code);

    QString localizedDescription() const override;
    QString typeName() const override;
    QString description() const override;
    int code() const override;

private:
    Code code_;
    QString message_;
    std::optional<double> retryAfterSeconds_;
    QHash<CloudRecordID, CloudError> partialErrors_;
    std::optional<QString> underlyingError_;
};
