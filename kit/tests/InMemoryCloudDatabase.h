#pragma once

#include "CloudDatabase.h"

#include <QHash>
#include <QSet>

// A small public database in memory for tests: queries with cursors and result limits, per-record
// results, atomic modify, change tags, and a log of every operation. Faults can be injected.
class InMemoryCloudDatabase : public CloudDatabase {
public:
    // One call, as the log records it.
    struct Operation {
        enum class Kind { fetch, query, modify };
        Kind kind;
        qsizetype fetchCount = 0;  // IDs asked for
        qsizetype pageSize = 0;    // the page size a query asked for
        qsizetype resultCount = 0; // results a fetch or query page returned
        qsizetype saveCount = 0;
        qsizetype deleteCount = 0;
    };

    InMemoryCloudDatabase();

    // Stores copies of the records as they are, with system fields, bypassing the log.
    void insert(const QList<CloudRecord>& records);
    // The stored record, or nothing.
    std::optional<CloudRecord> stored(const CloudRecordID& id) const;
    qsizetype count() const { return order_.size(); }

    const QList<Operation>& operations() const { return operations_; }
    void clearOperations() { operations_.clear(); }

    // The modify call with this index in the log (0 first) fails as a whole with the error.
    void failModify(int callIndex, CloudError error) { failingModify_.insert(callIndex, std::move(error)); }
    // The query call with this index fails as a whole with the error.
    void failQuery(int callIndex, CloudError error) { failingQuery_.insert(callIndex, std::move(error)); }
    // Query pages and fetches report this record as failed.
    void failRecord(const CloudRecordID& id, CloudError error)
    {
        failingRecords_.insert(id, std::move(error));
    }
    // Queries match records of every type, as a faulty database might.
    void setQueriesIgnoreRecordType(bool ignore) { queriesIgnoreRecordType_ = ignore; }
    // Fetches return their results in reverse order, as a database may deliver them.
    void setReverseFetchResults(bool reverse) { reverseFetchResults_ = reverse; }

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
    CloudRecord save(const CloudRecord& record) override;
    CloudRecordID deleteRecord(const CloudRecordID& recordID) override;
    CloudModifyResult modify(const QList<CloudRecord>& saves, const QList<CloudRecordID>& deletes,
                             CloudSavePolicy policy = CloudSavePolicy::ifServerRecordUnchanged,
                             bool atomically = true, const CloudModifyCallbacks& callbacks = {},
                             CloudSaveResults results = CloudSaveResults::storedRecords) override;

private:
    struct Walk {
        QList<CloudRecordID> matches; // fixed when the query ran, so later saves do not shift pages
        qsizetype next = 0;
    };

    CloudQueryPage page(qint64 walkID, const std::optional<QStringList>& desiredKeys, int resultsLimit);
    CloudRecord stamp(const CloudRecord& record);
    int countCalls(Operation::Kind kind) const;

    QString tag_;
    QHash<CloudRecordID, CloudRecord> records_;
    QList<CloudRecordID> order_;
    QHash<qint64, Walk> walks_;
    qint64 nextWalk_ = 1;
    qint64 clock_ = 0;
    QList<Operation> operations_;
    QHash<int, CloudError> failingModify_;
    QHash<int, CloudError> failingQuery_;
    QHash<CloudRecordID, CloudError> failingRecords_;
    bool reverseFetchResults_ = false;
    bool queriesIgnoreRecordType_ = false;
};
