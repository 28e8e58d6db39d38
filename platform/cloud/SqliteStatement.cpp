#include "SqliteStatement.h"

#include "SqliteConnection.h"

#include <sqlite3.h>

SqliteStatement::SqliteStatement(SqliteConnection& connection, const QString& sql)
    : connection_(connection), sql_(sql), database_(connection.handle()), statement_(connection.prepare(sql))
{
}

SqliteStatement::~SqliteStatement()
{
    connection_.recycle(sql_, statement_);
}

SqliteStatement& SqliteStatement::bind(int index, const SqliteValue& value)
{
    int result = SQLITE_OK;
    if (std::holds_alternative<std::monostate>(value)) {
        result = sqlite3_bind_null(statement_, index);
    } else if (const auto* integer = std::get_if<qint64>(&value)) {
        result = sqlite3_bind_int64(statement_, index, *integer);
    } else if (const auto* real = std::get_if<double>(&value)) {
        result = sqlite3_bind_double(statement_, index, *real);
    } else if (const auto* text = std::get_if<QString>(&value)) {
        // An empty string must stay TEXT: a null pointer would bind NULL.
        const QByteArray utf8 = text->toUtf8();
        result = sqlite3_bind_text64(statement_, index, utf8.isNull() ? "" : utf8.constData(),
                                     quint64(utf8.size()), SQLITE_TRANSIENT, SQLITE_UTF8);
    } else if (const auto* bytes = std::get_if<QByteArray>(&value)) {
        result = bytes->isEmpty() ? sqlite3_bind_zeroblob(statement_, index, 0)
                                  : sqlite3_bind_blob64(statement_, index, bytes->constData(),
                                                        quint64(bytes->size()), SQLITE_TRANSIENT);
    }
    if (result != SQLITE_OK) {
        throw SqliteConnection::error(database_, result, QStringLiteral("Cannot bind a value"));
    }
    return *this;
}

int SqliteStatement::bindAll(const QList<SqliteValue>& values, int first)
{
    for (const SqliteValue& value : values) {
        bind(first++, value);
    }
    return first;
}

bool SqliteStatement::step()
{
    const int result = sqlite3_step(statement_);
    if (result == SQLITE_ROW) {
        return true;
    }
    if (result == SQLITE_DONE) {
        return false;
    }
    throw SqliteConnection::error(database_, result, QStringLiteral("Statement failed"));
}

void SqliteStatement::run()
{
    while (step()) {
    }
}

void SqliteStatement::reset()
{
    sqlite3_reset(statement_);
    sqlite3_clear_bindings(statement_);
}

SqliteValue SqliteStatement::column(int index) const
{
    switch (sqlite3_column_type(statement_, index)) {
    case SQLITE_INTEGER:
        return qint64(sqlite3_column_int64(statement_, index));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement_, index);
    case SQLITE_TEXT:
        return columnText(index);
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(statement_, index));
        return QByteArray(data, sqlite3_column_bytes(statement_, index));
    }
    default:
        return std::monostate{};
    }
}

qint64 SqliteStatement::columnInt(int index) const
{
    return sqlite3_column_int64(statement_, index);
}

QByteArrayView SqliteStatement::columnUtf8(int index) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, index));
    return QByteArrayView(text, sqlite3_column_bytes(statement_, index));
}

QString SqliteStatement::columnText(int index) const
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, index));
    return QString::fromUtf8(text, sqlite3_column_bytes(statement_, index));
}

bool SqliteStatement::columnIsNull(int index) const
{
    return sqlite3_column_type(statement_, index) == SQLITE_NULL;
}

bool SqliteStatement::columnIsText(int index) const
{
    return sqlite3_column_type(statement_, index) == SQLITE_TEXT;
}
