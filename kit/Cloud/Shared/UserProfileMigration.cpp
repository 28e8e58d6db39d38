#include "UserProfileMigration.h"

#include "Bundle.h"
#include "Preferences.h"
#include "StandardOutput.h"
#include "UserProfileRecord.h"

#include <qcoro/qcorosignal.h>

namespace {

// A merge that meets a changed server record is fetched and merged again this many times at most.
constexpr int mergeAttempts = 3;

QList<CloudReference> referenceList(const CloudRecord& record, const QString& key)
{
    return record.get<QList<CloudReference>>(key).value_or(QList<CloudReference>());
}

// The record's own list in its order, followed by the legacy entries it lacks, in their order; every
// entry once, by record name, as a default-zone reference with no delete action.
QList<CloudReference> merged(const QList<CloudReference>& own, const QList<CloudReference>& legacy)
{
    QList<CloudReference> result;
    QSet<QString> names;
    for (const QList<CloudReference>* list : {&own, &legacy}) {
        for (const CloudReference& reference : *list) {
            if (!names.contains(reference.recordID.recordName)) {
                names.insert(reference.recordID.recordName);
                result.append(CloudReference{CloudRecordID{reference.recordID.recordName}});
            }
        }
    }
    return result;
}

qsizetype distinctCount(const QList<CloudReference>& list)
{
    QSet<QString> names;
    for (const CloudReference& reference : list) {
        names.insert(reference.recordID.recordName);
    }
    return names.size();
}

bool isCode(const CloudError& error, CloudError::Code code)
{
    return error.errorCode() == code;
}

} // namespace

UserProfileMigration& UserProfileMigration::shared()
{
    static UserProfileMigration* const instance = new UserProfileMigration(
        CloudKitManager::shared(), Preferences::forDomain(Bundle::main().bundleIdentifier().value_or(
                                       QStringLiteral("com.norvane.Vistrel"))));
    return *instance;
}

UserProfileMigration::UserProfileMigration(CloudKitManager& manager, Preferences& preferences,
                                           QObject* parent)
    : QObject(parent), manager_(manager), preferences_(preferences)
{
}

bool UserProfileMigration::isMigrationCompleted(const QString& userRecordName) const
{
    return preferences_.get(
        Preferences::Key<bool>{completionKey() + QLatin1Char('.') + userRecordName, false});
}

void UserProfileMigration::markMigrationCompleted(const QString& userRecordName)
{
    preferences_.set(Preferences::Key<bool>{completionKey() + QLatin1Char('.') + userRecordName, false},
                     true);
    StandardOutput::print(QStringLiteral("✅ Migration marked as completed in UserDefaults"));
}

void UserProfileMigration::resetMigrationFlag(const QString& userRecordName)
{
    preferences_.removeValue(completionKey() + QLatin1Char('.') + userRecordName);
    StandardOutput::print(QStringLiteral("🔄 Migration flag reset"));
}

QCoro::Task<> UserProfileMigration::migrateIfNeeded()
{
    if (run_) {
        StandardOutput::print(QString::fromUtf8("⏳ Migration already in progress, waiting..."));
        const std::shared_ptr<Run> awaited = run_;
        co_await qCoro(this, &UserProfileMigration::migrationFinished);
        if (awaited->failure) {
            std::rethrow_exception(awaited->failure);
        }
        co_return;
    }
    const auto run = std::make_shared<Run>();
    run_ = run;
    try {
        // The flag belongs to the user, so the user is asked first.
        const CloudRecordID user = co_await manager_.userRecordID();
        if (isMigrationCompleted(user.recordName)) {
            StandardOutput::print(
                QString::fromUtf8("⏭️ UserProfile migration already completed, skipping"));
        } else {
            co_await performMigration(user);
        }
    } catch (...) {
        run->failure = std::current_exception();
    }
    run_.reset();
    emit migrationFinished();
    if (run->failure) {
        std::rethrow_exception(run->failure);
    }
}

