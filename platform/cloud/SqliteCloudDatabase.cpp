#include "SqliteCloudDatabase.h"

#include "CloudAssetStore.h"
#include "CloudQueryCursorCodec.h"
#include "SqliteCloudFieldCodec.h"
#include "SqliteCloudQueryCompiler.h"
#include "SqliteConnection.h"
#include "SqliteLogCopier.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QRandomGenerator>
#include <QSet>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentMap>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <sqlite3.h>

namespace {

constexpr qint64 schemaVersion = 1;

// SQLite's own log length before a commit copies the log back, and the longer one of a bulk run: a batch
// of scores dirties pages all over the file, and copying them back after every few batches wrote most
// pages again and again, each time with two syncs. A batch of 100 scores logs about 350 pages, so a run
// over 10,000 vistrels copies back once, at its end.
constexpr int checkpointPages = 1000;
constexpr int bulkCheckpointPages = 64000;
// How often a bulk run's log is copied back beside it, on a thread of its own: the batches' commits no longer
// wait for a long log's copy and its syncs, and each copy writes a page that the batches since the last one
// changed once, however often they changed it. The bulk log length above stays as the bound.
constexpr int bulkCopyIntervalMilliseconds = 100;
// Beside the thread that asks for deferred copies: every thread's allocations keep memory of their own.
constexpr int copyingThreads = 3;
// Pages that queryPages reads at once: each on a connection of its own.
constexpr int pagesAtOnce = 2;

constexpr qsizetype largestKeptLoadBytes = 1 << 20;

const char* const schema = R"sql(
CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY, value) WITHOUT ROWID;
CREATE TABLE IF NOT EXISTS records (
    id INTEGER PRIMARY KEY,
    zone TEXT NOT NULL,
    name TEXT NOT NULL,
    type TEXT NOT NULL,
    created INTEGER NOT NULL,
    modified INTEGER NOT NULL,
    change_tag TEXT NOT NULL,
    creator TEXT NOT NULL,
    modifier TEXT NOT NULL,
    UNIQUE (zone, name));
CREATE INDEX IF NOT EXISTS records_by_name ON records (type, zone, name);
CREATE INDEX IF NOT EXISTS records_by_creation ON records (type, zone, created, name);
CREATE INDEX IF NOT EXISTS records_by_modification ON records (type, zone, modified, name);
CREATE TABLE IF NOT EXISTS fields (
    record INTEGER NOT NULL,
    key TEXT NOT NULL,
    position INTEGER NOT NULL,
    kind INTEGER NOT NULL,
    value,
    extra,
    PRIMARY KEY (record, key, position)) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS fields_by_value ON fields (key, value, kind);
CREATE INDEX IF NOT EXISTS fields_by_sort ON fields (key, position, value);
CREATE TABLE IF NOT EXISTS field_read_rules (
    type TEXT PRIMARY KEY,
    gate TEXT NOT NULL,
    open TEXT NOT NULL) WITHOUT ROWID;
)sql";

// What one fields row counts towards a record's size limit.
constexpr const char* fieldRowBytes =
    "length(key) + COALESCE(length(CAST(value AS BLOB)), 0) + COALESCE(length(CAST(extra AS BLOB)), 0)";

CloudError invalid(const QString& message)
{
    return CloudError(CloudError::Code::invalidArguments, message);
}

QString randomHex(int bytes)
{
    QByteArray data(bytes, Qt::Uninitialized);
    QRandomGenerator::system()->generate(reinterpret_cast<quint32*>(data.data()),
                                         reinterpret_cast<quint32*>(data.data() + bytes));
    return QString::fromLatin1(data.toHex());
}

// A transaction that rolls back unless committed.
class Transaction {
public:
    Transaction(SqliteConnection& connection, bool write) : connection_(connection)
    {
        // Writers take the write lock at once: upgrading a read transaction could fail without waiting.
        connection_.execute(write ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    }
    ~Transaction()
    {
        if (!done_) {
            sqlite3_exec(connection_.handle(), "ROLLBACK", nullptr, nullptr, nullptr);
        }
    }
    void commit()
    {
        connection_.execute(QStringLiteral("COMMIT"));
        done_ = true;
    }
    // Rolls back everything written so far and begins a write transaction again.
    void restart()
    {
        connection_.execute(QStringLiteral("ROLLBACK"));
        connection_.execute(QStringLiteral("BEGIN IMMEDIATE"));
    }

private:
    SqliteConnection& connection_;
    bool done_ = false;
};

// Thrown out of a batch written without savepoints when a record fails after it changed something.
struct FailedWhileWriting {};

struct StoredRecord {
    qint64 id = 0;
    QString zone;
    QString name;
    QString type;
    qint64 created = 0;
    qint64 modified = 0;
    QString changeTag;
    QString creator;
    QString modifier;
};

// Texts that repeat from record to record (field keys, types, users, keywords, colours) made into a
// string once, which the records then share.
class SharedTexts {
public:
    // Kept from load to load, since the next page brings mostly the same keys and words, up to this many
    // or this size (titles and names differ on every record).
    static constexpr qsizetype keptTexts = 4096;
    static constexpr qsizetype keptBytes = 1 << 20;

    // The string of `utf8`, and its bytes owned by the cache.
    QHash<QByteArray, QString>::const_iterator find(QByteArrayView utf8)
    {
        auto known = texts_.constFind(QByteArray::fromRawData(utf8.data(), utf8.size()));
        if (known == texts_.cend()) {
            known = texts_.insert(utf8.toByteArray(), QString::fromUtf8(utf8));
            bytes_ += utf8.size();
        }
        return known;
    }
    QString text(QByteArrayView utf8) { return *find(utf8); }
    // Forgets them all once more than `keptTexts` or `keptBytes` were gathered.
    void trim()
    {
        if (texts_.size() > keptTexts || bytes_ > keptBytes) {
            texts_.clear();
            bytes_ = 0;
        }
    }

private:
    QHash<QByteArray, QString> texts_;
    qsizetype bytes_ = 0;
};

// A column of a fields row as SQLite gave it; a text or blob lies in the load's byte buffer.
struct CopiedColumn {
    int type = SQLITE_NULL;
    int size = 0;      // of a text or blob, in bytes
    qint64 number = 0; // an integer, a real's bits, or where a text or blob starts in the buffer
};

// A row of the fields select, copied out before any record is built from it.
struct CopiedFieldRow {
    qint64 record = 0;
    int kind = 0;
    CopiedColumn key;
    CopiedColumn value;
    CopiedColumn extra;
};

CopiedColumn copyColumn(sqlite3_stmt* statement, int index, QByteArray& bytes)
{
    sqlite3_value* const value = sqlite3_column_value(statement, index);
    CopiedColumn column;
    column.type = sqlite3_value_type(value);
    switch (column.type) {
    case SQLITE_INTEGER:
        column.number = sqlite3_value_int64(value);
        break;
    case SQLITE_FLOAT:
        column.number = std::bit_cast<qint64>(sqlite3_value_double(value));
        break;
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        const void* data = column.type == SQLITE_TEXT ? static_cast<const void*>(sqlite3_value_text(value))
                                                      : sqlite3_value_blob(value);
        column.size = sqlite3_value_bytes(value);
        column.number = bytes.size();
        if (column.size > 0) {
            bytes.resize(column.number + column.size);
            std::memcpy(bytes.data() + column.number, data, size_t(column.size));
        }
        break;
    }
    }
    return column;
}

QByteArrayView bytesOf(const CopiedColumn& column, const QByteArray& bytes)
{
    return QByteArrayView(bytes.constData() + column.number, column.size);
}

// The column as SqliteStatement::column() reads it; plain strings shared through `texts` when given.
SqliteValue copiedValue(const CopiedColumn& column, const QByteArray& bytes, SharedTexts* texts)
{
    switch (column.type) {
    case SQLITE_INTEGER:
        return column.number;
    case SQLITE_FLOAT:
        return std::bit_cast<double>(column.number);
    case SQLITE_TEXT:
        return texts ? texts->text(bytesOf(column, bytes)) : QString::fromUtf8(bytesOf(column, bytes));
    case SQLITE_BLOB:
        return column.size == 0 ? QByteArray() : bytesOf(column, bytes).toByteArray();
    default:
        return std::monostate{};
    }
}

