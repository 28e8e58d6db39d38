#pragma once

#include "CloudDatabase.h"
#include "CloudFieldReadRule.h"

#include <QStringList>
#include <memory>

// The embedded public database: one SQLite file (WAL, busy timeout) and a content-addressed asset folder
// in `folder`. Several processes may use one folder at once; within a process one connection is shared
// under a lock, so one object may be used from several threads.
//
// Security roles: anyone reads; a record is changed or deleted only by its creator or by an administrator.
// The creator and last modifier are the acting user, stamped here, never taken from the record; only an
// administrator may create a record that names another user as its creator, or a record of a type
// reserved to administrators. Field read rules, stored in the file, withhold fields from other readers.
class SqliteCloudDatabase : public CloudDatabase {
public:
    // Field data of one record, assets excluded, beyond which a save is limitExceeded.
    static constexpr qint64 maximumRecordSize = 1024 * 1024;

    // Opens the store in `folder`, creating it and its local user identity on first use.
    explicit SqliteCloudDatabase(const QString& folder);
    ~SqliteCloudDatabase() override;

    QString folder() const;
    QString databasePath() const;

    // The local identity created once with the database: "_" and 32 hexadecimal digits.
    CloudRecordID localUserRecordID() const;
    // The acting user; the local identity unless set (tests, administration).
    CloudRecordID currentUserRecordID() const;
    void setCurrentUserRecordName(const QString& recordName);

    // User record names allowed to change every record. Initially from the environment variable
    // VISTREL_CLOUD_ADMIN_IDS (comma-separated).
    QStringList administratorRecordNames() const;
    void setAdministratorRecordNames(const QStringList& recordNames);

    // Record types that only an administrator may create; anyone still reads them, and the creator
    // still changes what it made. None unless set.
    QStringList administratorCreatedRecordTypes() const;
    void setAdministratorCreatedRecordTypes(const QStringList& recordTypes);

    // Stores the rule of its record type in the file, replacing an earlier one, for every program that
    // opens it; names are checked as field names.
    void declareFieldReadRule(const CloudFieldReadRule& rule);
    QList<CloudFieldReadRule> fieldReadRules() const; // by record type

    CloudRecord fetch(const CloudRecordID& recordID) override;
    QList<CloudRecordResult> fetch(const QList<CloudRecordID>& recordIDs,
                                   const std::optional<QStringList>& desiredKeys = std::nullopt,
                                   const CloudAssetDelivery& assets = {}) override;
    QList<CloudRecordResult> fetchMatching(const CloudQuery& query, const QStringList& recordNames,
                                           const std::optional<QStringList>& desiredKeys = std::nullopt,
                                           const CloudAssetDelivery& assets = {}) override;
    CloudQueryPage query(const CloudQuery& query,
                         const std::optional<QStringList>& desiredKeys = std::nullopt, int resultsLimit = 0,
                         const CloudAssetDelivery& assets = {}) override;
    CloudQueryPage query(const CloudQueryCursor& cursor,
                         const std::optional<QStringList>& desiredKeys = std::nullopt, int resultsLimit = 0,
                         const CloudAssetDelivery& assets = {}) override;
    // The pages of every record of a type in name order are read at once, each on a connection of its own.
    CloudQueryPages queryPages(const CloudQueryCursor& cursor, int count,
                               const std::optional<QStringList>& desiredKeys = std::nullopt,
                               int resultsLimit = 0, const CloudAssetDelivery& assets = {}) override;
    void deliverAssets(QList<CloudRecordResult>& results, const CloudAssetDelivery& assets) override;
    CloudRecord save(const CloudRecord& record) override;
    CloudRecordID deleteRecord(const CloudRecordID& recordID) override;
    QStringList recordTypes() override;
    // One walk of the name index.
    QStringList recordNames(const QString& recordType) override;
    // `visit` runs under the database's lock.
    void visitRecordNames(const QString& recordType,
                          const std::function<void(QUtf8StringView)>& visit) override;
    CloudModifyResult modify(const QList<CloudRecord>& saves, const QList<CloudRecordID>& deletes,
                             CloudSavePolicy policy = CloudSavePolicy::ifServerRecordUnchanged,
                             bool atomically = true, const CloudModifyCallbacks& callbacks = {},
                             CloudSaveResults results = CloudSaveResults::storedRecords) override;
    // A bulk run lets the write-ahead log grow longer before a commit copies it back into the file, and
    // its end copies it back.
    void beginBulkWrites() override;
    void endBulkWrites() override;
    QStringList inStorageOrder(const QString& recordType, const QStringList& names) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};
