#include "UserProfileBulkMigration.h"

#include "ErrorText.h"
#include "StandardOutput.h"
#include "SubmissionRecord.h"
#include "UserIdFile.h"
#include "UserProfileRecord.h"

#include <QJsonArray>

namespace {

QList<CloudReference> references(const CloudRecord& record, const QString& key)
{
    return record.get<QList<CloudReference>>(key).value_or(QList<CloudReference>{});
}

} // namespace

QJsonObject UserProfileBulkMigration::Summary::toJson() const
{
    return {{"newlyMigrated", newlyMigrated},
            {"alreadyMigrated", alreadyMigrated},
            {"failed", QJsonArray::fromStringList(failedIds)}};
}

UserProfileBulkMigration::UserProfileBulkMigration(CloudKitManager& manager) : manager_(manager) {}

QCoro::Task<bool> UserProfileBulkMigration::migrateUser(const CloudRecordID& userID)
{
    const CloudRecordID user = userID;
    const CloudRecordID profileID = UserProfileRecord::recordID(user);
    CancellationToken::check(token_);
    bool missing = false;
    try {
        auto existing = manager_.database().fetch(profileID);
        co_await existing;
    } catch (const CloudError& error) {
        if (error.errorCode() != CloudError::Code::unknownItem) {
            throw;
        }
        missing = true;
    }
    if (!missing) {
        co_return false;
    }
    CancellationToken::check(token_);
    auto fetchingLegacy = manager_.database().fetch(user);
    const CloudRecord legacy = co_await fetchingLegacy;
    const QList<CloudReference> library = references(legacy, QStringLiteral("library"));
    const QList<CloudReference> favorites = references(legacy, QStringLiteral("favorites"));
    StandardOutput::print(QStringLiteral("🔄 Migrating user %1:").arg(user.recordName));
    StandardOutput::print(QStringLiteral("   - Library: %1 items").arg(library.size()));
    StandardOutput::print(QStringLiteral("   - Favorites: %1 items").arg(favorites.size()));

    UserProfileRecord profile(CloudRecord(UserProfileRecord::recordType(), profileID));
    profile.setUser(CloudReference{user, CloudReference::Action::none});
    profile.setLibrary(library);
    profile.setFavorites(favorites);
    CloudRecord record = profile.record();
    CloudRecord::SystemFields system;
    system.creatorUserRecordID = user;
    record.setSystemFields(system);
    CancellationToken::check(token_);
    auto saving = manager_.database().save(record);
    co_await saving;
    co_return true;
}

QCoro::Task<UserProfileBulkMigration::Summary>
UserProfileBulkMigration::migrateEach(const QList<CloudRecordID>& users, const Progress& onProgress)
{
    const QList<CloudRecordID> list = users;
    const Progress report = onProgress;
    Summary summary;
    const qsizetype n = list.size();
    for (qsizetype p = 1; p <= n; ++p) {
        const CloudRecordID& user = list[p - 1];
        std::optional<QString> failure;
        try {
            auto migrating = migrateUser(user);
            const bool created = co_await migrating;
            ++(created ? summary.newlyMigrated : summary.alreadyMigrated);
        } catch (const CancelledError&) {
            throw;
        } catch (const std::exception& error) {
            failure = errorText(error);
        }
        if (failure) {
            StandardOutput::print(
                QStringLiteral("❌ Failed to migrate user %1: %2").arg(user.recordName, *failure));
            summary.failedIds.append(user.recordName);
        } else if (p % 10 == 0) {
            report(QStringLiteral("Migrated %1/%2 users...").arg(p).arg(n));
        }
    }
    co_return summary;
}

void UserProfileBulkMigration::printCounts(const Summary& summary)
{
    StandardOutput::print(QStringLiteral("   - Newly migrated: %1").arg(summary.newlyMigrated));
    StandardOutput::print(QStringLiteral("   - Already migrated: %1").arg(summary.alreadyMigrated));
    StandardOutput::print(QStringLiteral("   - Failed: %1").arg(summary.failedIds.size()));
}

QCoro::Task<UserProfileBulkMigration::Summary>
UserProfileBulkMigration::migrateUsers(const QString& fromFile, const Progress& onProgress)
{
    const QString path = fromFile;
    const Progress report = onProgress;
    StandardOutput::print(QStringLiteral("🔄 Starting migration from file: ") + path);
    report(QStringLiteral("Reading user IDs from file..."));
    const QStringList names = UserIdFile::read(path);
    StandardOutput::print(QStringLiteral("🔄 Found %1 user IDs in file").arg(names.size()));
    report(QStringLiteral("Found %1 user IDs").arg(names.size()));
    QList<CloudRecordID> users;
    for (const QString& name : names) {
        users.append(CloudRecordID{name});
    }
    auto migrating = migrateEach(users, report);
    const Summary summary = co_await migrating;
    StandardOutput::print(QStringLiteral("✅ File-based migration complete!"));
    printCounts(summary);
    if (!summary.failedIds.isEmpty()) {
        StandardOutput::print(QStringLiteral("   - Failed IDs:"));
        for (const QString& name : summary.failedIds.mid(0, 10)) {
            StandardOutput::print(QStringLiteral("      • ") + name);
        }
        if (summary.failedIds.size() > 10) {
            StandardOutput::print(QStringLiteral("      ... and %1 more").arg(summary.failedIds.size() - 10));
        }
    }
    report(QStringLiteral("Migration complete! Migrated: %1, Already existed: %2, Failed: %3")
               .arg(summary.newlyMigrated)
               .arg(summary.alreadyMigrated)
               .arg(summary.failedIds.size()));
    co_return summary;
}