CloudRecord makeRecord(const StoredRecord& stored)
{
    CloudRecord record(stored.type, CloudRecordID{stored.name, stored.zone});
    CloudRecord::SystemFields system;
    system.creationDate = QDateTime::fromMSecsSinceEpoch(stored.created, Qt::UTC);
    system.modificationDate = QDateTime::fromMSecsSinceEpoch(stored.modified, Qt::UTC);
    system.recordChangeTag = stored.changeTag;
    system.creatorUserRecordID = CloudRecordID{stored.creator};
    system.lastModifiedUserRecordID = CloudRecordID{stored.modifier};
    record.setSystemFields(system);
    return record;
}

// Calls `change` on every asset of a value, single or in a list.
template <typename Change> CloudValue mapAssets(const CloudValue& value, Change&& change)
{
    if (const auto* asset = std::get_if<CloudAsset>(&value)) {
        return change(*asset);
    }
    if (const auto* assets = std::get_if<QList<CloudAsset>>(&value)) {
        QList<CloudAsset> changed;
        for (const CloudAsset& asset : *assets) {
            changed << change(asset);
        }
        return changed;
    }
    return value;
}

bool holdsAssets(const CloudValue& value)
{
    return std::holds_alternative<CloudAsset>(value) || std::holds_alternative<QList<CloudAsset>>(value);
}

void checkDesiredKeys(const std::optional<QStringList>& desiredKeys)
{
    if (desiredKeys) {
        for (const QString& key : *desiredKeys) {
            SqliteCloudQueryCompiler::checkName(key, QStringLiteral("field"));
        }
    }
}

void checkRecordID(const CloudRecordID& recordID)
{
    if (recordID.recordName.isEmpty() || recordID.recordName.size() > 255) {
        throw invalid(QStringLiteral("A record name must have 1 to 255 characters"));
    }
    if (!SqliteCloudFieldCodec::isValidZoneName(recordID.zoneName)) {
        throw invalid(QStringLiteral("The zone name \"%1\" is not valid").arg(recordID.zoneName));
    }
}

// The files of a record being saved: the digest of each (by file URL), and which are in the store. Only the
// fields a save writes need their files copied into the store; the others are hashed, so that the caller
// gets its own value back where it equals the stored one.
struct SentAssets {
    QHash<QString, QString> digests;
    QSet<QString> imported;
};

CloudError errorOf(const CloudResult<CloudRecord>& result)
{
    return std::get<CloudError>(result);
}

} // namespace

struct SqliteCloudDatabase::Impl {
    QString folder;
    std::unique_ptr<SqliteConnection> connection;
    std::unique_ptr<CloudAssetStore> assets;
    QThreadPool copying; // makes deferred copies
    QThreadPool reading; // reads the pages of queryPages after the first
    std::mutex readersMutex; // guards readers
    // Other connections to the same file, for the pages that queryPages reads alongside the first.
    std::vector<std::unique_ptr<SqliteCloudDatabase>> readers;
    std::unique_ptr<CloudQueryCursorCodec> cursors;
    QString localUser;

    mutable std::mutex mutex; // guards the connection and the fields below
    QString currentUser;
    QStringList administrators;
    QStringList administratorCreatedTypes;
    int bulkWriters = 0;
    std::unique_ptr<SqliteLogCopier> logCopier; // while bulkWriters > 0
    // Set by write() and remove() once they change the file: a record that fails before leaves nothing.
    bool changing = false;
    // The rows of the last load's fields select, kept to be refilled by the next.
    QList<CopiedFieldRow> copiedRows;
    QByteArray copiedBytes;
    // The texts that the records of the last loads share.
    SharedTexts sharedTexts;
    // What the weighing of terms has read since the file last changed: it depends on the file alone, and a
    // search is often asked again, under another filter or order.
    struct Weights {
        unsigned int dataVersion = 0;
        std::optional<qint64> largestId;
        // Per term, by its estimate's SQL and bindings: its matches, exactly or at least so many.
        struct Matches {
            qint64 count = 0;
            bool exact = false;
        };
        std::map<std::pair<QString, QList<SqliteValue>>, Matches> matches;
    };
    Weights weights;
    static constexpr qsizetype maximumWeighedTerms = 256;

    sqlite3* db() const { return connection->handle(); }

    QString metaValue(const QString& key, const QString& initial)
    {
        SqliteStatement insert(*connection, QStringLiteral("INSERT OR IGNORE INTO meta (key, value) VALUES (?, ?)"));
        insert.bind(1, key).bind(2, initial);
        insert.run();
        SqliteStatement select(*connection, QStringLiteral("SELECT value FROM meta WHERE key = ?"));
        select.bind(1, key);
        if (!select.step()) {
            throw CloudError(CloudError::Code::internalError,
                             QStringLiteral("The database has no %1").arg(key));
        }
        return select.columnText(0);
    }

    void open()
    {
        Transaction transaction(*connection, true);
        connection->execute(QString::fromUtf8(schema));
        const qint64 version =
            metaValue(QStringLiteral("schemaVersion"), QString::number(schemaVersion)).toLongLong();
        if (version != schemaVersion) {
            throw CloudError(
                CloudError::Code::incompatibleVersion,
                QStringLiteral("The database has schema version %1; this program reads version %2")
                    .arg(version)
                    .arg(schemaVersion));
        }
        localUser = metaValue(QStringLiteral("userRecordName"), QLatin1Char('_') + randomHex(16));
        const QString secret = metaValue(QStringLiteral("cursorSecret"), randomHex(32));
        transaction.commit();
        cursors = std::make_unique<CloudQueryCursorCodec>(QByteArray::fromHex(secret.toLatin1()));
    }

    bool mayChange(const QString& creator) const
    {
        return creator == currentUser || administrators.contains(currentUser);
    }

    // The rules read once by the open transaction, which sees the file as it was when it began.
    std::optional<QHash<QString, CloudFieldReadRule>> rulesOfTransaction;

    // Holds the rules for the length of a transaction: a batch of 400 records reads them once.
    class TransactionRules {
    public:
        explicit TransactionRules(Impl& impl) : impl_(impl) { impl_.rulesOfTransaction = impl_.readRules(); }
        ~TransactionRules() { impl_.rulesOfTransaction.reset(); }
        TransactionRules(const TransactionRules&) = delete;
        TransactionRules& operator=(const TransactionRules&) = delete;

    private:
        Impl& impl_;
    };

    // Read from the file on every read, so that a rule declared by another process applies at once.
    QHash<QString, CloudFieldReadRule> readRules()
    {
        if (rulesOfTransaction) {
            return *rulesOfTransaction;
        }
        QHash<QString, CloudFieldReadRule> rules;
        SqliteStatement select(*connection, QStringLiteral("SELECT type, gate, open FROM field_read_rules"));
        while (select.step()) {
            const QString type = select.columnText(0);
            rules.insert(type, CloudFieldReadRule{type, select.columnText(1),
                                                  select.columnText(2).split(QLatin1Char(','), Qt::SkipEmptyParts)});
        }
        return rules;
    }

    // Nothing where the acting user reads every field of the type.
    std::optional<SqliteCloudQueryCompiler::ReadRestriction> restriction(const CloudFieldReadRule& rule) const
    {
        if (administrators.contains(currentUser)) {
            return std::nullopt;
        }
        return SqliteCloudQueryCompiler::ReadRestriction{rule, currentUser};
    }

    std::optional<SqliteCloudQueryCompiler::ReadRestriction> restriction(const QString& recordType)
    {
        const QHash<QString, CloudFieldReadRule> rules = readRules();
        const auto rule = rules.constFind(recordType);
        return rule == rules.cend() ? std::nullopt : restriction(*rule);
    }

