#include "PersistentStore.h"

#include "StoreError.h"
#include "StoreValues.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>
#include <QUrl>
#include <QUuid>
#include <cerrno>
#include <cstring>
#include <sqlite3.h>

namespace {

constexpr int maximumBoundIds = 500;

constexpr int busyTimeoutMilliseconds = 30000;

// Case folding as QString does it, so that CONTAINS[c] in SQL and in memory agree beyond ASCII.
void foldFunction(sqlite3_context* context, int, sqlite3_value** arguments)
{
    const unsigned char* text = sqlite3_value_text(arguments[0]);
    if (!text) {
        sqlite3_result_null(context);
        return;
    }
    const QByteArray folded =
        QString::fromUtf8(reinterpret_cast<const char*>(text), sqlite3_value_bytes(arguments[0]))
            .toCaseFolded()
            .toUtf8();
    sqlite3_result_text(context, folded.constData(), int(folded.size()), SQLITE_TRANSIENT);
}

QString columnType(AttributeType type)
{
    switch (type) {
    case AttributeType::string:
        return QStringLiteral("TEXT");
    case AttributeType::int64:
    case AttributeType::date:
        return type == AttributeType::int64 ? QStringLiteral("INTEGER NOT NULL DEFAULT 0")
                                            : QStringLiteral("INTEGER");
    case AttributeType::real:
        return QStringLiteral("REAL NOT NULL DEFAULT 0");
    case AttributeType::binary:
        return QStringLiteral("BLOB");
    }
    return {};
}

QString idList(const QList<qint64>& ids, qsizetype from, qsizetype count)
{
    QStringList parts;
    for (qsizetype i = from; i < from + count; ++i) {
        parts.append(QString::number(ids[i]));
    }
    return parts.join(QLatin1Char(','));
}

} // namespace

PersistentStore::PersistentStore(const ManagedObjectModel& model, const QString& path)
    : model_(model), path_(path), connectionName_(QStringLiteral("store-") + QUuid::createUuid().toString())
{
    for (const EntityDescription* entity : model_.entities()) {
        entitiesByName_.insert(entity->name, entity);
    }
    buildLayouts();
    try {
        open();
    } catch (...) {
        disconnect();
        throw;
    }
}

PersistentStore::~PersistentStore()
{
    disconnect();
}

void PersistentStore::buildLayouts()
{
    for (const EntityDescription* entity : model_.entities()) {
        if (entity->root != entity) {
            continue;
        }
        Table table;
        table.name = entity->name;
        QList<const EntityDescription*> tree{entity};
        tree.append(entity->subEntities);
        for (const EntityDescription* member : tree) {
            for (const AttributeDescription& attribute : member->allAttributes) {
                if (!table.columns.contains(attribute.name)) {
                    table.columns.append(attribute.name);
                }
            }
            for (const RelationshipDescription& relationship : member->allRelationships) {
                if (!relationship.toMany && !table.columns.contains(relationship.name)) {
                    table.columns.append(relationship.name);
                }
            }
        }
        QStringList select{QStringLiteral("t._id"), QStringLiteral("t._entity")};
        for (const QString& column : table.columns) {
            select.append(QStringLiteral("t.") + quotedName(column));
        }
        table.selectList = select.join(QLatin1Char(','));
        tables_.insert(table.name, table);
    }
    for (const EntityDescription* entity : model_.entities()) {
        Layout layout;
        layout.table = &tables_[entity->root->name];
        for (const AttributeDescription& attribute : entity->allAttributes) {
            layout.attributeColumns.append(int(layout.table->columns.indexOf(attribute.name)));
        }
        for (const RelationshipDescription& relationship : entity->allRelationships) {
            layout.toOneColumns.append(
                relationship.toMany ? -1 : int(layout.table->columns.indexOf(relationship.name)));
        }
        layout.kinds.append(entity->name);
        for (const EntityDescription* sub : entity->subEntities) {
            layout.kinds.append(sub->name);
        }
        layouts_.insert(entity, layout);
    }
}

const PersistentStore::Layout& PersistentStore::layout(const EntityDescription& entity) const
{
    return *layouts_.find(&entity);
}

