#include "CloudKitError.h"
#include "SimpleError.h"

#include <gtest/gtest.h>

using Code = CloudError::Code;
using Case = CloudKitError::Case;

TEST(CloudKitError, CloudCodesMapToTheirCases)
{
    const std::pair<Code, Case> cases[] = {
        {Code::networkUnavailable, Case::networkUnavailable},
        {Code::networkFailure, Case::networkUnavailable},
        {Code::notAuthenticated, Case::accountNotAvailable},
        {Code::accountTemporarilyUnavailable, Case::accountNotAvailable},
        {Code::permissionFailure, Case::permissionDenied},
        {Code::unknownItem, Case::recordNotFound},
        {Code::assetFileNotFound, Case::invalidAsset},
        {Code::assetFileModified, Case::invalidAsset},
        {Code::quotaExceeded, Case::quotaExceeded},
        {Code::serverRecordChanged, Case::operationFailed},
        {Code::partialFailure, Case::operationFailed},
        {Code::operationCancelled, Case::operationFailed},
    };
    for (const auto& [code, expected] : cases) {
        EXPECT_EQ(CloudKitError::from(CloudError(code)).errorCase(), expected) << int(code);
    }
}

TEST(CloudKitError, DescriptionsNameTheFailure)
{
    const CloudKitError changed =
        CloudKitError::from(CloudError(Code::serverRecordChanged, "The record changed"));
    EXPECT_EQ(changed.localizedDescription(), "CloudKit operation failed: The record changed");
    const CloudKitError file = CloudKitError::from(SimpleError("disk full"));
    EXPECT_EQ(file.errorCase(), Case::unknownError);
    EXPECT_EQ(file.localizedDescription(), "Unknown error: disk full");
    EXPECT_EQ(CloudKitError(Case::duplicateRecord).localizedDescription(),
              "This vistrel has already been submitted");
    EXPECT_EQ(CloudKitError(Case::accountNotAvailable).localizedDescription(),
              "iCloud account is not available");
}

TEST(CloudKitError, AConvertedErrorConvertedAgainIsCarriedAsUnknown)
{
    const std::pair<CloudKitError, const char*> cases[] = {
        {CloudKitError(Case::recordNotFound), "Unknown error: Record not found"},
        {CloudKitError(Case::invalidAsset), "Unknown error: Invalid asset or file"},
        {CloudKitError::from(CloudError(Code::zoneBusy, "busy")),
         "Unknown error: CloudKit operation failed: busy"},
    };
    for (const auto& [error, expected] : cases) {
        const CloudKitError again = CloudKitError::from(error);
        EXPECT_EQ(again.errorCase(), Case::unknownError);
        EXPECT_EQ(again.localizedDescription(), expected);
    }
}

TEST(CloudKitError, RetryAdviceFollowsTheCase)
{
    const struct {
        CloudKitError error;
        bool retryable;
        double delay;
    } cases[] = {
        {CloudKitError::from(CloudError(Code::requestRateLimited, {}, 7.5)), true, 7.5},
        {CloudKitError::from(CloudError(Code::zoneBusy)), false, 1.0},
        {CloudKitError(Case::networkUnavailable), true, 2.0},
        {CloudKitError(Case::quotaExceeded), true, 10.0},
        {CloudKitError(Case::recordNotFound), false, 1.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.error.isRetryable(), c.retryable) << c.error.description().toStdString();
        EXPECT_DOUBLE_EQ(c.error.retryDelay(), c.delay) << c.error.description().toStdString();
    }
}