    // The IDs among `stored` whose withheld fields the acting user may not read, with their rules.
    QHash<qint64, CloudFieldReadRule> withheld(const QList<StoredRecord>& stored)
    {
        QHash<qint64, CloudFieldReadRule> result;
        const QHash<QString, CloudFieldReadRule> rules = readRules();
        if (rules.isEmpty()) {
            return result;
        }
        for (const StoredRecord& one : stored) {
            const auto rule = rules.constFind(one.type);
            if (rule == rules.cend() || result.contains(one.id)) {
                continue;
            }
            const std::optional<SqliteCloudQueryCompiler::ReadRestriction> held = restriction(*rule);
            if (!held) {
                continue;
            }
            const SqliteCloudQueryCompiler::Statement readable = SqliteCloudQueryCompiler::readable(*held);
            SqliteStatement select(*connection, QStringLiteral("SELECT %1 FROM records r WHERE r.id = ?")
                                                    .arg(readable.sql));
            select.bind(select.bindAll(readable.bindings), one.id);
            if (select.step() && select.columnInt(0) == 0) {
                result.insert(one.id, *rule);
            }
        }
        return result;
    }

    std::optional<StoredRecord> find(const CloudRecordID& recordID)
    {
        SqliteStatement select(
            *connection, QStringLiteral("SELECT id, type, created, modified, change_tag, creator, modifier "
                                 "FROM records WHERE zone = ? AND name = ?"));
        select.bind(1, recordID.zoneName).bind(2, recordID.recordName);
        if (!select.step()) {
            return std::nullopt;
        }
        StoredRecord stored;
        stored.id = select.columnInt(0);
        stored.zone = recordID.zoneName;
        stored.name = recordID.recordName;
        stored.type = select.columnText(1);
        stored.created = select.columnInt(2);
        stored.modified = select.columnInt(3);
        stored.changeTag = select.columnText(4);
        stored.creator = select.columnText(5);
        stored.modifier = select.columnText(6);
        return stored;
    }

    // The records of `stored` with their fields (all, or the desired ones); a record whose fields do not
    // decode is an error result. Assets are placeholders until materialised.
    QList<CloudRecordResult> load(const QList<StoredRecord>& stored,
                                  const std::optional<QStringList>& desiredKeys)
    {
        QList<CloudRecordResult> results;
        // A record asked for twice comes back twice: the results of one ID are chained from its first.
        QHash<qint64, qsizetype> firstIndexOfId;
        QList<qsizetype> nextIndexOfId(stored.size(), -1);
        results.reserve(stored.size());
        for (const StoredRecord& one : stored) {
            const auto first = firstIndexOfId.constFind(one.id);
            if (first == firstIndexOfId.cend()) {
                firstIndexOfId.insert(one.id, results.size());
            } else {
                qsizetype last = *first;
                while (nextIndexOfId[last] >= 0) {
                    last = nextIndexOfId[last];
                }
                nextIndexOfId[last] = results.size();
            }
            results << CloudRecordResult{CloudRecordID{one.name, one.zone}, makeRecord(one)};
        }
        if (stored.isEmpty() || (desiredKeys && desiredKeys->isEmpty())) {
            return results;
        }
        const QHash<qint64, CloudFieldReadRule> withheldRules = withheld(stored);
        // The position orders the rows but is not read: a list's elements come in order.
        QString sql =
            QStringLiteral("SELECT record, key, kind, value, extra FROM fields WHERE record IN (%1)")
                .arg(QStringList(firstIndexOfId.size(), QStringLiteral("?")).join(QLatin1Char(',')));
        if (desiredKeys) {
            sql += QStringLiteral(" AND key IN (%1)")
                       .arg(QStringList(desiredKeys->size(), QStringLiteral("?")).join(QLatin1Char(',')));
        }
        sql += QStringLiteral(" ORDER BY record, key, position");
        SqliteStatement select(*connection, sql);
        int next = 1;
        for (auto it = firstIndexOfId.cbegin(); it != firstIndexOfId.cend(); ++it) {
            select.bind(next++, it.key());
        }
        if (desiredKeys) {
            for (const QString& key : *desiredKeys) {
                select.bind(next++, key);
            }
        }

        SharedTexts& texts = sharedTexts;
        qint64 currentId = -1;
        qsizetype currentFirstIndex = -1;
        // The keys of the record before, in its order, as bytes and the shared string: the records of a
        // page are mostly of one kind, so the next record's key at the same place is nearly always the same
        // and needs no lookup.
        QList<std::pair<QByteArray, QString>> keyOrder;
        qsizetype currentKey = -1;
        // The rows of the field being read are the first `rowCount`: the slots are refilled from field to
        // field instead of made again.
        QList<SqliteCloudFieldCodec::Row> rows;
        qsizetype rowCount = 0;
        const auto flush = [&] {
            if (rowCount == 0) {
                return;
            }
            const QString& key = keyOrder[currentKey].second;
            if (!withheldRules.isEmpty()) {
                const auto rule = withheldRules.constFind(currentId);
                if (rule != withheldRules.cend() && rule->withholds(key)) {
                    rowCount = 0;
                    return;
                }
            }
            // Decoded once for a record asked for twice: the copies share the value's data, and the last
            // one takes it. The value is built where it stays, without passing through another holder.
            std::optional<CloudError> failed;
            try {
                CloudValue value =
                    SqliteCloudFieldCodec::decode(std::span(rows.data(), size_t(rowCount)), key);
                rowCount = 0;
                for (qsizetype index = currentFirstIndex; index >= 0; index = nextIndexOfId[index]) {
                    if (auto* record = std::get_if<CloudRecord>(&results[index].result)) {
                        record->addStoredValue(key, nextIndexOfId[index] < 0 ? std::move(value) : value);
                    }
                }
            } catch (const CloudError& failure) {
                failed = failure;
            }
            if (failed) {
                rowCount = 0;
                for (qsizetype index = currentFirstIndex; index >= 0; index = nextIndexOfId[index]) {
                    if (std::holds_alternative<CloudRecord>(results[index].result)) {
                        results[index].result = *failed;
                    }
                }
            }
        };
        // The rows are copied out first, each column read once: stepping SQLite between building records
        // made the two evict each other's code from the processor's cache at every row.
        copiedRows.clear();
        copiedBytes.resize(0);
        sqlite3_stmt* const statement = select.handle();
        while (select.step()) {
            CopiedFieldRow& row = copiedRows.emplaceBack();
            row.record = sqlite3_column_int64(statement, 0);
            row.key = copyColumn(statement, 1, copiedBytes);
            row.kind = sqlite3_column_int(statement, 2);
            row.value = copyColumn(statement, 3, copiedBytes);
            // Only these kinds keep something in the extra column.
            if (row.kind == SqliteCloudFieldCodec::reference || row.kind == SqliteCloudFieldCodec::asset ||
                row.kind == SqliteCloudFieldCodec::location) {
                row.extra = copyColumn(statement, 4, copiedBytes);
            }
        }
        qsizetype keysOfRecord = 0;
        for (const CopiedFieldRow& row : std::as_const(copiedRows)) {
            const QByteArrayView key = bytesOf(row.key, copiedBytes);
            // A list field has a row per element: its key is compared as it is stored, not made each time.
            if (row.record != currentId || key != QByteArrayView(keyOrder[currentKey].first)) {
                flush();
                if (row.record != currentId) {
                    currentId = row.record;
                    currentFirstIndex = firstIndexOfId.value(currentId);
                    // Room for as many fields as the record before had.
                    for (qsizetype index = currentFirstIndex; index >= 0; index = nextIndexOfId[index]) {
                        if (auto* record = std::get_if<CloudRecord>(&results[index].result)) {
                            record->reserveStoredValues(keysOfRecord);
                        }
                    }
                    keysOfRecord = 0;
                }
                currentKey = keysOfRecord++;
                if (currentKey == keyOrder.size()) {
                    keyOrder.emplaceBack();
                }
                if (key != QByteArrayView(keyOrder[currentKey].first)) {
                    const auto known = texts.find(key);
                    keyOrder[currentKey] = {known.key(), *known};
                }
            }
            // Only plain strings are shared: a reference's text is cut into its parts, which would copy a
            // shared one.
            if (rowCount == rows.size()) {
                rows.emplaceBack();
            }
            SqliteCloudFieldCodec::Row& field = rows[rowCount++];
            field.kind = row.kind;
            field.value = copiedValue(row.value, copiedBytes,
                                      row.kind == SqliteCloudFieldCodec::string ? &texts : nullptr);
            field.extra = copiedValue(row.extra, copiedBytes, nullptr);
        }
        flush();
        texts.trim();
        // A large load does not keep its room.
        if (copiedBytes.capacity() > largestKeptLoadBytes) {
            copiedBytes = QByteArray();
        }
        if (copiedRows.capacity() * qsizetype(sizeof(CopiedFieldRow)) > largestKeptLoadBytes) {
            copiedRows = QList<CopiedFieldRow>();
        }
        return results;
    }

