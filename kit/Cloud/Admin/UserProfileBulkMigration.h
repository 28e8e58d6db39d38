#pragma once

#include "CancellationToken.h"
#include "CloudKitManager.h"

#include <QJsonObject>
#include <QSet>
#include <functional>
#include <qcoro/qcorotask.h>

// The one-off job that creates the missing "UserProfile" records from the users' legacy "Users"
// records, for the users of a file or for every submission author, and counts the profiles. A user
// whose profile exists is skipped, so the job can be run again.
class UserProfileBulkMigration {
public:
    using Progress = std::function<void(const QString&)>;

    struct Summary {
        qint64 newlyMigrated = 0;
        qint64 alreadyMigrated = 0;
        QStringList failedIds; // in processing order

        QJsonObject toJson() const;
    };
    struct SubmissionAuthorPage {
        QSet<CloudRecordID> authors;
        std::optional<CloudQueryCursor> cursor;
    };

    static constexpr int submissionPageSize = 100;

    explicit UserProfileBulkMigration(CloudKitManager& manager = CloudKitManager::shared());
    virtual ~UserProfileBulkMigration() = default;

    CloudKitManager& manager() const { return manager_; }
    void setCancellationToken(const CancellationToken* token) { token_ = token; }

    // Throws only UserProfileBulkMigrationError, for a file that cannot be read (UserIdFile).
    virtual QCoro::Task<Summary> migrateUsers(const QString& fromFile, const Progress& onProgress);
    // Throws the error of the submission scan.
    virtual QCoro::Task<Summary> migrateAllUsers(const Progress& onProgress);
    virtual QCoro::Task<SubmissionAuthorPage>
    fetchSubmissionBatch(const std::optional<CloudQueryCursor>& cursor);
    // True when it created the profile, false when one existed. The profile's creator is the user, so
    // that the user can save it later.
    virtual QCoro::Task<bool> migrateUser(const CloudRecordID& userID);
    // Every "UserProfile" record, counted page by page.
    virtual QCoro::Task<qint64> checkMigrationStatus(const Progress& onProgress);

private:
    QCoro::Task<QSet<CloudRecordID>> discoverUsersFromSubmissions();
    QCoro::Task<QSet<CloudRecordID>> fetchAllSubmissionAuthors();
    // Migrates the users one after another, counting and printing failures.
    QCoro::Task<Summary> migrateEach(const QList<CloudRecordID>& users, const Progress& onProgress);
    static void printCounts(const Summary& summary);

    CloudKitManager& manager_;
    const CancellationToken* token_ = nullptr;
};