void PersistentStore::fail(const QSqlError& error, const QString& what) const
{
    const QString native = error.nativeErrorCode();
    const int primary = native.toInt() & 0xff; // extended codes carry the primary one in their low byte
    const bool damaged = !native.isEmpty() && (primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT);
    StoreError failure(damaged ? StoreError::Code::corrupt : StoreError::Code::io,
                       damaged ? QStringLiteral("The store file is not a valid database.")
                               : QStringLiteral("The store could not %1.").arg(what),
                       error.text());
    if ((native.toInt() & 0xff) == SQLITE_CANTOPEN) {
        // SQLite's own words for this ("unable to open database file") name neither the file nor why.
        const QString folder = QFileInfo(path_).absolutePath();
        failure =
            StoreError(StoreError::Code::io,
                       QFileInfo(folder).isDir()
                           ? QStringLiteral("The store file %1 cannot be opened.").arg(path_)
                           : QStringLiteral("The folder %1 does not exist or cannot be opened.").arg(folder),
                       error.text());
    }
    failure.setUserInfo(QStringLiteral("path"), path_);
    failure.setUserInfo(QStringLiteral("sqliteCode"), native);
    throw failure;
}

void PersistentStore::exec(const QString& sql)
{
    QSqlQuery query(database_);
    if (!query.exec(sql)) {
        fail(query.lastError(), QStringLiteral("run ") + sql.section(QLatin1Char(' '), 0, 1));
    }
}

QSqlQuery& PersistentStore::prepared(const QString& sql)
{
    auto found = statements_.find(sql);
    if (found == statements_.end()) {
        QSqlQuery query(database_);
        query.setForwardOnly(true);
        if (!query.prepare(sql)) {
            fail(query.lastError(), QStringLiteral("prepare a statement"));
        }
        found = statements_.emplace(sql, query).first;
    }
    return found->second;
}

void PersistentStore::run(QSqlQuery& query, const QVariantList& bindings)
{
    for (int i = 0; i < bindings.size(); ++i) {
        query.bindValue(i, bindings[i]);
    }
    if (!query.exec()) {
        fail(query.lastError(), QStringLiteral("read or write"));
    }
}

void PersistentStore::open()
{
    // A file that is not SQLite is refused before SQLite touches it or its companion files.
    QFile file(path_);
    if (path_ != QLatin1String(":memory:") && file.open(QIODevice::ReadOnly) && file.size() > 0 &&
        !file.read(16).startsWith(QByteArrayLiteral("SQLite format 3"))) {
        StoreError error(StoreError::Code::corrupt, QStringLiteral("The store file is not a valid database."),
                         QStringLiteral("file is not a database"));
        error.setUserInfo(QStringLiteral("path"), path_);
        throw error;
    }
    const bool stored = file.size() > 0;
    file.close();
    try {
        connect(Access::readWrite);
        return;
    } catch (const StoreError& error) {
        // A store that exists is still read where nothing can be written beside it (a full disk, a
        // read-only folder); its writes then fail saying why.
        const std::optional<QString> reason =
            stored ? unwritableReason(error.userInfo().value(QStringLiteral("sqliteCode")).toInt(),
                                      systemErrno())
                   : std::nullopt;
        disconnect();
        if (!reason) {
            throw;
        }
        readOnlyReason_ = reason;
    }
    try {
        connect(Access::readOnly);
    } catch (const StoreError&) {
        // Without a shared-memory file that can be made, only the file as it stands can be read.
        disconnect();
        connect(Access::immutable);
    }
}

