#include "AppLogger.h"
#include "CloudKitError.h"
#include "CloudServicesTest.h"

#include <gtest/gtest.h>

namespace {

class CloudKitManagerTest : public CloudServicesTest {
protected:
    CloudKitManagerTest()
    {
        AppLogger::setSink([this](const AppLogger::Entry& entry) { lines_.append(entry.line); });
    }
    ~CloudKitManagerTest() override { AppLogger::setSink({}); }

    QStringList linesStartingWith(const QString& start) const
    {
        QStringList found;
        for (const QString& line : lines_) {
            if (line.contains(start)) {
                found.append(line.mid(line.indexOf(start)));
            }
        }
        return found;
    }

    QStringList lines_;
};

} // namespace

TEST_F(CloudKitManagerTest, AManagerNobodyAsksMakesNoRequest)
{
    EXPECT_FALSE(manager_.isAvailable());
    EXPECT_EQ(manager_.accountStatus(), CloudAccountStatus::couldNotDetermine);
    EXPECT_EQ(container_->statusRequests(), 0);
}

TEST_F(CloudKitManagerTest, TheAccountCheckRetriesOnlyUndeterminedAnswersAndFailures)
{
    using Answer = ScriptedCloudContainer::Answer;
    const CloudError offline(CloudError::Code::networkFailure, "offline");
    const struct {
        const char* name;
        QList<Answer> answers;
        int requests;
        QList<qint64> waits;
        CloudAccountStatus status;
        bool available;
    } cases[] = {
        {"undetermined throughout",
         {CloudAccountStatus::couldNotDetermine},
         3,
         {500, 2000},
         CloudAccountStatus::couldNotDetermine,
         false},
        {"no account at once", {CloudAccountStatus::noAccount}, 1, {}, CloudAccountStatus::noAccount, false},
        {"restricted at once",
         {CloudAccountStatus::restricted},
         1,
         {},
         CloudAccountStatus::restricted,
         false},
        {"temporarily unavailable, then available",
         {CloudAccountStatus::temporarilyUnavailable, CloudAccountStatus::available},
         2,
         {500},
         CloudAccountStatus::available,
         true},
        {"failing throughout", {offline}, 3, {500, 2000}, CloudAccountStatus::couldNotDetermine, false},
        {"failing, then available",
         {offline, CloudAccountStatus::available},
         2,
         {500},
         CloudAccountStatus::available,
         true},
    };
    for (const auto& c : cases) {
        CloudKitManager manager(
            [&] { return std::make_unique<ScriptedCloudContainer>(path(QStringLiteral("cloud"))); },
            [&](std::chrono::milliseconds wait) -> QCoro::Task<> {
                waits_.append(wait.count());
                co_return;
            });
        auto& container = static_cast<ScriptedCloudContainer&>(manager.container());
        container.setAnswers(c.answers);
        waits_.clear();
        awaitTask(manager.checkAvailability(3));
        EXPECT_EQ(container.statusRequests(), c.requests) << c.name;
        EXPECT_EQ(waits_, c.waits) << c.name;
        EXPECT_EQ(manager.accountStatus(), c.status) << c.name;
        EXPECT_EQ(manager.isAvailable(), c.available) << c.name;
    }
}

TEST_F(CloudKitManagerTest, RetriesAreLoggedWithAttemptsAndTheFinalFailure)
{
    container_->setAnswers({CloudAccountStatus::couldNotDetermine});
    awaitTask(manager_.checkAvailability(3));
    EXPECT_EQ(linesStartingWith("CloudKit temporarily unavailable"),
              QStringList({"CloudKit temporarily unavailable, retrying in 0.5s... (attempt 1/3)",
                           "CloudKit temporarily unavailable, retrying in 2.0s... (attempt 2/3)"}));
    EXPECT_TRUE(linesStartingWith("CloudKit Account Status Check Failed").isEmpty());

    lines_.clear();
    container_->setAnswers({CloudError(CloudError::Code::networkFailure, "offline")});
    awaitTask(manager_.checkAvailability(3));
    EXPECT_EQ(linesStartingWith("CloudKit check failed").size(), 2);
    EXPECT_EQ(linesStartingWith("CloudKit Account Status Check Failed"),
              QStringList({"CloudKit Account Status Check Failed after 3 attempts: offline"}));
}

TEST_F(CloudKitManagerTest, NoTriesPublishNothing)
{
    awaitTask(manager_.checkAvailability(0));
    EXPECT_EQ(container_->statusRequests(), 0);
    EXPECT_EQ(linesStartingWith("CloudKit Configuration: ExpectedContainer=").size(), 1);
}

TEST_F(CloudKitManagerTest, AnUnreadableSchemaLeavesTheAccountAvailable)
{
    container_->faults().failQueryPage(1, CloudError(CloudError::Code::badDatabase, "no schema"));
    awaitTask(manager_.checkAvailability(3));
    EXPECT_TRUE(manager_.isAvailable());
    EXPECT_EQ(linesStartingWith("CloudKit Schema Access Issue: "),
              QStringList({"CloudKit Schema Access Issue: no schema"}));
}

TEST_F(CloudKitManagerTest, CallersOfTheInitialCheckShareOneCheck)
{
    container_->setAnswers({CloudAccountStatus::temporarilyUnavailable, CloudAccountStatus::available});
    auto first = manager_.waitForInitialCheck();
    auto second = manager_.waitForInitialCheck();
    awaitTask(std::move(first));
    awaitTask(std::move(second));
    EXPECT_EQ(container_->statusRequests(), 2);
    awaitTask(manager_.waitForInitialCheck());
    EXPECT_EQ(container_->statusRequests(), 2);
    EXPECT_TRUE(manager_.isAvailable());
}

TEST_F(CloudKitManagerTest, TheErrorReportOfAnotherErrorHasFourLines)
{
    testing::internal::CaptureStdout();
    CloudKitManager::logError(CloudKitError(CloudKitError::Case::invalidAsset), "fetchVistrelsBatch",
                              "Vistrel");
    const QStringList lines =
        QString::fromStdString(testing::internal::GetCapturedStdout()).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines, QStringList({"❌ CloudKit Error in fetchVistrelsBatch:", "   Record Type: Vistrel",
                                  "   Error: Invalid asset or file", "   Type: CloudKitError"}));
}

TEST_F(CloudKitManagerTest, TheErrorReportOfACloudErrorGivesCodeHintAndRetry)
{
    testing::internal::CaptureStdout();
    CloudKitManager::logError(CloudError(CloudError::Code::requestRateLimited, "slow down", 3),
                              "fetchUsersBatch");
    const QStringList lines =
        QString::fromStdString(testing::internal::GetCapturedStdout()).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines,
              QStringList({"❌ CloudKit Error in fetchUsersBatch:", "   Code: 7 (Request Rate Limited)",
                           "   Description: slow down", "   ⚠️ Request rate limited - slow down requests",
                           "   Retry after: 3 seconds"}));
}

TEST_F(CloudKitManagerTest, TheErrorReportNamesTheUnderlyingError)
{
    CloudError error(CloudError::Code::badDatabase,
                     "Cannot create the database folder /x: Permission denied");
    error.setUnderlyingError("Permission denied");
    testing::internal::CaptureStdout();
    CloudKitManager::logError(error, "fetchVistrelsBatch", "Vistrel");
    const QStringList lines =
        QString::fromStdString(testing::internal::GetCapturedStdout()).split('\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.last(), "   Underlying error: Permission denied");
    EXPECT_EQ(lines[2], "   Code: 24 (Invalid Database For Operation)");
}