    // Replaces asset placeholders by copies of the caller's own. After a save, `saved` is the record the
    // caller saved and `digests` the digests of its files: where a field holds exactly the assets the caller
    // sent, the caller gets its own value back instead of new copies; a field the caller's record does not
    // hold comes without files, as if fetched with no asset delivery (a score saved over 400 records would
    // otherwise copy out every video and thumbnail of them).
    void materialize(CloudRecordResult& result, const CloudAssetDelivery& delivery = {},
                     const CloudRecord* saved = nullptr, const QHash<QString, QString>& digests = {}) const
    {
        auto* record = std::get_if<CloudRecord>(&result.result);
        if (!record || delivery.deferred) {
            return;
        }
        QStringList copies;
        try {
            for (const QString& key : record->keysWhere(holdsAssets)) {
                const CloudValue value = *record->value(key);
                if (saved) {
                    const std::optional<CloudValue> sent = saved->value(key);
                    if (!sent) {
                        record->setValue(key, mapAssets(value, [](const CloudAsset&) { return CloudAsset{}; }));
                        continue;
                    }
                    QStringList storedDigests;
                    QStringList sentDigests;
                    mapAssets(value, [&](const CloudAsset& asset) {
                        QString digest;
                        QString suffix;
                        SqliteCloudFieldCodec::parseStoredAssetPlaceholder(asset, &digest, &suffix);
                        storedDigests << digest;
                        return asset;
                    });
                    mapAssets(*sent, [&](const CloudAsset& asset) {
                        sentDigests << digests.value(asset.fileURL);
                        return asset;
                    });
                    if (sent->index() == value.index() && sentDigests == storedDigests) {
                        record->setValue(key, *sent);
                        continue;
                    }
                }
                record->setValue(
                    key, mapAssets(value, [&](const CloudAsset& asset) {
                        QString digest;
                        QString suffix;
                        if (!SqliteCloudFieldCodec::parseStoredAssetPlaceholder(asset, &digest, &suffix)) {
                            return asset;
                        }
                        if (delivery.kind == CloudAssetDelivery::Kind::none) {
                            return CloudAsset{};
                        }
                        const CloudAsset copy =
                            assets->exportAsset(digest, suffix,
                                                delivery.kind == CloudAssetDelivery::Kind::copiesInFolder
                                                    ? delivery.folder
                                                    : CloudAssetStore::temporaryFolder(),
                                                delivery.onCopied);
                        copies << copy.localPath();
                        return copy;
                    }));
            }
            record->clearChangedKeys();
        } catch (const CloudError& error) {
            for (const QString& copy : copies) {
                QFile::remove(copy);
            }
            result.result = error;
        }
    }

    // Writes one record inside the open transaction and returns what is stored.
    StoredRecord write(const CloudRecord& record, CloudSavePolicy policy,
                       SentAssets& sent)
    {
        const CloudRecordID recordID = record.recordID();
        const std::optional<StoredRecord> stored = find(recordID);
        if (policy == CloudSavePolicy::ifServerRecordUnchanged) {
            const std::optional<QString> tag = record.recordChangeTag();
            if (tag && !stored) {
                throw CloudError(CloudError::Code::unknownItem,
                                 QStringLiteral("The record %1 was deleted").arg(recordID.recordName));
            }
            if (stored && (!tag || *tag != stored->changeTag)) {
                throw CloudError(
                    CloudError::Code::serverRecordChanged,
                    QStringLiteral("The record %1 was changed on the server").arg(recordID.recordName));
            }
        }
        const std::optional<CloudRecordID> claimed = record.creatorUserRecordID();
        // An administrator may create a record on a user's behalf, naming that user as its creator.
        const bool createdForAnother = !stored && claimed && administrators.contains(currentUser);
        const QString owner = stored              ? stored->creator
                              : createdForAnother ? claimed->recordName
                                                  : currentUser;
        if (!stored && administratorCreatedTypes.contains(record.recordType()) &&
            !administrators.contains(currentUser)) {
            throw CloudError(
                CloudError::Code::permissionFailure,
                QStringLiteral("%1 may not create records of type %2").arg(currentUser, record.recordType()));
        }
        if ((stored && !mayChange(owner)) || (claimed && claimed->recordName != owner)) {
            throw CloudError(
                CloudError::Code::permissionFailure,
                QStringLiteral("%1 may not change the record %2").arg(currentUser, recordID.recordName));
        }
        if (stored && stored->type != record.recordType()) {
            throw invalid(QStringLiteral("The record %1 is of type %2, not %3")
                              .arg(recordID.recordName, stored->type, record.recordType()));
        }

        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        const QString tag = randomHex(8);
        qint64 id = 0;
        changing = true;
        if (stored) {
            id = stored->id;
            SqliteStatement update(
                *connection, QStringLiteral("UPDATE records SET modified = ?, change_tag = ?, modifier = ? "
                                     "WHERE id = ?"));
            update.bind(1, now).bind(2, tag).bind(3, currentUser).bind(4, id);
            update.run();
        } else {
            SqliteStatement insert(
                *connection, QStringLiteral("INSERT INTO records (zone, name, type, created, modified, "
                                     "change_tag, creator, modifier) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"));
            insert.bindAll({recordID.zoneName, recordID.recordName, record.recordType(), now, now, tag, owner,
                            currentUser});
            insert.run();
            id = sqlite3_last_insert_rowid(db());
        }

        QStringList keys;
        // What the changed keys' rows held before the save and hold after it, when only they are replaced.
        std::optional<SqliteStatement> keyBytes;
        qint64 bytesBefore = 0;
        const auto addKeyBytes = [&](qint64& bytes) {
            for (const QString& key : std::as_const(keys)) {
                keyBytes->bind(1, id).bind(2, key);
                keyBytes->step();
                bytes += keyBytes->columnInt(0);
                keyBytes->reset();
            }
        };
        if (!stored || policy == CloudSavePolicy::allKeys) {
            SqliteStatement clear(*connection, QStringLiteral("DELETE FROM fields WHERE record = ?"));
            clear.bind(1, id);
            clear.run();
            keys = record.allKeys();
        } else {
            keys = record.changedKeys().values();
            keyBytes.emplace(*connection, QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM fields WHERE record = ? "
                                                         "AND key = ?")
                                              .arg(QLatin1StringView(fieldRowBytes)));
            addKeyBytes(bytesBefore);
            SqliteStatement clear(*connection, QStringLiteral("DELETE FROM fields WHERE record = ? AND key = ?"));
            for (const QString& key : std::as_const(keys)) {
                clear.bind(1, id).bind(2, key);
                clear.run();
                clear.reset();
            }
        }
        SqliteStatement insert(
            *connection, QStringLiteral("INSERT INTO fields (record, key, position, kind, value, extra) "
                                 "VALUES (?, ?, ?, ?, ?, ?)"));
        const auto digestOf = [&](const CloudAsset& asset) {
            if (!sent.imported.contains(asset.fileURL)) {
                sent.digests.insert(asset.fileURL, assets->importAsset(asset));
                sent.imported.insert(asset.fileURL);
            }
            return sent.digests.value(asset.fileURL);
        };
        for (const QString& key : std::as_const(keys)) {
            const std::optional<CloudValue> value = record.value(key);
            if (!value) {
                continue;
            }
            for (const SqliteCloudFieldCodec::Row& row : SqliteCloudFieldCodec::encode(*value, digestOf)) {
                insert.bindAll({id, key, row.position, qint64(row.kind), row.value, row.extra});
                insert.run();
                insert.reset();
            }
        }