void PersistentStore::connect(Access access)
{
    database_ = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connectionName_);
    QString options = QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyTimeoutMilliseconds);
    if (access == Access::readWrite) {
        database_.setDatabaseName(path_);
    } else {
        options += QStringLiteral(";QSQLITE_OPEN_READONLY");
    }
    if (access == Access::readOnly) {
        database_.setDatabaseName(path_);
    } else if (access == Access::immutable) {
        options += QStringLiteral(";QSQLITE_OPEN_URI");
        database_.setDatabaseName(QUrl::fromLocalFile(path_).toString(QUrl::FullyEncoded) +
                                  QStringLiteral("?immutable=1"));
    }
    database_.setConnectOptions(options);
    if (!database_.open()) {
        fail(database_.lastError(), QStringLiteral("be opened"));
    }
    if (sqlite3* sqlite = handle()) {
        sqlite3_create_function(sqlite, "store_fold", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                &foldFunction, nullptr, nullptr);
    }
    exec(QStringLiteral("PRAGMA foreign_keys = ON"));
    checkPages();
    if (access == Access::readWrite && path_ != QLatin1String(":memory:")) {
        switchToWriteAheadLog();
    }
    // Reading what is there and creating or migrating the schema is one write transaction, so that
    // another process opening the same new file at once waits and then finds the schema made.
    exec(access == Access::readWrite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    try {
        prepareSchema();
        exec(QStringLiteral("COMMIT"));
    } catch (...) {
        rollback();
        throw;
    }
}

void PersistentStore::checkPages()
{
    if (path_ == QLatin1String(":memory:")) {
        return;
    }
    QSqlQuery query(database_);
    query.setForwardOnly(true);
    if (!query.exec(QStringLiteral("PRAGMA quick_check(10)"))) {
        fail(query.lastError(), QStringLiteral("check its pages"));
    }
    QStringList problems;
    while (query.next()) {
        const QString line = query.value(0).toString();
        if (line != QLatin1String("ok")) {
            problems.append(line);
        }
    }
    if (query.lastError().isValid()) {
        fail(query.lastError(), QStringLiteral("check its pages"));
    }
    if (!problems.isEmpty()) {
        StoreError error(StoreError::Code::corrupt, QStringLiteral("The store file is not a valid database."),
                         QStringLiteral("damaged pages: ") + problems.join(QStringLiteral("; ")));
        error.setUserInfo(QStringLiteral("path"), path_);
        throw error;
    }
}

void PersistentStore::disconnect()
{
    statements_.clear();
    insertStatements_.clear();
    database_.close();
    database_ = QSqlDatabase();
    QSqlDatabase::removeDatabase(connectionName_);
}

sqlite3* PersistentStore::handle() const
{
    const QVariant handle = database_.driver() ? database_.driver()->handle() : QVariant();
    return handle.isValid() ? *static_cast<sqlite3* const*>(handle.constData()) : nullptr;
}

int PersistentStore::systemErrno() const
{
    sqlite3* sqlite = handle();
    return sqlite ? sqlite3_system_errno(sqlite) : 0;
}

std::optional<QString> PersistentStore::unwritableReason(int sqliteCode, int systemErrno)
{
    const QString cause = QString::fromLocal8Bit(std::strerror(systemErrno));
    switch (systemErrno) {
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
        return QStringLiteral("no space left on its disk (%1)").arg(cause);
    case EROFS:
    case EACCES:
    case EPERM:
        return QStringLiteral("its folder is read-only (%1)").arg(cause);
    default:
        break;
    }
    switch (sqliteCode & 0xff) {
    case SQLITE_FULL:
        return QStringLiteral("no space left on its disk");
    case SQLITE_READONLY:
        return QStringLiteral("its folder is read-only");
    default:
        return std::nullopt;
    }
}

void PersistentStore::switchToWriteAheadLog()
{
    // While another process creates the file or switches it too, SQLite answers "database is locked"
    // at once instead of calling the busy handler, so the switch is tried again within the timeout.
    QDeadlineTimer deadline(busyTimeoutMilliseconds);
    for (;;) {
        QSqlQuery query(database_);
        if (query.exec(QStringLiteral("PRAGMA journal_mode = WAL"))) {
            return;
        }
        const int code = query.lastError().nativeErrorCode().toInt() & 0xff;
        if ((code != SQLITE_BUSY && code != SQLITE_LOCKED) || deadline.hasExpired()) {
            fail(query.lastError(), QStringLiteral("run PRAGMA journal_mode"));
        }
        QThread::msleep(QRandomGenerator::global()->bounded(5, 25));
    }
}