QCoro::Task<> UserProfileMigration::performMigration(CloudRecordID user)
{
    StandardOutput::print(QString::fromUtf8("🔄 Starting UserProfile migration/sync for current user..."));
    StandardOutput::print(QString::fromUtf8("🔄 User ID: ") + user.recordName);
    CloudAsyncDatabase& database = manager_.database();

    QList<CloudReference> legacyLibrary;
    QList<CloudReference> legacyFavorites;
    try {
        const CloudRecord legacy = co_await database.fetch(user);
        legacyLibrary = referenceList(legacy, QString::fromUtf8("library"));
        legacyFavorites = referenceList(legacy, QString::fromUtf8("favorites"));
    } catch (const CloudError& error) {
        // The embedded database has no "Users" record for a new identity: nothing to copy then.
        if (!isCode(error, CloudError::Code::unknownItem)) {
            StandardOutput::print(QString::fromUtf8("❌ Failed to fetch Users record: ") +
                                  error.localizedDescription());
            throw;
        }
    }
    StandardOutput::print(QString::fromUtf8("🔄 Users record contains:"));
    StandardOutput::print(QString::fromUtf8("   - Library: %1 items").arg(legacyLibrary.size()));
    StandardOutput::print(QString::fromUtf8("   - Favorites: %1 items").arg(legacyFavorites.size()));

    const CloudRecordID profileID = UserProfileRecord::recordID(user);
    // A profile removed between its fetch and the merge's save is created at once, unfetched.
    bool removed = false;
    for (int attempt = 1;; ++attempt) {
        std::optional<CloudRecord> profile;
        try {
            if (!removed) {
                const CloudRecord fetched = co_await database.fetch(profileID);
                profile = fetched;
            }
        } catch (const CloudError& error) {
            if (!isCode(error, CloudError::Code::unknownItem)) {
                throw;
            }
        }
        removed = false;

        if (!profile) {
            StandardOutput::print(
                QString::fromUtf8("🔄 UserProfile doesn't exist, creating from Users record..."));
            UserProfileRecord created(profileID.recordName);
            created.setUser(CloudReference{user});
            created.setLibrary(legacyLibrary);
            created.setFavorites(legacyFavorites);
            created.setIsPublic(true);
            try {
                const CloudRecord record = created.record();
                co_await database.save(record);
                StandardOutput::print(QString::fromUtf8("✅ UserProfile created successfully!"));
                markMigrationCompleted(user.recordName);
                co_return;
            } catch (const CloudError& error) {
                // Created elsewhere first: merge into that one instead.
                if (!isCode(error, CloudError::Code::serverRecordChanged) || attempt >= mergeAttempts) {
                    throw;
                }
                StandardOutput::print(
                    QString::fromUtf8("⚠️ Profile was created by another process — merging into it"));
                continue;
            }
        }

        StandardOutput::print(QString::fromUtf8("🔄 UserProfile exists, checking for updates..."));
        const QList<CloudReference> profileLibrary = referenceList(*profile, QString::fromUtf8("library"));
        const QList<CloudReference> profileFavorites =
            referenceList(*profile, QString::fromUtf8("favorites"));
        const QList<CloudReference> mergedLibrary = merged(profileLibrary, legacyLibrary);
        const QList<CloudReference> mergedFavorites = merged(profileFavorites, legacyFavorites);
        if (mergedLibrary.size() == distinctCount(profileLibrary) &&
            mergedFavorites.size() == distinctCount(profileFavorites)) {
            StandardOutput::print(QString::fromUtf8("✅ UserProfile is up to date, no migration needed"));
            markMigrationCompleted(user.recordName);
            co_return;
        }
        StandardOutput::print(QString::fromUtf8("🔄 Found new items from Users record, merging..."));
        StandardOutput::print(QString::fromUtf8("   - Library: %1 → %2")
                                  .arg(distinctCount(profileLibrary))
                                  .arg(mergedLibrary.size()));
        StandardOutput::print(QString::fromUtf8("   - Favorites: %1 → %2")
                                  .arg(distinctCount(profileFavorites))
                                  .arg(mergedFavorites.size()));
        profile->setValue(QString::fromUtf8("library"), mergedLibrary);
        profile->setValue(QString::fromUtf8("favorites"), mergedFavorites);
        try {
            co_await database.save(*profile);
            StandardOutput::print(QString::fromUtf8("✅ UserProfile updated with merged data"));
            markMigrationCompleted(user.recordName);
            co_return;
        } catch (const CloudError& error) {
            removed = isCode(error, CloudError::Code::unknownItem);
            if (!removed &&
                (!isCode(error, CloudError::Code::serverRecordChanged) || attempt >= mergeAttempts)) {
                throw;
            }
            if (!removed) {
                StandardOutput::print(
                    QString::fromUtf8("⚠️ Conflict during merge — merging into the server version"));
            }
        }
    }
}

QCoro::Task<bool> UserProfileMigration::profileExists()
{
    const CloudRecordID user = co_await manager_.userRecordID();
    try {
        const CloudRecordID profileID = UserProfileRecord::recordID(user);
        co_await manager_.database().fetch(profileID);
        co_return true;
    } catch (const CloudError& error) {
        if (isCode(error, CloudError::Code::unknownItem)) {
            co_return false;
        }
        throw;
    }
}