        // Every stored record is within the limit, so one whose changed fields take no more room than before
        // still is: only a record replaced whole, or one that grew, is added up.
        if (keyBytes) {
            qint64 bytesAfter = 0;
            addKeyBytes(bytesAfter);
            if (bytesAfter <= bytesBefore) {
                return stamped(record, id, stored, now, tag, owner);
            }
        }
        SqliteStatement size(*connection, QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM fields WHERE record = ?")
                                              .arg(QLatin1StringView(fieldRowBytes)));
        size.bind(1, id);
        size.step();
        if (size.columnInt(0) > maximumRecordSize) {
            throw CloudError(CloudError::Code::limitExceeded,
                             QStringLiteral("The record %1 holds %2 bytes of fields; at most %3 are allowed")
                                 .arg(recordID.recordName)
                                 .arg(size.columnInt(0))
                                 .arg(maximumRecordSize));
        }
        return stamped(record, id, stored, now, tag, owner);
    }

    // What write() stored for `record`.
    StoredRecord stamped(const CloudRecord& record, qint64 id, const std::optional<StoredRecord>& stored,
                         qint64 now, const QString& tag, const QString& owner) const
    {
        StoredRecord written;
        written.id = id;
        written.zone = record.recordID().zoneName;
        written.name = record.recordID().recordName;
        written.type = record.recordType();
        written.created = stored ? stored->created : now;
        written.modified = now;
        written.changeTag = tag;
        written.creator = owner;
        written.modifier = currentUser;
        return written;
    }

    // Reads back the records written by a batch into their results, a page of them per statement.
    void loadInto(QList<CloudRecordResult>& results, const QList<std::optional<StoredRecord>>& written)
    {
        QList<StoredRecord> page;
        QList<qsizetype> places;
        const auto flush = [&] {
            const QList<CloudRecordResult> loaded = load(page, std::nullopt);
            for (qsizetype k = 0; k < loaded.size(); ++k) {
                results[places[k]] = loaded[k];
            }
            page.clear();
            places.clear();
        };
        for (qsizetype i = 0; i < written.size(); ++i) {
            if (written[i]) {
                page << *written[i];
                places << i;
            }
            if (page.size() == CloudDatabase::maximumResults) {
                flush();
            }
        }
        flush();
    }

    void remove(const CloudRecordID& recordID)
    {
        const std::optional<StoredRecord> stored = find(recordID);
        if (!stored) {
            throw CloudError(CloudError::Code::unknownItem,
                             QStringLiteral("No record %1").arg(recordID.recordName));
        }
        if (!mayChange(stored->creator)) {
            throw CloudError(
                CloudError::Code::permissionFailure,
                QStringLiteral("%1 may not delete the record %2").arg(currentUser, recordID.recordName));
        }
        changing = true;
        SqliteStatement fields(*connection, QStringLiteral("DELETE FROM fields WHERE record = ?"));
        fields.bind(1, stored->id);
        fields.run();
        SqliteStatement record(*connection, QStringLiteral("DELETE FROM records WHERE id = ?"));
        record.bind(1, stored->id);
        record.run();
    }

    // The index in `terms` of the most selective one when it narrows the records well, counted up to a
    // bound, else -1. Where an index holds the records in the query's order, walking it costs about
    // limit × records / matches rows against the term's matches plus their sort, so a common term is not
    // read first.
    qint32 drivingTerm(const CloudQuery& query, const QList<SqliteCloudQueryCompiler::Term>& terms, int limit,
                       const std::optional<SqliteCloudQueryCompiler::ReadRestriction>& restriction)
    {
        // Read inside the transaction, after its first read: a commit here or elsewhere changes it.
        unsigned int dataVersion = 0;
        sqlite3_file_control(db(), "main", SQLITE_FCNTL_DATA_VERSION, &dataVersion);
        if (dataVersion != weights.dataVersion || qsizetype(weights.matches.size()) >= maximumWeighedTerms) {
            weights = Weights();
            weights.dataVersion = dataVersion;
        }
        const bool ordered = SqliteCloudQueryCompiler::hasIndexedOrder(query, restriction);
        // The largest row ID bounds the records of the type at no cost.
        qint64 largestId = 0;
        qint64 bound = 20000;
        if (ordered) {
            if (!weights.largestId) {
                SqliteStatement largest(*connection,
                                        QStringLiteral("SELECT COALESCE(max(id), 0) FROM records"));
                largest.step();
                weights.largestId = largest.columnInt(0);
            }
            largestId = *weights.largestId;
            // A term with more matches than this is walked past even if every record were of the type.
            bound = std::min(bound, qint64(std::sqrt(double(limit) * double(largestId))) + 1);
        }
        qint32 best = -1;
        qint64 fewest = bound;
        for (qint32 index = 0; index < terms.size() && fewest > 0; ++index) {
            const SqliteCloudQueryCompiler::Statement& estimate = terms[index].estimate;
            Weights::Matches& known = weights.matches[{estimate.sql, estimate.bindings}];
            if (known.count < fewest && !known.exact) {
                // Weighed by its key and value alone, which the value index answers without reading the
                // rows: a term of as many rows as the fewest so far is passed over after reading only that
                // many.
                SqliteStatement reaches(
                    *connection,
                    QStringLiteral("SELECT 1 FROM fields f WHERE %1 LIMIT 1 OFFSET ?").arg(estimate.sql));
                reaches.bind(reaches.bindAll(estimate.bindings), fewest - 1);
                if (reaches.step()) {
                    known = {fewest, false};
                } else {
                    SqliteStatement count(
                        *connection,
                        QStringLiteral("SELECT count(*) FROM fields f WHERE %1").arg(estimate.sql));
                    count.bindAll(estimate.bindings);
                    count.step();
                    known = {count.columnInt(0), true};
                }
            }
            if (known.count < fewest) {
                fewest = known.count;
                best = index;
            }
        }
        if (best >= 0 && ordered) {
            // Counted only up to the number of records that would tip the choice.
            const qint64 tipping = fewest * fewest / limit + 1;
            if (largestId < tipping) {
                return -1;
            }
            SqliteStatement count(*connection,
                                  QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM records WHERE type = ? AND "
                                                 "zone = ? LIMIT ?)"));
            count.bindAll({query.recordType, CloudRecordID::defaultZoneName(), tipping});
            count.step();
            if (count.columnInt(0) < tipping) {
                return -1;
            }
        }
        return best;
    }

    // The record of a row of a page statement's columns, in the default zone.
    StoredRecord pageRow(const SqliteStatement& select)
    {
        StoredRecord one;
        one.id = select.columnInt(SqliteCloudQueryCompiler::id);
        one.zone = CloudRecordID::defaultZoneName();
        one.name = select.columnText(SqliteCloudQueryCompiler::name);
        one.type = sharedTexts.text(select.columnUtf8(SqliteCloudQueryCompiler::type));
        one.created = select.columnInt(SqliteCloudQueryCompiler::created);
        one.modified = select.columnInt(SqliteCloudQueryCompiler::modified);
        one.changeTag = select.columnText(SqliteCloudQueryCompiler::changeTag);
        one.creator = sharedTexts.text(select.columnUtf8(SqliteCloudQueryCompiler::creator));
        one.modifier = sharedTexts.text(select.columnUtf8(SqliteCloudQueryCompiler::modifier));
        return one;
    }

    CloudQueryPage runPage(const CloudQuery& query,
                           const std::optional<CloudQueryCursorCodec::Position>& after,
                           const std::optional<QStringList>& desiredKeys, int resultsLimit,
                           const CloudAssetDelivery& delivery)
    {
        SqliteCloudQueryCompiler::validate(query);
        checkDesiredKeys(desiredKeys);
        if (resultsLimit < 0) {
            throw invalid(QStringLiteral("A results limit cannot be negative"));
        }
        const int limit = resultsLimit == 0 ? maximumResults : std::min(resultsLimit, int(maximumResults));
        CloudQueryPage page;
        QList<StoredRecord> stored;
        {
            const std::lock_guard lock(mutex);
            Transaction transaction(*connection, false);
            const TransactionRules rules(*this);
            // The first page weighs the terms; the later ones keep its choice.
            const QList<SqliteCloudQueryCompiler::Term> terms = SqliteCloudQueryCompiler::drivingTerms(query);
            const std::optional<SqliteCloudQueryCompiler::ReadRestriction> reader =
                restriction(query.recordType);
            const qint32 driver = after && after->drivingTerm < terms.size()
                                      ? std::max(after->drivingTerm, -1)
                                      : drivingTerm(query, terms, limit + 1, reader);
            const QList<SqliteCloudQueryCompiler::Statement> parts = SqliteCloudQueryCompiler::page(
                query, after, limit + 1,
                driver >= 0 ? std::optional<SqliteCloudQueryCompiler::Term>(terms[driver]) : std::nullopt,
                reader);
            stored.reserve(limit);
            // The sort values of the row before, for the cursor once a row past the limit comes.
            QList<SqliteValue> lastSortValues;
            for (const SqliteCloudQueryCompiler::Statement& part : parts) {
                if (page.cursor) {
                    break;
                }
                SqliteStatement select(*connection, part.sql);
                select.bindAll(part.bindings);
                while (select.step()) {
                    if (stored.size() == limit) {
                        CloudQueryCursorCodec::Position last;
                        last.sortValues = lastSortValues;
                        last.recordName = stored.constLast().name;
                        last.drivingTerm = driver;
                        page.cursor = cursors->encode(query, last);
                        break;
                    }
                    stored << pageRow(select);
                    lastSortValues.clear();
                    for (qsizetype i = 0; i < query.sortDescriptors.size(); ++i) {
                        lastSortValues << select.column(int(SqliteCloudQueryCompiler::firstSortValue + i));
                    }
                }
            }
            page.matchResults = load(stored, desiredKeys);
            transaction.commit();
        }
        for (CloudRecordResult& result : page.matchResults) {
            materialize(result, delivery);
        }
        return page;
    }
};