void PersistentStore::prepareSchema()
{
    QSqlQuery tables(database_);
    if (!tables.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"))) {
        fail(tables.lastError(), QStringLiteral("be read"));
    }
    QStringList names;
    while (tables.next()) {
        names.append(tables.value(0).toString());
    }
    if (names.isEmpty()) {
        refuseWriteIfReadOnly();
        createSchema();
        return;
    }
    if (!names.contains(QStringLiteral("_metadata"))) {
        throw StoreError(StoreError::Code::incompatibleModel,
                         QStringLiteral("The file is a database of another program."));
    }
    QSqlQuery read(database_);
    if (!read.exec(QStringLiteral("SELECT key, value FROM _metadata"))) {
        fail(read.lastError(), QStringLiteral("be read"));
    }
    while (read.next()) {
        metadata_.insert(read.value(0).toString(), read.value(1));
    }
    if (metadata_.value(QStringLiteral("_modelHash")).toByteArray() == model_.hash()) {
        return;
    }
    const QJsonObject stored =
        QJsonDocument::fromJson(metadata_.value(QStringLiteral("_model")).toByteArray()).object();
    if (!model_.canMigrate(stored)) {
        StoreError error(StoreError::Code::incompatibleModel,
                         QStringLiteral("The store was written by an incompatible model."));
        error.setUserInfo(QStringLiteral("storedVersion"), stored.value(QStringLiteral("version")).toInt());
        error.setUserInfo(QStringLiteral("modelVersion"), model_.version());
        throw error;
    }
    refuseWriteIfReadOnly();
    migrate(stored);
}

void PersistentStore::refuseWriteIfReadOnly() const
{
    if (readOnlyReason_) {
        StoreError error(StoreError::Code::io,
                         QStringLiteral("The store is open read-only: %1.").arg(*readOnlyReason_));
        error.setUserInfo(QStringLiteral("path"), path_);
        throw error;
    }
}

QString PersistentStore::joinTableName(const EntityDescription& entity, int relationship) const
{
    const RelationshipDescription& r = entity.allRelationships[relationship];
    return QStringLiteral("_%1_%2").arg(r.declaredBy, r.name);
}

bool PersistentStore::ownsJoinTable(const EntityDescription& entity, int relationship) const
{
    const RelationshipDescription& r = entity.allRelationships[relationship];
    if (!r.toMany) {
        return false;
    }
    const EntityDescription* destination = entity.destinations[relationship];
    const RelationshipDescription& inverse =
        destination->allRelationships[destination->indexOfRelationship(r.inverse)];
    if (!inverse.toMany) {
        return true;
    }
    if (r.ordered != inverse.ordered) {
        return r.ordered;
    }
    return r.declaredBy + QLatin1Char('.') + r.name < inverse.declaredBy + QLatin1Char('.') + inverse.name;
}

