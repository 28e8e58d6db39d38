#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <variant>

class SqliteConnection;
struct sqlite3;
struct sqlite3_stmt;

// A value as SQLite stores it: NULL, INTEGER, REAL, TEXT or BLOB.
using SqliteValue = std::variant<std::monostate, qint64, double, QString, QByteArray>;

// One prepared statement, borrowed from its connection for as long as it lives. Every value reaches SQL
// through bind(), never through the statement text. Failures throw CloudError.
class SqliteStatement {
public:
    SqliteStatement(SqliteConnection& connection, const QString& sql);
    ~SqliteStatement();
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    // Binds `value` to the 1-based parameter `index`.
    SqliteStatement& bind(int index, const SqliteValue& value);
    // Binds `values` to the parameters from `first` on; returns the next free index.
    int bindAll(const QList<SqliteValue>& values, int first = 1);

    // Runs one step: true when a row is ready.
    bool step();
    // Runs the statement to its end.
    void run();
    void reset();

    SqliteValue column(int index) const;
    qint64 columnInt(int index) const;
    QString columnText(int index) const;
    // The column's text as UTF-8, without a copy; valid until the next step or reset.
    QByteArrayView columnUtf8(int index) const;
    bool columnIsNull(int index) const;
    bool columnIsText(int index) const;
    // For reading many columns of a row at the cost of one call each.
    sqlite3_stmt* handle() const { return statement_; }

private:
    SqliteConnection& connection_;
    QString sql_;
    sqlite3* database_;
    sqlite3_stmt* statement_ = nullptr;
};
