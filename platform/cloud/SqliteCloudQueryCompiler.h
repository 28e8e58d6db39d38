#pragma once

#include "CloudFieldReadRule.h"
#include "CloudQuery.h"
#include "CloudQueryCursorCodec.h"
#include "SqliteStatement.h"

#include <optional>

// Turns a query into one SELECT over the `records` and `fields` tables. Field names are checked against
// [A-Za-z_][A-Za-z0-9_]*; every value is a bound parameter.
class SqliteCloudQueryCompiler {
public:
    struct Statement {
        QString sql;
        QList<SqliteValue> bindings;
    };

    // Columns of a page row, then one column per sort descriptor.
    enum Column { id, name, type, created, modified, changeTag, creator, modifier, firstSortValue };

    static bool isValidName(const QString& name);
    // invalidArguments unless `name` is a valid field or record type name.
    static void checkName(const QString& name, const QString& what);
    // True for the system keys "creationDate" and "modificationDate".
    static bool isSystemDateKey(const QString& key);

    // Checks every name and value of the query; invalidArguments on the first fault.
    static void validate(const CloudQuery& query);

    // A reader held to a record type's read rule.
    struct ReadRestriction {
        CloudFieldReadRule rule;
        QString reader; // the acting user's record name
    };
    // True where the reader may read the withheld fields of the record aliased r.
    static Statement readable(const ReadRestriction& restriction);

    // A condition on one field, over the `fields` rows aliased f.
    struct Term {
        Statement condition;
        // The rows of the term's key and value alone, found in the value index without reading the rows'
        // other columns: what weighing the terms counts.
        Statement estimate;
        bool unique = false; // at most one row per record
        bool seeksValue = false; // on equal values, which the value index finds for a given record
    };
    // The terms of the query's top-level conjunction that could be read first through the value index;
    // the caller picks the most selective one (SQLite keeps no statistics of values).
    static QList<Term> drivingTerms(const CloudQuery& query);
    // True where an index gives the query's first order: a system date or, unsorted, the name in `records`;
    // a field the reader may read in the sort index of `fields`.
    static bool hasIndexedOrder(const CloudQuery& query, const std::optional<ReadRestriction>& restriction);

    // At most `limit` records of the default zone after `after`, in the query's order with the record name
    // as the last tie-break; starting from the records of `driver` when given. The page is the rows of the
    // statements in turn, each read only once the ones before it have ended.
    static QList<Statement> page(const CloudQuery& query,
                                 const std::optional<CloudQueryCursorCodec::Position>& after, int limit,
                                 const std::optional<Term>& driver = std::nullopt,
                                 const std::optional<ReadRestriction>& restriction = std::nullopt);

    // The records of the query's type in the default zone among `names` (at most
    // CloudDatabase::maximumResults) for which its predicate holds, in no particular order: the columns of
    // a page row, without sort values.
    static Statement named(const CloudQuery& query, const QStringList& names,
                           const std::optional<ReadRestriction>& restriction = std::nullopt);

private:
    // The records a statement of a page reads, by the value of the first sort field.
    enum class Rows {
        all,
        valued,  // with a value, walked in the order of the sort index
        missing, // without one, which sort before every value ascending and after every value descending
    };
    static Statement pagePart(const CloudQuery& query,
                              const std::optional<CloudQueryCursorCodec::Position>& after, int limit,
                              const std::optional<Term>& driver,
                              const std::optional<ReadRestriction>& restriction, Rows rows);
    // How the `fields` rows of a term are reached.
    enum class Lookup {
        byValue,  // the value index, for a driving term
        byRecord, // the record's own rows, for a condition on a record already chosen
    };
    static Term fieldTerm(const CloudPredicate& predicate, Lookup lookup);
    // A comparison, IN (a non-empty list), CONTAINS or ANY BEGINSWITH on a field.
    static bool isFieldTerm(const CloudPredicate& predicate);
    // A withheld field is absent: its conditions hold only where the reader may read it.
    // `record` is the ID of the record that the conditions are on.
    static void appendPredicate(const CloudPredicate& predicate, Statement& out,
                                const std::optional<ReadRestriction>& restriction, const QString& record);
};