QStringList PersistentStore::tableDefinitions(const EntityDescription& root) const
{
    const Table& table = tables_[root.name];
    QStringList columns{QStringLiteral("_id INTEGER PRIMARY KEY"), QStringLiteral("_entity TEXT NOT NULL")};
    QStringList statements;
    QList<const EntityDescription*> tree{&root};
    tree.append(root.subEntities);
    for (const QString& column : table.columns) {
        for (const EntityDescription* member : tree) {
            if (const int a = member->indexOfAttribute(column); a >= 0) {
                columns.append(quotedName(column) + QLatin1Char(' ') +
                               columnType(member->allAttributes[a].type));
                break;
            }
            if (const int r = member->indexOfRelationship(column); r >= 0) {
                columns.append(QStringLiteral("%1 INTEGER REFERENCES %2(_id) ON DELETE SET NULL DEFERRABLE "
                                              "INITIALLY DEFERRED")
                                   .arg(quotedName(column), quotedName(member->destinations[r]->root->name)));
                statements.append(QStringLiteral("CREATE INDEX %1 ON %2(%3)")
                                      .arg(quotedName(QStringLiteral("_%1_%2").arg(root.name, column)),
                                           quotedName(root.name), quotedName(column)));
                break;
            }
        }
    }
    statements.prepend(
        QStringLiteral("CREATE TABLE %1 (%2)").arg(quotedName(root.name), columns.join(QLatin1Char(','))));
    for (const EntityDescription* member : tree) {
        for (int r = 0; r < member->allRelationships.size(); ++r) {
            if (member->allRelationships[r].declaredBy != member->name || !ownsJoinTable(*member, r)) {
                continue;
            }
            const QString name = joinTableName(*member, r);
            statements.append(
                QStringLiteral("CREATE TABLE %1 (owner INTEGER NOT NULL REFERENCES %2(_id) ON DELETE CASCADE "
                               "DEFERRABLE INITIALLY DEFERRED, target INTEGER NOT NULL REFERENCES %3(_id) ON "
                               "DELETE CASCADE DEFERRABLE INITIALLY DEFERRED, _order INTEGER NOT NULL)")
                    .arg(quotedName(name), quotedName(root.name),
                         quotedName(member->destinations[r]->root->name)));
            statements.append(QStringLiteral("CREATE INDEX %1 ON %2(owner, _order)")
                                  .arg(quotedName(name + QStringLiteral("_owner")), quotedName(name)));
            statements.append(QStringLiteral("CREATE INDEX %1 ON %2(target)")
                                  .arg(quotedName(name + QStringLiteral("_target")), quotedName(name)));
        }
    }
    return statements;
}

void PersistentStore::createSchema()
{
    exec(QStringLiteral("CREATE TABLE _metadata (key TEXT PRIMARY KEY, value)"));
    for (const EntityDescription* entity : model_.entities()) {
        if (entity->root == entity) {
            for (const QString& statement : tableDefinitions(*entity)) {
                exec(statement);
            }
        }
    }
    writeModelMetadata();
}

void PersistentStore::migrate(const QJsonObject& stored)
{
    const QJsonObject storedEntities = stored.value(QStringLiteral("entities")).toObject();
    for (const EntityDescription* entity : model_.entities()) {
        if (entity->root != entity) {
            continue;
        }
        bool known = false;
        QList<const EntityDescription*> tree{entity};
        tree.append(entity->subEntities);
        for (const EntityDescription* member : tree) {
            known = known || storedEntities.contains(member->name);
        }
        if (!known) {
            for (const QString& statement : tableDefinitions(*entity)) {
                exec(statement);
            }
            continue;
        }
        QSqlQuery info(database_);
        if (!info.exec(QStringLiteral("PRAGMA table_info(%1)").arg(quotedName(entity->name)))) {
            fail(info.lastError(), QStringLiteral("be read"));
        }
        QStringList existing;
        while (info.next()) {
            existing.append(info.value(1).toString());
        }
        for (const EntityDescription* member : tree) {
            for (const AttributeDescription& attribute : member->allAttributes) {
                if (!existing.contains(attribute.name)) {
                    exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                             .arg(quotedName(entity->name), quotedName(attribute.name),
                                  columnType(attribute.type)));
                    existing.append(attribute.name);
                }
            }
        }
    }
    writeModelMetadata();
}

void PersistentStore::writeModelMetadata()
{
    writeMetadata(
        {{QStringLiteral("_version"), model_.version()},
         {QStringLiteral("_modelHash"), model_.hash()},
         {QStringLiteral("_model"), QJsonDocument(model_.description()).toJson(QJsonDocument::Compact)}});
}

void PersistentStore::writeMetadata(const QVariantMap& values)
{
    QSqlQuery& query =
        prepared(QStringLiteral("INSERT OR REPLACE INTO _metadata (key, value) VALUES (?, ?)"));
    for (auto it = values.begin(); it != values.end(); ++it) {
        run(query, {it.key(), it.value()});
        metadata_.insert(it.key(), it.value());
    }
}

void PersistentStore::begin()
{
    refuseWriteIfReadOnly();
    // Takes the write lock at once, waiting for another process's write: a transaction begun as a reader
    // that writes after another process committed is refused at once, without the busy wait.
    exec(QStringLiteral("BEGIN IMMEDIATE"));
}