QCoro::Task<UserProfileBulkMigration::Summary>
UserProfileBulkMigration::migrateAllUsers(const Progress& onProgress)
{
    const Progress report = onProgress;
    StandardOutput::print(QStringLiteral("🔄 Starting bulk UserProfile migration..."));
    report(QStringLiteral("Starting bulk migration..."));
    report(QStringLiteral("Discovering users from Submissions..."));
    auto discovering = discoverUsersFromSubmissions();
    const QSet<CloudRecordID> authors = co_await discovering;
    StandardOutput::print(QStringLiteral("🔄 Found %1 unique users").arg(authors.size()));
    report(QStringLiteral("Found %1 unique users").arg(authors.size()));
    auto migrating = migrateEach(QList<CloudRecordID>(authors.cbegin(), authors.cend()), report);
    const Summary summary = co_await migrating;
    StandardOutput::print(QStringLiteral("✅ Bulk migration complete!"));
    printCounts(summary);
    report(QStringLiteral("Migration complete! Migrated: %1, Already existed: %2, Failed: %3")
               .arg(summary.newlyMigrated)
               .arg(summary.alreadyMigrated)
               .arg(summary.failedIds.size()));
    co_return summary;
}

QCoro::Task<QSet<CloudRecordID>> UserProfileBulkMigration::discoverUsersFromSubmissions()
{
    StandardOutput::print(QStringLiteral("🔄 Querying Submission records..."));
    auto fetching = fetchAllSubmissionAuthors();
    const QSet<CloudRecordID> authors = co_await fetching;
    StandardOutput::print(QStringLiteral("🔄 Found %1 users from Submissions").arg(authors.size()));
    co_return authors;
}

QCoro::Task<QSet<CloudRecordID>> UserProfileBulkMigration::fetchAllSubmissionAuthors()
{
    QSet<CloudRecordID> authors;
    std::optional<CloudQueryCursor> cursor;
    do {
        auto fetching = fetchSubmissionBatch(cursor);
        const SubmissionAuthorPage page = co_await fetching;
        authors.unite(page.authors);
        cursor = page.cursor;
    } while (cursor);
    co_return authors;
}

QCoro::Task<UserProfileBulkMigration::SubmissionAuthorPage>
UserProfileBulkMigration::fetchSubmissionBatch(const std::optional<CloudQueryCursor>& cursor)
{
    const std::optional<CloudQueryCursor> from = cursor;
    const QStringList keys{QStringLiteral("author")};
    CancellationToken::check(token_);
    CloudQueryPage page;
    if (from) {
        auto fetching = manager_.database().query(*from, keys, submissionPageSize);
        page = co_await fetching;
    } else {
        const CloudQuery query{SubmissionRecord::recordType(),
                               CloudPredicate::alwaysTrue(),
                               {CloudSortDescriptor{QStringLiteral("creationDate"), true}}};
        auto fetching = manager_.database().query(query, keys, submissionPageSize);
        page = co_await fetching;
    }
    SubmissionAuthorPage result;
    result.cursor = page.cursor;
    for (const CloudRecordResult& one : page.matchResults) {
        if (const auto* record = std::get_if<CloudRecord>(&one.result)) {
            if (const auto author = record->get<CloudReference>(QStringLiteral("author"))) {
                result.authors.insert(author->recordID);
            }
        } else {
            StandardOutput::print(QStringLiteral("⚠️ Error fetching submission: ") +
                                  std::get<CloudError>(one.result).localizedDescription());
        }
    }
    co_return result;
}

QCoro::Task<qint64> UserProfileBulkMigration::checkMigrationStatus(const Progress& onProgress)
{
    const Progress report = onProgress;
    report(QStringLiteral("Checking migration status..."));
    // One reply holds at most the database's maximum, so every page is counted; no field is needed.
    const CloudQuery query{UserProfileRecord::recordType(), CloudPredicate::alwaysTrue(), {}};
    qint64 count = 0;
    CancellationToken::check(token_);
    auto first = manager_.database().query(query, QStringList{}, CloudDatabase::maximumResults);
    CloudQueryPage page = co_await first;
    count += page.matchResults.size();
    while (page.cursor) {
        CancellationToken::check(token_);
        const CloudQueryCursor cursor = *page.cursor;
        auto next = manager_.database().query(cursor, QStringList{}, CloudDatabase::maximumResults);
        page = co_await next;
        count += page.matchResults.size();
    }
    StandardOutput::print(QStringLiteral("📊 Migration Status:"));
    StandardOutput::print(QStringLiteral("   - UserProfile records: %1").arg(count));
    report(QStringLiteral("Found %1 migrated UserProfile records").arg(count));
    co_return count;
}
