#pragma once

#include "CloudAssetDelivery.h"
#include "CloudError.h"
#include "CloudQuery.h"
#include "CloudRecord.h"

#include <QList>
#include <QStringList>
#include <exception>
#include <functional>
#include <optional>
#include <variant>

// The outcome for one record of a batch: the record, or its error.
template <typename T> using CloudResult = std::variant<T, CloudError>;

struct CloudRecordResult {
    CloudRecordID recordID;
    CloudResult<CloudRecord> result;
};

struct CloudDeleteResult {
    CloudRecordID recordID;
    std::optional<CloudError> error; // nothing: deleted
};

struct CloudQueryPage {
    QList<CloudRecordResult> matchResults;
    std::optional<CloudQueryCursor> cursor; // more results follow
};

// Pages of a query read in one call, in order; `failure`, when set, is what stopped the page after them.
struct CloudQueryPages {
    QList<CloudQueryPage> pages;
    std::exception_ptr failure;
};

enum class CloudSavePolicy {
    ifServerRecordUnchanged, // refused with serverRecordChanged when the change tag is stale
    changedKeys,             // writes only the record's changed keys over the stored record
    allKeys,                 // replaces the stored record's fields with the record's
};

// What the result of each saved record holds.
enum class CloudSaveResults {
    storedRecords, // the record as stored, with every field
    changedKeys,   // the stored system fields and the keys the caller changed, with the values it sent: for a
                   // writer that needs nothing else back, and spares the database reading the records again
};

struct CloudModifyResult {
    QList<CloudRecordResult> saveResults;
    QList<CloudDeleteResult> deleteResults;
    std::optional<CloudError> error; // overall: partialFailure, or the error that stopped an atomic batch
};

// Progress and per-record callbacks of a modify operation, called on the caller's thread.
struct CloudModifyCallbacks {
    std::function<void(const CloudRecordID&, double)> perRecordProgress;
    std::function<void(const CloudRecordResult&)> perRecordSave;
    std::function<void(const CloudDeleteResult&)> perRecordDelete;
};

// The public database of a container. Synchronous; CloudAsyncDatabase offers the same as QCoro tasks.
// Every call throws CloudError for a failure of the whole call.
class CloudDatabase {
public:
    static constexpr int maximumResults = 400; // the largest page a query returns

    virtual ~CloudDatabase() = default;

    // The record; unknownItem when there is none.
    virtual CloudRecord fetch(const CloudRecordID& recordID) = 0;
    // One result per ID, in order. `desiredKeys` nothing means all fields; an empty list, none.
    // `assets` says where the files of the returned assets go.
    virtual QList<CloudRecordResult> fetch(const QList<CloudRecordID>& recordIDs,
                                           const std::optional<QStringList>& desiredKeys = std::nullopt,
                                           const CloudAssetDelivery& assets = {}) = 0;
    // The records of `query`'s type in the default zone that `recordNames` names and its predicate holds
    // for, each once, in no particular order: a name without such a record gives nothing. The sort
    // descriptors are not used; the query is checked as query() checks it.
    virtual QList<CloudRecordResult>
    fetchMatching(const CloudQuery& query, const QStringList& recordNames,
                  const std::optional<QStringList>& desiredKeys = std::nullopt,
                  const CloudAssetDelivery& assets = {}) = 0;

    // A page of at most `resultsLimit` (clamped to maximumResults; 0 means maximumResults).
    virtual CloudQueryPage query(const CloudQuery& query,
                                 const std::optional<QStringList>& desiredKeys = std::nullopt,
                                 int resultsLimit = 0, const CloudAssetDelivery& assets = {}) = 0;
    // The next page; a cursor of another database or query is invalidArguments.
    virtual CloudQueryPage query(const CloudQueryCursor& cursor,
                                 const std::optional<QStringList>& desiredKeys = std::nullopt,
                                 int resultsLimit = 0, const CloudAssetDelivery& assets = {}) = 0;
    // Pages from `cursor` on, in order, as query(cursor) calls one after another would give them: at most
    // `count`, fewer at the last page, at a failure or where the database stops early, but one or a
    // failure. A database that can reads them at once. By default one query(cursor) call after another.
    virtual CloudQueryPages queryPages(const CloudQueryCursor& cursor, int count,
                                       const std::optional<QStringList>& desiredKeys = std::nullopt,
                                       int resultsLimit = 0, const CloudAssetDelivery& assets = {});
    // Makes the copies a query with a deferred delivery left out, as `assets` (the same delivery) says;
    // a record whose copy fails becomes its error. Safe alongside other calls. Nothing by default.
    virtual void deliverAssets(QList<CloudRecordResult>& /*results*/, const CloudAssetDelivery& /*assets*/) {}

    // Saves with ifServerRecordUnchanged; returns the stored record with its system fields.
    virtual CloudRecord save(const CloudRecord& record) = 0;
    virtual CloudRecordID deleteRecord(const CloudRecordID& recordID) = 0;

    // The record types stored, sorted, where the database can list them; empty otherwise.
    virtual QStringList recordTypes() { return {}; }
    // The names of every record of `recordType` in the default zone, in no particular order, without
    // reading their fields. By default the query's pages with no fields; a record the database cannot
    // return fails the call with its error.
    virtual QStringList recordNames(const QString& recordType);
    // Each name recordNames lists, as UTF-8, without a list of them all; a view lasts for its call.
    // `visit` runs on the calling thread and must not call the database. By default recordNames' list.
    virtual void visitRecordNames(const QString& recordType, const std::function<void(QUtf8StringView)>& visit);

    virtual CloudModifyResult modify(const QList<CloudRecord>& saves, const QList<CloudRecordID>& deletes,
                                     CloudSavePolicy policy = CloudSavePolicy::ifServerRecordUnchanged,
                                     bool atomically = true, const CloudModifyCallbacks& callbacks = {},
                                     CloudSaveResults results = CloudSaveResults::storedRecords) = 0;

    // Around a long run of modify batches: meanwhile the database may put off the upkeep that each batch
    // would pay for, and the end of the outermost run does it once. Every batch still commits alone.
    // Runs may nest or overlap; nothing by default.
    virtual void beginBulkWrites() {}
    virtual void endBulkWrites() {}
    // `names` with the stored records of `recordType` in the default zone first, in the order the database
    // keeps them, then the others as given. A bulk writer that cuts its batches in this order gives each
    // batch neighbouring records, which share pages. As given by default.
    virtual QStringList inStorageOrder(const QString& recordType, const QStringList& names);

protected:
    // The single-record calls in terms of the batch calls: the record's own error is thrown.
    CloudRecord fetchOne(const CloudRecordID& recordID);
    CloudRecord saveOne(const CloudRecord& record);
    CloudRecordID deleteOne(const CloudRecordID& recordID);
    // The result of a save under CloudSaveResults::changedKeys: `stored`'s type, identity and system fields
    // with the values of the keys `sent` changed, as sent.
    static CloudRecord changedKeysResult(const CloudRecord& sent, const CloudRecord& stored);
    // The partialFailure of a batch of `total` records of which `errors` failed.
    static CloudError partialFailure(const QHash<CloudRecordID, CloudError>& errors, qsizetype total);
    // Reports a finished batch through `callbacks`: progress and result per saved record, then per deletion.
    static void report(const CloudModifyResult& result, const CloudModifyCallbacks& callbacks);
};