void PersistentStore::commit()
{
    if (!database_.commit()) {
        fail(database_.lastError(), QStringLiteral("commit a transaction"));
    }
}

void PersistentStore::rollback()
{
    database_.rollback();
}

QString PersistentStore::where(const FetchRequest& request, const Layout& layout,
                               QVariantList& bindings) const
{
    const EntityDescription* entity = entitiesByName_.value(request.entityName);
    QStringList kinds = request.includesSubentities ? layout.kinds : QStringList{entity->name};
    QStringList marks;
    for (const QString& kind : kinds) {
        bindings.append(kind);
        marks.append(QStringLiteral("?"));
    }
    QString clause =
        QStringLiteral(" WHERE t._entity IN (") + marks.join(QLatin1Char(',')) + QLatin1Char(')');
    if (request.predicate) {
        clause += QStringLiteral(" AND (") + request.predicate->sql(*entity, bindings) + QLatin1Char(')');
    }
    return clause;
}

QString PersistentStore::selectSql(const FetchRequest& request, const QString& selectList, bool paged,
                                   QVariantList& bindings) const
{
    const Layout& entityLayout = layout(*entitiesByName_.value(request.entityName));
    QString sql = QStringLiteral("SELECT ") + selectList + QStringLiteral(" FROM ") +
                  quotedName(entityLayout.table->name) + QStringLiteral(" t") +
                  where(request, entityLayout, bindings);
    QStringList order;
    for (const SortDescriptor& sort : request.sortDescriptors) {
        order.append(QStringLiteral("t.") + quotedName(sort.key) +
                     (sort.ascending ? QStringLiteral(" ASC") : QStringLiteral(" DESC")));
    }
    order.append(QStringLiteral("t._id"));
    sql += QStringLiteral(" ORDER BY ") + order.join(QLatin1Char(','));
    if (paged && (request.fetchLimit > 0 || request.fetchOffset > 0)) {
        sql += QStringLiteral(" LIMIT ? OFFSET ?");
        bindings.append(request.fetchLimit > 0 ? qint64(request.fetchLimit) : qint64(-1));
        bindings.append(qint64(request.fetchOffset));
    }
    return sql;
}

QList<PersistentStore::Row> PersistentStore::fetchRows(const FetchRequest& request, bool paged)
{
    const EntityDescription* entity = entitiesByName_.value(request.entityName);
    QVariantList bindings;
    QSqlQuery& query = prepared(selectSql(request, layout(*entity).table->selectList, paged, bindings));
    run(query, bindings);
    QList<Row> rows;
    while (query.next()) {
        rows.append(readRow(query));
    }
    query.finish();
    return rows;
}

QList<QVariantList> PersistentStore::fetchAttributeValues(const FetchRequest& request,
                                                          const QStringList& keys)
{
    QStringList columns;
    for (const QString& key : keys) {
        columns.append(QStringLiteral("t.") + quotedName(key));
    }
    QVariantList bindings;
    QSqlQuery& query = prepared(selectSql(request, columns.join(QLatin1Char(',')), true, bindings));
    run(query, bindings);
    QList<QVariantList> rows;
    while (query.next()) {
        QVariantList values;
        values.reserve(keys.size());
        for (int column = 0; column < keys.size(); ++column) {
            values.append(query.value(column));
        }
        rows.append(values);
    }
    query.finish();
    return rows;
}

qint64 PersistentStore::countRows(const FetchRequest& request)
{
    const EntityDescription* entity = entitiesByName_.value(request.entityName);
    const Layout& entityLayout = layout(*entity);
    QVariantList bindings;
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + quotedName(entityLayout.table->name) +
                        QStringLiteral(" t") + where(request, entityLayout, bindings);
    QSqlQuery& query = prepared(sql);
    run(query, bindings);
    const qint64 count = query.next() ? query.value(0).toLongLong() : 0;
    query.finish();
    return count;
}

