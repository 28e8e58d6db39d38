#pragma once

#include "FetchRequest.h"
#include "ManagedObjectModel.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QVariant>
#include <QVector>
#include <optional>
#include <unordered_map>

struct sqlite3;

// The SQLite file under a context, through its own QtSql connection (WAL, 30 s busy timeout, foreign
// keys). A table per root entity, shared by its sub-entities with an "_entity" column; a to-one
// relationship is a column; a to-many relationship is a join table (with "_order"), which a to-many
// inverse reads from the other side; a metadata table keeps the model's version, hash and description.
// Opening creates the schema, or migrates added attributes and entities, in one immediate transaction.
// Errors are StoreError.
class PersistentStore {
public:
    struct Row {
        qint64 id = 0;
        const EntityDescription* entity = nullptr;
        QVector<QVariant> values; // stored forms, by attribute index
        QVector<qint64> toOne;    // by relationship index; 0 for none or a to-many
    };

    // `path` ":memory:" keeps the store in memory only.
    PersistentStore(const ManagedObjectModel& model, const QString& path);
    ~PersistentStore();
    PersistentStore(const PersistentStore&) = delete;
    PersistentStore& operator=(const PersistentStore&) = delete;

    QString path() const { return path_; }
    // Set when the file could only be opened for reading: why nothing can be written ("no space left on
    // its disk", "its folder is read-only"). Writes then throw StoreError saying so.
    std::optional<QString> readOnlyReason() const { return readOnlyReason_; }
    // The words for a failure to write, from SQLite's result code and the system's errno; none when it
    // is not one.
    static std::optional<QString> unwritableReason(int sqliteCode, int systemErrno);

    QList<Row> fetchRows(const FetchRequest& request, bool paged);
    // The stored forms of the named attributes (the caller checked them) of each matching row, in fetch
    // order.
    QList<QVariantList> fetchAttributeValues(const FetchRequest& request, const QStringList& keys);
    qint64 countRows(const FetchRequest& request);
    QList<Row> rowsWithIds(const EntityDescription& root, const QList<qint64>& ids);
    // The related row IDs of each owner, in order for an ordered relationship.
    QHash<qint64, QList<qint64>> relatedIds(const EntityDescription& entity, int relationship,
                                            const QList<qint64>& ownerIds);
    // Whether the relationship's rows live in its own join table (else in its inverse's, or a column).
    bool ownsJoinTable(const EntityDescription& entity, int relationship) const;

    void begin();
    void commit();
    void rollback();
    qint64 insertRow(const EntityDescription& entity, const QVector<QVariant>& values,
                     const QVector<qint64>& toOne);
    void updateRow(const EntityDescription& entity, qint64 id, const QList<int>& attributes,
                   const QVector<QVariant>& values);
    void setToOne(const EntityDescription& entity, int relationship, qint64 id, qint64 target);
    void replaceToMany(const EntityDescription& entity, int relationship, qint64 ownerId,
                       const QList<qint64>& targets, bool ownerIsNew);
    // Rows of one root entity's table, many at a time.
    void deleteRows(const EntityDescription& root, const QList<qint64>& ids);

    QVariantMap metadata() const { return metadata_; }
    void writeMetadata(const QVariantMap& values);

private:
    struct Table {
        QString name;
        QStringList columns; // after _id and _entity
        QString selectList;
    };
    struct Layout {
        const Table* table = nullptr;
        QVector<int> attributeColumns;
        QVector<int> toOneColumns; // -1 for to-many
        QStringList kinds;         // the entity and its sub-entities
    };

    // Opens the file read-write, else, when writing is impossible, read-only.
    void open();
    enum class Access { readWrite, readOnly, immutable };
    void connect(Access access);
    void disconnect();
    sqlite3* handle() const;
    int systemErrno() const;
    void refuseWriteIfReadOnly() const;
    void switchToWriteAheadLog();
    // Reads every page of the file (SQLite's quick check), so that a damaged one is found at open, before
    // anything is written to the file, and not by a later read. Throws StoreError (corrupt).
    void checkPages();
    // Reads the stored model and creates or migrates the schema; inside open()'s transaction.
    void prepareSchema();
    void createSchema();
    void migrate(const QJsonObject& stored);
    void writeModelMetadata();
    void buildLayouts();
    QStringList tableDefinitions(const EntityDescription& root) const;
    QString joinTableName(const EntityDescription& entity, int relationship) const;
    QString where(const FetchRequest& request, const Layout& layout, QVariantList& bindings) const;
    // SELECT of `selectList` for the request's rows, sorted, then by row; `paged` adds its limit and offset.
    QString selectSql(const FetchRequest& request, const QString& selectList, bool paged,
                      QVariantList& bindings) const;
    QSqlQuery& prepared(const QString& sql);
    void run(QSqlQuery& query, const QVariantList& bindings);
    void exec(const QString& sql);
    Row readRow(const QSqlQuery& query) const;
    const Layout& layout(const EntityDescription& entity) const;
    [[noreturn]] void fail(const QSqlError& error, const QString& what) const;

    const ManagedObjectModel& model_;
    QString path_;
    QString connectionName_;
    QSqlDatabase database_;
    QHash<QString, Table> tables_;
    QHash<const EntityDescription*, Layout> layouts_;
    QHash<QString, const EntityDescription*> entitiesByName_;
    std::unordered_map<QString, QSqlQuery> statements_; // node-based: references stay valid
    // SQL texts of the per-row writes, made once.
    struct JoinStatements {
        QString clear;
        QString insert;
    };
    QHash<const EntityDescription*, QSqlQuery*> insertStatements_;
    QHash<std::pair<const EntityDescription*, int>, JoinStatements> joinStatements_;
    QVariantMap metadata_;
    std::optional<QString> readOnlyReason_;
};
