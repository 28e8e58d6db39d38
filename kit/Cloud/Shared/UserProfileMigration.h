#pragma once

#include "CloudKitManager.h"

#include <QObject>
#include <exception>
#include <memory>

class Preferences;

// Copies the library and favourites lists of the user's legacy "Users" record into the user's
// "UserProfile" record, once per user: it creates the profile from them, or merges into an existing
// profile what it lacks. Concurrent callers share one run. Progress lines go to standard output.
class UserProfileMigration : public QObject {
    Q_OBJECT

public:
    // The completion flag of a user is this key followed by "." and the user's record name.
    static QString completionKey()
    {
        return QStringLiteral("com.norvane.vistrel.userProfileMigrationCompleted");
    }

    // Over the shared manager and the standard preferences of the running program.
    static UserProfileMigration& shared();
    UserProfileMigration(CloudKitManager& manager, Preferences& preferences, QObject* parent = nullptr);

    CloudKitManager& manager() const { return manager_; }

    bool isMigrationCompleted(const QString& userRecordName) const;
    void resetMigrationFlag(const QString& userRecordName);

    // Runs the migration for the signed-in user unless it has completed for that user.
    QCoro::Task<> migrateIfNeeded();
    // Whether the signed-in user's profile record exists; other errors are passed on.
    QCoro::Task<bool> profileExists();

signals:
    void migrationFinished();

private:
    QCoro::Task<> performMigration(CloudRecordID user);
    void markMigrationCompleted(const QString& userRecordName);

    // One run's outcome, held by each of its callers: one that waited reads the run it waited for, not a
    // later one that a caller started as this one ended.
    struct Run {
        std::exception_ptr failure;
    };

    CloudKitManager& manager_;
    Preferences& preferences_;
    // The run in progress; none when none runs.
    std::shared_ptr<Run> run_;
};