PersistentStore::Row PersistentStore::readRow(const QSqlQuery& query) const
{
    Row row;
    row.id = query.value(0).toLongLong();
    row.entity = entitiesByName_.value(query.value(1).toString());
    if (!row.entity) {
        throw StoreError(StoreError::Code::corrupt, QStringLiteral("A row names an unknown entity."));
    }
    const Layout& rowLayout = layout(*row.entity);
    row.values.resize(rowLayout.attributeColumns.size());
    for (int i = 0; i < rowLayout.attributeColumns.size(); ++i) {
        const QVariant value = query.value(rowLayout.attributeColumns[i] + 2);
        if (!value.isNull()) {
            row.values[i] = value;
        }
    }
    row.toOne.resize(rowLayout.toOneColumns.size());
    for (int i = 0; i < rowLayout.toOneColumns.size(); ++i) {
        if (rowLayout.toOneColumns[i] >= 0) {
            row.toOne[i] = query.value(rowLayout.toOneColumns[i] + 2).toLongLong();
        }
    }
    return row;
}

QList<PersistentStore::Row> PersistentStore::rowsWithIds(const EntityDescription& root,
                                                         const QList<qint64>& ids)
{
    const Table& table = tables_[root.name];
    QList<Row> rows;
    for (qsizetype from = 0; from < ids.size(); from += maximumBoundIds) {
        const qsizetype count = std::min<qsizetype>(maximumBoundIds, ids.size() - from);
        QSqlQuery query(database_);
        query.setForwardOnly(true);
        if (!query.exec(QStringLiteral("SELECT %1 FROM %2 t WHERE t._id IN (%3)")
                            .arg(table.selectList, quotedName(table.name), idList(ids, from, count)))) {
            fail(query.lastError(), QStringLiteral("be read"));
        }
        while (query.next()) {
            rows.append(readRow(query));
        }
    }
    return rows;
}

QHash<qint64, QList<qint64>> PersistentStore::relatedIds(const EntityDescription& entity, int relationship,
                                                         const QList<qint64>& ownerIds)
{
    const RelationshipDescription& r = entity.allRelationships[relationship];
    QString table;
    QString mine = QStringLiteral("owner");
    QString theirs = QStringLiteral("target");
    if (ownsJoinTable(entity, relationship)) {
        table = joinTableName(entity, relationship);
    } else {
        const EntityDescription* destination = entity.destinations[relationship];
        const int inverse = destination->indexOfRelationship(r.inverse);
        if (!destination->allRelationships[inverse].toMany) {
            // A to-many whose inverse is a to-one column: the rows pointing at us.
            table.clear();
        } else {
            table = joinTableName(*destination, inverse);
            std::swap(mine, theirs);
        }
    }
    QHash<qint64, QList<qint64>> related;
    for (qsizetype from = 0; from < ownerIds.size(); from += maximumBoundIds) {
        const qsizetype count = std::min<qsizetype>(maximumBoundIds, ownerIds.size() - from);
        QString sql;
        if (table.isEmpty()) {
            const EntityDescription* destination = entity.destinations[relationship];
            sql = QStringLiteral("SELECT %1, _id FROM %2 WHERE %1 IN (%3) ORDER BY _id")
                      .arg(quotedName(r.inverse), quotedName(destination->root->name),
                           idList(ownerIds, from, count));
        } else {
            sql = QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 IN (%4) ORDER BY %5")
                      .arg(mine, theirs, quotedName(table), idList(ownerIds, from, count),
                           mine == QLatin1String("owner") ? QStringLiteral("owner, _order")
                                                          : QStringLiteral("target, rowid"));
        }
        QSqlQuery query(database_);
        query.setForwardOnly(true);
        if (!query.exec(sql)) {
            fail(query.lastError(), QStringLiteral("be read"));
        }
        while (query.next()) {
            related[query.value(0).toLongLong()].append(query.value(1).toLongLong());
        }
    }
    return related;
}

