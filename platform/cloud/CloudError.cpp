#include "CloudError.h"

CloudError::CloudError(Code code, QString message, std::optional<double> retryAfterSeconds)
    : code_(code), message_(std::move(message)), retryAfterSeconds_(retryAfterSeconds)
{
}

QString CloudError::codeName(Code code)
{
    switch (code) {
    case Code::internalError:
        return QStringLiteral("Internal Error");
    case Code::partialFailure:
        return QStringLiteral("Partial Failure");
    case Code::networkUnavailable:
        return QStringLiteral("Network Unavailable");
    case Code::networkFailure:
        return QStringLiteral("Network Failure");
    case Code::badContainer:
        return QStringLiteral("Bad Container");
    case Code::serviceUnavailable:
        return QStringLiteral("Service Unavailable");
    case Code::requestRateLimited:
        return QStringLiteral("Request Rate Limited");
    case Code::missingEntitlement:
        return QStringLiteral("Missing Entitlement");
    case Code::notAuthenticated:
        return QStringLiteral("Not Authenticated");
    case Code::permissionFailure:
        return QStringLiteral("Permission Failure");
    case Code::unknownItem:
        return QStringLiteral("Unknown Item");
    case Code::invalidArguments:
        return QStringLiteral("Invalid Arguments");
    case Code::resultsTruncated:
        return QStringLiteral("Results Truncated");
    case Code::serverRecordChanged:
        return QStringLiteral("Server Record Changed");
    case Code::serverRejectedRequest:
        return QStringLiteral("Server Rejected Request");
    case Code::assetFileNotFound:
        return QStringLiteral("Asset File Not Found");
    case Code::assetFileModified:
        return QStringLiteral("Asset File Modified");
    case Code::incompatibleVersion:
        return QStringLiteral("Incompatible Version");
    case Code::constraintViolation:
        return QStringLiteral("Constraint Violation");
    case Code::operationCancelled:
        return QStringLiteral("Operation Cancelled");
    case Code::changeTokenExpired:
        return QStringLiteral("Change Token Expired");
    case Code::batchRequestFailed:
        return QStringLiteral("Batch Request Failed");
    case Code::zoneBusy:
        return QStringLiteral("Zone Busy");
    case Code::badDatabase:
        return QStringLiteral("Invalid Database For Operation");
    case Code::quotaExceeded:
        return QStringLiteral("Quota Exceeded");
    case Code::zoneNotFound:
        return QStringLiteral("Zone Not Found");
    case Code::limitExceeded:
        return QStringLiteral("Limit Exceeded");
    case Code::userDeletedZone:
        return QStringLiteral("User Deleted Zone");
    case Code::tooManyParticipants:
        return QStringLiteral("Too Many Participants");
    case Code::alreadyShared:
        return QStringLiteral("Already Shared");
    case Code::referenceViolation:
        return QStringLiteral("Reference Violation");
    case Code::managedAccountRestricted:
        return QStringLiteral("Managed Account Restricted");
    case Code::participantMayNeedVerification:
        return QStringLiteral("Participant May Need Verification");
    case Code::serverResponseLost:
        return QStringLiteral("Server Response Lost");
    case Code::assetNotAvailable:
        return QStringLiteral("Asset Not Available");
    case Code::accountTemporarilyUnavailable:
        return QStringLiteral("Account Temporarily Unavailable");
    }
    return QStringLiteral("Unknown Error");
}

QString CloudError::localizedDescription() const
{
    return message_.isEmpty() ? codeName(code_) : message_;
}

QString CloudError::typeName() const
{
    return QStringLiteral("CKError");
}

QString CloudError::description() const
{
    return QStringLiteral("<CKError: \"%1\" (%2); \"%3\">")
        .arg(codeName(code_))
        .arg(int(code_))
        .arg(localizedDescription());
}

int CloudError::code() const
{
    return int(code_);
}