SqliteCloudDatabase::SqliteCloudDatabase(const QString& folder) : d(std::make_unique<Impl>())
{
    d->folder = folder;
    errno = 0;
    if (!QDir().mkpath(folder)) {
        const int cause = errno;
        CloudError error(CloudError::Code::badDatabase,
                         QStringLiteral("Cannot create the database folder %1").arg(folder) +
                             (cause != 0 ? QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(cause))
                                         : QString()));
        if (cause != 0) {
            error.setUnderlyingError(QString::fromLocal8Bit(std::strerror(cause)));
        }
        throw error;
    }
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    d->connection = std::make_unique<SqliteConnection>(databasePath());
    d->assets = std::make_unique<CloudAssetStore>(QDir(folder).filePath(QStringLiteral("Assets")));
    d->copying.setMaxThreadCount(copyingThreads);
    d->reading.setMaxThreadCount(pagesAtOnce - 1);
    d->open();
    d->currentUser = d->localUser;
    for (const QString& name : qEnvironmentVariable("VISTREL_CLOUD_ADMIN_IDS").split(QLatin1Char(','))) {
        if (!name.trimmed().isEmpty()) {
            d->administrators << name.trimmed();
        }
    }
}

SqliteCloudDatabase::~SqliteCloudDatabase() = default;

QString SqliteCloudDatabase::folder() const
{
    return d->folder;
}

QString SqliteCloudDatabase::databasePath() const
{
    return QDir(d->folder).filePath(QStringLiteral("Database.sqlite"));
}

CloudRecordID SqliteCloudDatabase::localUserRecordID() const
{
    return CloudRecordID{d->localUser};
}

CloudRecordID SqliteCloudDatabase::currentUserRecordID() const
{
    const std::lock_guard lock(d->mutex);
    return CloudRecordID{d->currentUser};
}

void SqliteCloudDatabase::setCurrentUserRecordName(const QString& recordName)
{
    const std::lock_guard lock(d->mutex);
    d->currentUser = recordName;
}

QStringList SqliteCloudDatabase::administratorRecordNames() const
{
    const std::lock_guard lock(d->mutex);
    return d->administrators;
}

void SqliteCloudDatabase::setAdministratorRecordNames(const QStringList& recordNames)
{
    const std::lock_guard lock(d->mutex);
    d->administrators = recordNames;
}

QStringList SqliteCloudDatabase::administratorCreatedRecordTypes() const
{
    const std::lock_guard lock(d->mutex);
    return d->administratorCreatedTypes;
}

void SqliteCloudDatabase::setAdministratorCreatedRecordTypes(const QStringList& recordTypes)
{
    const std::lock_guard lock(d->mutex);
    d->administratorCreatedTypes = recordTypes;
}

void SqliteCloudDatabase::declareFieldReadRule(const CloudFieldReadRule& rule)
{
    SqliteCloudQueryCompiler::checkName(rule.recordType, QStringLiteral("record type"));
    SqliteCloudQueryCompiler::checkName(rule.gateKey, QStringLiteral("field"));
    for (const QString& key : rule.openKeys) {
        SqliteCloudQueryCompiler::checkName(key, QStringLiteral("field"));
    }
    const std::lock_guard lock(d->mutex);
    SqliteStatement insert(*d->connection,
                           QStringLiteral("INSERT OR REPLACE INTO field_read_rules (type, gate, open) VALUES (?, ?, ?)"));
    insert.bindAll({rule.recordType, rule.gateKey, rule.openKeys.join(QLatin1Char(','))});
    insert.run();
}

QList<CloudFieldReadRule> SqliteCloudDatabase::fieldReadRules() const
{
    const std::lock_guard lock(d->mutex);
    QList<CloudFieldReadRule> rules = d->readRules().values();
    std::sort(rules.begin(), rules.end(),
              [](const CloudFieldReadRule& a, const CloudFieldReadRule& b) { return a.recordType < b.recordType; });
    return rules;
}

CloudRecord SqliteCloudDatabase::fetch(const CloudRecordID& recordID)
{
    return fetchOne(recordID);
}

QList<CloudRecordResult> SqliteCloudDatabase::fetch(const QList<CloudRecordID>& recordIDs,
                                                    const std::optional<QStringList>& desiredKeys,
                                                    const CloudAssetDelivery& assets)
{
    checkDesiredKeys(desiredKeys);
    QList<CloudRecordResult> results;
    {
        const std::lock_guard lock(d->mutex);
        Transaction transaction(*d->connection, false);
        const Impl::TransactionRules rules(*d);
        QList<StoredRecord> found;
        QList<qsizetype> foundAt;
        for (const CloudRecordID& recordID : recordIDs) {
            const std::optional<StoredRecord> stored = d->find(recordID);
            if (stored) {
                foundAt << results.size();
                found << *stored;
                results << CloudRecordResult{recordID, CloudError(CloudError::Code::internalError)};
            } else {
                results << CloudRecordResult{
                    recordID, CloudError(CloudError::Code::unknownItem,
                                         QStringLiteral("No record %1").arg(recordID.recordName))};
            }
        }
        const QList<CloudRecordResult> loaded = d->load(found, desiredKeys);
        for (qsizetype i = 0; i < loaded.size(); ++i) {
            results[foundAt[i]] = loaded[i];
        }
        transaction.commit();
    }
    for (CloudRecordResult& result : results) {
        d->materialize(result, assets);
    }
    return results;
}

QList<CloudRecordResult> SqliteCloudDatabase::fetchMatching(const CloudQuery& query,
                                                            const QStringList& recordNames,
                                                            const std::optional<QStringList>& desiredKeys,
                                                            const CloudAssetDelivery& assets)
{
    SqliteCloudQueryCompiler::validate(query);
    checkDesiredKeys(desiredKeys);
    QStringList names = recordNames;
    names.removeDuplicates();
    QList<CloudRecordResult> results;
    {
        const std::lock_guard lock(d->mutex);
        Transaction transaction(*d->connection, false);
        const Impl::TransactionRules rules(*d);
        const std::optional<SqliteCloudQueryCompiler::ReadRestriction> reader =
            d->restriction(query.recordType);
        QList<StoredRecord> found;
        for (qsizetype from = 0; from < names.size(); from += maximumResults) {
            const SqliteCloudQueryCompiler::Statement named =
                SqliteCloudQueryCompiler::named(query, names.mid(from, maximumResults), reader);
            SqliteStatement select(*d->connection, named.sql);
            select.bindAll(named.bindings);
            while (select.step()) {
                found << d->pageRow(select);
            }
        }
        results = d->load(found, desiredKeys);
        transaction.commit();
    }
    for (CloudRecordResult& result : results) {
        d->materialize(result, assets);
    }
    return results;
}