qint64 PersistentStore::insertRow(const EntityDescription& entity, const QVector<QVariant>& values,
                                  const QVector<qint64>& toOne)
{
    const Layout& entityLayout = layout(entity);
    QSqlQuery*& statement = insertStatements_[&entity];
    if (!statement) {
        QStringList columns{QStringLiteral("_entity")};
        for (const AttributeDescription& attribute : entity.allAttributes) {
            columns.append(quotedName(attribute.name));
        }
        for (int i = 0; i < entityLayout.toOneColumns.size(); ++i) {
            if (entityLayout.toOneColumns[i] >= 0) {
                columns.append(quotedName(entity.allRelationships[i].name));
            }
        }
        QStringList marks(columns.size(), QStringLiteral("?"));
        statement = &prepared(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                  .arg(quotedName(entityLayout.table->name), columns.join(QLatin1Char(',')),
                                       marks.join(QLatin1Char(','))));
    }
    QVariantList bindings{entity.name};
    for (int i = 0; i < entity.allAttributes.size(); ++i) {
        const AttributeType type = entity.allAttributes[i].type;
        const bool number = type == AttributeType::int64 || type == AttributeType::real;
        bindings.append(values[i].isValid() ? values[i] : (number ? QVariant(qint64(0)) : QVariant()));
    }
    for (int i = 0; i < entityLayout.toOneColumns.size(); ++i) {
        if (entityLayout.toOneColumns[i] >= 0) {
            bindings.append(toOne[i] > 0 ? QVariant(toOne[i]) : QVariant());
        }
    }
    run(*statement, bindings);
    return statement->lastInsertId().toLongLong();
}

void PersistentStore::updateRow(const EntityDescription& entity, qint64 id, const QList<int>& attributes,
                                const QVector<QVariant>& values)
{
    if (attributes.isEmpty()) {
        return;
    }
    QStringList sets;
    QVariantList bindings;
    for (int index : attributes) {
        const AttributeType type = entity.allAttributes[index].type;
        const bool number = type == AttributeType::int64 || type == AttributeType::real;
        sets.append(quotedName(entity.allAttributes[index].name) + QStringLiteral(" = ?"));
        bindings.append(values[index].isValid() ? values[index]
                                                : (number ? QVariant(qint64(0)) : QVariant()));
    }
    bindings.append(id);
    QSqlQuery& query = prepared(QStringLiteral("UPDATE %1 SET %2 WHERE _id = ?")
                                    .arg(quotedName(entity.root->name), sets.join(QLatin1Char(','))));
    run(query, bindings);
}

void PersistentStore::setToOne(const EntityDescription& entity, int relationship, qint64 id, qint64 target)
{
    QSqlQuery& query = prepared(
        QStringLiteral("UPDATE %1 SET %2 = ? WHERE _id = ?")
            .arg(quotedName(entity.root->name), quotedName(entity.allRelationships[relationship].name)));
    run(query, {target > 0 ? QVariant(target) : QVariant(), id});
}

void PersistentStore::replaceToMany(const EntityDescription& entity, int relationship, qint64 ownerId,
                                    const QList<qint64>& targets, bool ownerIsNew)
{
    JoinStatements& statements = joinStatements_[{&entity, relationship}];
    if (statements.insert.isEmpty()) {
        const QString table = quotedName(joinTableName(entity, relationship));
        statements.clear = QStringLiteral("DELETE FROM %1 WHERE owner = ?").arg(table);
        statements.insert =
            QStringLiteral("INSERT INTO %1 (owner, target, _order) VALUES (?, ?, ?)").arg(table);
    }
    if (!ownerIsNew) {
        run(prepared(statements.clear), {ownerId});
    }
    QSqlQuery& insert = prepared(statements.insert);
    for (int i = 0; i < targets.size(); ++i) {
        run(insert, {ownerId, targets[i], i});
    }
}

void PersistentStore::deleteRows(const EntityDescription& root, const QList<qint64>& ids)
{
    for (qsizetype from = 0; from < ids.size(); from += maximumBoundIds) {
        const qsizetype count = std::min<qsizetype>(maximumBoundIds, ids.size() - from);
        QSqlQuery query(database_);
        if (!query.exec(QStringLiteral("DELETE FROM %1 WHERE _id IN (%2)")
                            .arg(quotedName(root.name), idList(ids, from, count)))) {
            fail(query.lastError(), QStringLiteral("delete rows"));
        }
    }
}