CloudQueryPage SqliteCloudDatabase::query(const CloudQuery& query,
                                          const std::optional<QStringList>& desiredKeys, int resultsLimit,
                                          const CloudAssetDelivery& assets)
{
    return d->runPage(query, std::nullopt, desiredKeys, resultsLimit, assets);
}

CloudQueryPage SqliteCloudDatabase::query(const CloudQueryCursor& cursor,
                                          const std::optional<QStringList>& desiredKeys, int resultsLimit,
                                          const CloudAssetDelivery& assets)
{
    const auto [query, position] = d->cursors->decode(cursor);
    return d->runPage(query, position, desiredKeys, resultsLimit, assets);
}

CloudQueryPages SqliteCloudDatabase::queryPages(const CloudQueryCursor& cursor, int count,
                                                const std::optional<QStringList>& desiredKeys, int resultsLimit,
                                                const CloudAssetDelivery& assets)
{
    std::optional<std::pair<CloudQuery, CloudQueryCursorCodec::Position>> decoded;
    try {
        decoded = d->cursors->decode(cursor);
    } catch (const CloudError&) {
    }
    // Only pages of every record of a type in name order start where the name index tells ahead.
    if (!decoded || count < 2 || resultsLimit < 0 || !decoded->first.sortDescriptors.isEmpty() ||
        decoded->first.predicate.kind() != CloudPredicate::Kind::truePredicate) {
        return CloudDatabase::queryPages(cursor, count, desiredKeys, resultsLimit, assets);
    }
    // Named apart: clang before 16 cannot capture a structured binding in a lambda.
    const CloudQuery& query = decoded->first;
    const CloudQueryCursorCodec::Position& position = decoded->second;
    const int limit = resultsLimit == 0 ? maximumResults : std::min(resultsLimit, int(maximumResults));
    // Where each page starts: after the last record of the page before.
    QList<CloudQueryCursorCodec::Position> starts{position};
    {
        const std::lock_guard lock(d->mutex);
        SqliteStatement select(*d->connection,
                               QStringLiteral("SELECT name FROM records WHERE type = ? AND zone = ? AND name > ? "
                                              "ORDER BY name LIMIT 1 OFFSET ?"));
        while (starts.size() < std::min(count, pagesAtOnce)) {
            select.bindAll({query.recordType, CloudRecordID::defaultZoneName(), position.recordName,
                            qint64(starts.size()) * limit - 1});
            if (!select.step()) {
                break;
            }
            CloudQueryCursorCodec::Position start = position;
            start.recordName = select.columnText(0);
            starts.append(start);
            select.reset();
        }
    }
    QList<SqliteCloudDatabase*> connections{this};
    {
        const std::lock_guard lock(d->readersMutex);
        try {
            while (qsizetype(d->readers.size()) < starts.size() - 1) {
                d->readers.push_back(std::make_unique<SqliteCloudDatabase>(d->folder));
            }
        } catch (const CloudError&) {
            // A file this connection reads but another cannot open is still read, a page at a time.
            starts.resize(qsizetype(d->readers.size()) + 1);
        }
        for (qsizetype k = 1; k < starts.size(); ++k) {
            SqliteCloudDatabase& reader = *d->readers[k - 1];
            // The acting user and administrators of this connection, for the read rules.
            reader.setCurrentUserRecordName(currentUserRecordID().recordName);
            reader.setAdministratorRecordNames(administratorRecordNames());
            connections.append(&reader);
        }
    }
    QList<std::optional<CloudQueryPage>> pages(starts.size());
    QList<std::exception_ptr> failures(starts.size());
    const auto readPage = [&](qsizetype k) {
        try {
            pages[k] = connections[k]->d->runPage(query, starts[k], desiredKeys, resultsLimit, assets);
        } catch (...) {
            failures[k] = std::current_exception();
        }
    };
    QList<qsizetype> alongside;
    for (qsizetype k = 1; k < starts.size(); ++k) {
        alongside.append(k);
    }
    QFuture<void> others = QtConcurrent::map(&d->reading, alongside, [&readPage](qsizetype& k) { readPage(k); });
    readPage(0);
    others.waitForFinished();
    CloudQueryPages read;
    for (qsizetype k = 0; k < starts.size(); ++k) {
        if (failures[k]) {
            read.failure = failures[k];
            break;
        }
        read.pages.append(std::move(*pages[k]));
        const CloudQueryPage& page = read.pages.constLast();
        // A page that does not end where the next one started (records came or went meanwhile) is the last
        // here: its cursor goes on from where it ended.
        if (k + 1 == starts.size() || !page.cursor || page.matchResults.isEmpty() ||
            page.matchResults.constLast().recordID.recordName != starts[k + 1].recordName) {
            break;
        }
    }
    return read;
}

void SqliteCloudDatabase::deliverAssets(QList<CloudRecordResult>& results, const CloudAssetDelivery& assets)
{
    const CloudAssetDelivery now{assets.kind, assets.folder, false, assets.onCopied};
    // Only records with assets are handed out: a page without any costs no other thread's time.
    QList<CloudRecordResult*> holding;
    for (CloudRecordResult& result : results) {
        const auto* record = std::get_if<CloudRecord>(&result.result);
        if (record && !record->keysWhere(holdsAssets).isEmpty()) {
            holding.append(&result);
        }
    }
    // Each record's copies are its own, so several are made at once: most of a copy is the kernel's.
    QtConcurrent::blockingMap(&d->copying, holding,
                              [this, &now](CloudRecordResult* result) { d->materialize(*result, now); });
}

CloudRecord SqliteCloudDatabase::save(const CloudRecord& record)
{
    return saveOne(record);
}

CloudRecordID SqliteCloudDatabase::deleteRecord(const CloudRecordID& recordID)
{
    return deleteOne(recordID);
}

QStringList SqliteCloudDatabase::recordTypes()
{
    const std::lock_guard lock(d->mutex);
    SqliteStatement select(*d->connection, QStringLiteral("SELECT DISTINCT type FROM records ORDER BY type"));
    QStringList types;
    while (select.step()) {
        types << select.columnText(0);
    }
    return types;
}

QStringList SqliteCloudDatabase::recordNames(const QString& recordType)
{
    QStringList names;
    visitRecordNames(recordType, [&names](QUtf8StringView name) { names << name.toString(); });
    return names;
}

void SqliteCloudDatabase::visitRecordNames(const QString& recordType,
                                           const std::function<void(QUtf8StringView)>& visit)
{
    SqliteCloudQueryCompiler::checkName(recordType, QStringLiteral("record type"));
    const std::lock_guard lock(d->mutex);
    SqliteStatement select(*d->connection,
                           QStringLiteral("SELECT name FROM records WHERE type = ? AND zone = ?"));
    select.bind(1, recordType).bind(2, CloudRecordID::defaultZoneName());
    while (select.step()) {
        const QByteArrayView name = select.columnUtf8(0);
        visit(QUtf8StringView(name.data(), name.size()));
    }
}

void SqliteCloudDatabase::beginBulkWrites()
{
    const std::lock_guard lock(d->mutex);
    if (d->bulkWriters == 0) {
        // Opened first: a run that cannot start leaves the database as it was.
        d->logCopier = std::make_unique<SqliteLogCopier>(databasePath(), bulkCopyIntervalMilliseconds);
        d->connection->setAutomaticCheckpoint(bulkCheckpointPages);
    }
    ++d->bulkWriters;
}

void SqliteCloudDatabase::endBulkWrites()
{
    const std::lock_guard lock(d->mutex);
    if (d->bulkWriters > 0 && --d->bulkWriters == 0) {
        d->logCopier.reset();
        d->connection->setAutomaticCheckpoint(checkpointPages);
        // The run copies back what it wrote, so that the next small save does not pay for it.
        d->connection->checkpoint();
    }
}

QStringList SqliteCloudDatabase::inStorageOrder(const QString& recordType, const QStringList& names)
{
    SqliteCloudQueryCompiler::checkName(recordType, QStringLiteral("record type"));
    // By row ID: the records' rows lie in that order, and so do their fields, which are keyed by it.
    QList<std::pair<qint64, qsizetype>> stored;
    {
        // Where each name stands in `names`, the first time; gone before the ordered list is made.
        QHash<QString, qsizetype> places;
        places.reserve(names.size());
        for (qsizetype i = 0; i < names.size(); ++i) {
            if (!places.contains(names[i])) {
                places.insert(names[i], i);
            }
        }
        const std::lock_guard lock(d->mutex);
        SqliteStatement select(*d->connection,
                               QStringLiteral("SELECT id, name FROM records WHERE type = ? AND zone = ?"));
        select.bind(1, recordType).bind(2, CloudRecordID::defaultZoneName());
        while (select.step()) {
            const QByteArrayView name = select.columnUtf8(1);
            const auto place = places.constFind(QString::fromUtf8(name));
            if (place != places.cend()) {
                stored.append({select.columnInt(0), *place});
            }
        }
    }
    std::sort(stored.begin(), stored.end());
    QList<bool> placed(names.size(), false);
    QStringList ordered;
    ordered.reserve(names.size());
    for (const auto& [id, place] : std::as_const(stored)) {
        ordered.append(names[place]);
        placed[place] = true;
    }
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (!placed[i]) {
            ordered.append(names[i]);
        }
    }
    return ordered;
}

CloudModifyResult SqliteCloudDatabase::modify(const QList<CloudRecord>& saves,
                                              const QList<CloudRecordID>& deletes, CloudSavePolicy policy,
                                              bool atomically, const CloudModifyCallbacks& callbacks,
                                              CloudSaveResults results)
{
    // What fails before the transaction: names, values and asset files. Asset files go into the store
    // first; a rolled-back save leaves only an unreferenced copy behind.
    QList<std::optional<CloudError>> saveErrors(saves.size());
    QList<SentAssets> sentAssets(saves.size());
    for (qsizetype i = 0; i < saves.size(); ++i) {
        const CloudRecord& record = saves[i];
        try {
            checkRecordID(record.recordID());
            SqliteCloudQueryCompiler::checkName(record.recordType(), QStringLiteral("record type"));
            QStringList keys = record.allKeys();
            keys << record.changedKeys().values();
            for (const QString& key : std::as_const(keys)) {
                SqliteCloudQueryCompiler::checkName(key, QStringLiteral("field"));
                if (SqliteCloudQueryCompiler::isSystemDateKey(key)) {
                    throw invalid(QStringLiteral("\"%1\" is a system field").arg(key));
                }
            }
            // A field outside the changed keys is written only where the record turns out to be new.
            const QSet<QString> changed = record.changedKeys();
            SentAssets& sent = sentAssets[i];
            for (const QString& key : record.allKeys()) {
                const bool written = policy == CloudSavePolicy::allKeys || changed.contains(key);
                mapAssets(*record.value(key), [&](const CloudAsset& asset) {
                    if (written && !sent.imported.contains(asset.fileURL)) {
                        sent.digests.insert(asset.fileURL, d->assets->importAsset(asset));
                        sent.imported.insert(asset.fileURL);
                    } else if (!sent.digests.contains(asset.fileURL)) {
                        sent.digests.insert(asset.fileURL, d->assets->digestOf(asset));
                    }
                    return asset;
                });
            }
        } catch (const CloudError& error) {
            saveErrors[i] = error;
        }
    }
    QList<std::optional<CloudError>> deleteErrors(deletes.size());
    for (qsizetype i = 0; i < deletes.size(); ++i) {
        try {
            checkRecordID(deletes[i]);
        } catch (const CloudError& error) {
            deleteErrors[i] = error;
        }
    }

    CloudModifyResult result;
    std::optional<CloudError> stoppedBy;
    // A caller that takes back only what it sent gets it without the records being read again.
    const bool readBack = results == CloudSaveResults::storedRecords;
    {
        const std::lock_guard lock(d->mutex);
        Transaction transaction(*d->connection, true);
        // The records are first written without savepoints, which copy every page a record changes: one that
        // fails before it changes anything leaves nothing behind. One that fails while writing sends the batch
        // again, each record in its own savepoint, so that a failed one leaves nothing of itself behind.
        bool inSavepoints = false;
        const auto attempt = [&](std::optional<CloudError>& error, const auto& work) {
            if (stoppedBy) {
                return;
            }
            if (!error && inSavepoints) {
                const auto run = [&](const QString& sql) { SqliteStatement(*d->connection, sql).run(); };
                run(QStringLiteral("SAVEPOINT one"));
                try {
                    work();
                    run(QStringLiteral("RELEASE one"));
                } catch (const CloudError& failure) {
                    run(QStringLiteral("ROLLBACK TO one"));
                    run(QStringLiteral("RELEASE one"));
                    error = failure;
                }
            } else if (!error) {
                d->changing = false;
                try {
                    work();
                } catch (const CloudError& failure) {
                    if (d->changing) {
                        throw FailedWhileWriting{};
                    }
                    error = failure;
                }
            }
            if (error && atomically) {
                stoppedBy = error;
            }
        };
        // The saved records are read back together after the last save, unless one record is saved twice
        // (each result is the record as its own save left it).
        QSet<CloudRecordID> savedIDs;
        for (const CloudRecord& record : saves) {
            savedIDs.insert(record.recordID());
        }
        const bool readBackTogether = readBack && savedIDs.size() == saves.size();
        const QList<std::optional<CloudError>> checkedSaveErrors = saveErrors;
        const QList<std::optional<CloudError>> checkedDeleteErrors = deleteErrors;
        for (;;) {
            const Impl::TransactionRules rules(*d);
            try {
                QList<std::optional<StoredRecord>> written(saves.size());
                for (qsizetype i = 0; i < saves.size(); ++i) {
                    CloudRecordResult saved{saves[i].recordID(),
                                            CloudError(CloudError::Code::batchRequestFailed)};
                    attempt(saveErrors[i], [&] {
                        written[i] = d->write(saves[i], policy, sentAssets[i]);
                        if (!readBack) {
                            saved.result = changedKeysResult(saves[i], makeRecord(*written[i]));
                        } else if (!readBackTogether) {
                            saved = d->load({*written[i]}, std::nullopt).first();
                        }
                    });
                    if (saveErrors[i]) {
                        saved.result = *saveErrors[i];
                        written[i].reset();
                    }
                    result.saveResults << saved;
                }
                if (readBackTogether && !stoppedBy) {
                    d->loadInto(result.saveResults, written);
                }
                for (qsizetype i = 0; i < deletes.size(); ++i) {
                    attempt(deleteErrors[i], [&] { d->remove(deletes[i]); });
                    result.deleteResults << CloudDeleteResult{deletes[i], deleteErrors[i]};
                }
                break;
            } catch (const FailedWhileWriting&) {
                transaction.restart();
                inSavepoints = true;
                result = CloudModifyResult{};
                stoppedBy.reset();
                saveErrors = checkedSaveErrors;
                deleteErrors = checkedDeleteErrors;
            }
        }
        if (!stoppedBy) {
            transaction.commit();
        }
    }

    const CloudError batchFailed(CloudError::Code::batchRequestFailed,
                                 QStringLiteral("The batch was not saved because another record failed"));
    QHash<CloudRecordID, CloudError> partialErrors;
    for (qsizetype i = 0; i < result.saveResults.size(); ++i) {
        CloudRecordResult& saved = result.saveResults[i];
        if (stoppedBy && !saveErrors[i]) {
            saved.result = batchFailed;
        }
        if (readBack) {
            d->materialize(saved, {}, &saves[i], sentAssets[i].digests);
        }
        if (std::holds_alternative<CloudError>(saved.result)) {
            partialErrors.insert(saved.recordID, errorOf(saved.result));
        }
    }
    for (qsizetype i = 0; i < result.deleteResults.size(); ++i) {
        CloudDeleteResult& deleted = result.deleteResults[i];
        if (stoppedBy && !deleteErrors[i]) {
            deleted.error = batchFailed;
        }
        if (deleted.error) {
            partialErrors.insert(deleted.recordID, *deleted.error);
        }
    }
    if (stoppedBy) {
        result.error = *stoppedBy;
    } else if (!partialErrors.isEmpty()) {
        result.error = partialFailure(partialErrors, saves.size() + deletes.size());
    }

    report(result, callbacks);
    return result;
}
