#include "SqliteCloudQueryCompiler.h"

#include "CloudError.h"
#include "SqliteCloudFieldCodec.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

CloudError invalid(const QString& message)
{
    return CloudError(CloudError::Code::invalidArguments, message);
}

QString kindList(const QList<int>& kinds)
{
    QStringList parts;
    for (int kind : kinds) {
        parts << QString::number(kind);
    }
    return parts.join(QLatin1Char(','));
}

QString placeholders(qsizetype count)
{
    QStringList marks(count, QStringLiteral("?"));
    return marks.join(QLatin1Char(','));
}

QString systemColumn(const QString& key)
{
    return key == QLatin1String("creationDate") ? QStringLiteral("r.created") : QStringLiteral("r.modified");
}

// The elements of a list value as single values.
QList<CloudValue> listElements(const CloudValue& value)
{
    return std::visit(
        [](const auto& v) -> QList<CloudValue> {
            using T = std::decay_t<decltype(v)>;
            if constexpr (requires { typename T::value_type; } && !std::is_same_v<T, QString> &&
                          !std::is_same_v<T, QByteArray>) {
                QList<CloudValue> elements;
                for (const auto& element : v) {
                    elements << CloudValue(element);
                }
                return elements;
            } else {
                throw invalid(QStringLiteral("IN needs a list of values"));
            }
        },
        value);
}

// The first string after every string that begins with `prefix`, or nothing when there is none.
std::optional<QString> prefixUpperBound(const QString& prefix)
{
    QList<uint> codePoints = prefix.toUcs4();
    while (!codePoints.isEmpty()) {
        uint last = codePoints.takeLast();
        if (last < 0x10FFFF) {
            ++last;
            if (last >= 0xD800 && last <= 0xDFFF) {
                last = 0xE000;
            }
            codePoints << last;
            return QString::fromUcs4(reinterpret_cast<const char32_t*>(codePoints.constData()),
                                     codePoints.size());
        }
    }
    return std::nullopt;
}

void checkDate(const CloudValue& value, const QString& key)
{
    if (!std::holds_alternative<QDateTime>(value)) {
        throw invalid(QStringLiteral("%1 compares only with dates").arg(key));
    }
}

void validatePredicate(const CloudPredicate& predicate)
{
    using Kind = CloudPredicate::Kind;
    if (predicate.kind() == Kind::truePredicate) {
        return;
    }
    if (predicate.kind() == Kind::conjunction) {
        for (const CloudPredicate& sub : predicate.subpredicates()) {
            validatePredicate(sub);
        }
        return;
    }
    const bool system = SqliteCloudQueryCompiler::isSystemDateKey(predicate.key());
    if (!system) {
        SqliteCloudQueryCompiler::checkName(predicate.key(), QStringLiteral("field"));
    }
    switch (predicate.kind()) {
    case Kind::comparison:
        if (system) {
            checkDate(predicate.value(), predicate.key());
        }
        SqliteCloudFieldCodec::comparable(predicate.value());
        break;
    case Kind::in:
        for (const CloudValue& element : listElements(predicate.value())) {
            if (system) {
                checkDate(element, predicate.key());
            }
            SqliteCloudFieldCodec::comparable(element);
        }
        break;
    case Kind::contains:
    case Kind::anyBeginsWith:
        if (system) {
            throw invalid(QStringLiteral("%1 is not a list").arg(predicate.key()));
        }
        SqliteCloudFieldCodec::comparable(predicate.value());
        break;
    default:
        break;
    }
}

// The columns of a page row, in the order of SqliteCloudQueryCompiler::Column.
constexpr const char* pageColumns =
    "SELECT r.id, r.name, r.type, r.created, r.modified, r.change_tag, r.creator, r.modifier";

} // namespace

bool SqliteCloudQueryCompiler::isValidName(const QString& name)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,254}$"));
    return pattern.match(name).hasMatch();
}

void SqliteCloudQueryCompiler::checkName(const QString& name, const QString& what)
{
    if (!isValidName(name)) {
        throw invalid(QStringLiteral("\"%1\" is not a valid %2 name").arg(name, what));
    }
}

bool SqliteCloudQueryCompiler::isSystemDateKey(const QString& key)
{
    return key == QLatin1String("creationDate") || key == QLatin1String("modificationDate");
}

void SqliteCloudQueryCompiler::validate(const CloudQuery& query)
{
    checkName(query.recordType, QStringLiteral("record type"));
    validatePredicate(query.predicate);
    for (const CloudSortDescriptor& sort : query.sortDescriptors) {
        if (!isSystemDateKey(sort.key)) {
            checkName(sort.key, QStringLiteral("sort key"));
        }
    }
}

SqliteCloudQueryCompiler::Statement SqliteCloudQueryCompiler::readable(const ReadRestriction& restriction)
{
    // Readable unless the gate holds something other than a non-zero number.
    Statement out;
    out.sql = QStringLiteral("(r.creator = ? OR NOT EXISTS (SELECT 1 FROM fields g WHERE g.record = r.id "
                             "AND g.key = ? AND g.position = -1 AND NOT (g.kind IN (%1, %2) AND g.value <> 0)))")
                  .arg(int(SqliteCloudFieldCodec::int64))
                  .arg(int(SqliteCloudFieldCodec::real));
    out.bindings << restriction.reader << restriction.rule.gateKey;
    return out;
}

SqliteCloudQueryCompiler::Term SqliteCloudQueryCompiler::fieldTerm(const CloudPredicate& predicate,
                                                                    Lookup lookup)
{
    using Kind = CloudPredicate::Kind;
    Term term;
    // A record's own condition on equal values seeks its row in the value index, where the rows of one key
    // and value lie together and stay in the page cache from record to record, instead of the record's
    // rows, which lie all over the file. On a range SQLite would read every row of the range for each
    // record there; the unary plus keeps it on the primary key.
    term.seeksValue =
        predicate.kind() == Kind::in || predicate.kind() == Kind::contains ||
        (predicate.kind() == Kind::comparison && (predicate.op() == CloudPredicate::Operator::equal ||
                                                  predicate.op() == CloudPredicate::Operator::notEqual));
    const QString value = lookup == Lookup::byRecord && !term.seeksValue ? QStringLiteral("+f.value")
                                                                         : QStringLiteral("f.value");
    // The condition on the value, and what the row's position and kind must be before and after it.
    Statement onValue;
    QString position;
    QString kind;
    switch (predicate.kind()) {
    case Kind::comparison: {
        // != is the negation of this equality, so that a missing field or another kind is "not equal".
        const QString op = predicate.op() == CloudPredicate::Operator::notEqual
                               ? QStringLiteral("=")
                               : CloudPredicate::operatorSymbol(predicate.op());
        position = QStringLiteral("f.position = -1 AND ");
        onValue.sql = QStringLiteral("%1 %2 ?").arg(value, op);
        onValue.bindings << SqliteCloudFieldCodec::comparable(predicate.value());
        kind = QStringLiteral(" AND f.kind IN (%1)")
                   .arg(kindList(SqliteCloudFieldCodec::comparableKinds(predicate.value())));
        term.unique = true;
        break;
    }
    case Kind::in: {
        // A single value in the list, or any element of a list field in it.
        QList<int> listed;
        for (const CloudValue& element : listElements(predicate.value())) {
            onValue.bindings << SqliteCloudFieldCodec::comparable(element);
            for (int elementKind : SqliteCloudFieldCodec::comparableKinds(element)) {
                if (!listed.contains(elementKind)) {
                    listed << elementKind;
                }
            }
        }
        onValue.sql = QStringLiteral("%1 IN (%2)").arg(value, placeholders(onValue.bindings.size()));
        kind = QStringLiteral(" AND f.kind IN (%1)").arg(kindList(listed));
        break;
    }
    case Kind::contains:
        position = QStringLiteral("f.position >= 0 AND ");
        onValue.sql = QStringLiteral("%1 = ?").arg(value);
        onValue.bindings << SqliteCloudFieldCodec::comparable(predicate.value());
        kind = QStringLiteral(" AND f.kind IN (%1)")
                   .arg(kindList(SqliteCloudFieldCodec::comparableKinds(predicate.value())));
        break;
    case Kind::anyBeginsWith: {
        // A range, so that the value index finds the strings that begin with the prefix.
        const QString prefix = std::get<QString>(predicate.value());
        const std::optional<QString> upper = prefixUpperBound(prefix);
        position = QStringLiteral("f.position >= 0 AND ");
        onValue.sql =
            upper ? QStringLiteral("%1 >= ? AND %1 < ?").arg(value) : QStringLiteral("%1 >= ?").arg(value);
        onValue.bindings << prefix;
        if (upper) {
            onValue.bindings << *upper;
        }
        kind = QStringLiteral(" AND f.kind = %1").arg(int(SqliteCloudFieldCodec::string));
        break;
    }
    default:
        break;
    }
    const QString onKey = QStringLiteral("f.key = ? AND ");
    term.condition.sql = onKey + position + onValue.sql + kind;
    term.condition.bindings << predicate.key() << onValue.bindings;
    term.estimate.sql = onKey + onValue.sql;
    term.estimate.bindings = term.condition.bindings;
    return term;
}

bool SqliteCloudQueryCompiler::isFieldTerm(const CloudPredicate& predicate)
{
    using Kind = CloudPredicate::Kind;
    if (predicate.kind() == Kind::truePredicate || predicate.kind() == Kind::conjunction ||
        isSystemDateKey(predicate.key())) {
        return false;
    }
    return predicate.kind() != Kind::in || !listElements(predicate.value()).isEmpty();
}

QList<SqliteCloudQueryCompiler::Term> SqliteCloudQueryCompiler::drivingTerms(const CloudQuery& query)
{
    QList<Term> terms;
    QList<CloudPredicate> pending{query.predicate};
    while (!pending.isEmpty()) {
        const CloudPredicate predicate = pending.takeFirst();
        if (predicate.kind() == CloudPredicate::Kind::conjunction) {
            pending = predicate.subpredicates() + pending;
        } else if (isFieldTerm(predicate) && !(predicate.kind() == CloudPredicate::Kind::comparison &&
                                               predicate.op() == CloudPredicate::Operator::notEqual)) {
            terms << fieldTerm(predicate, Lookup::byValue);
        }
    }
    return terms;
}

bool SqliteCloudQueryCompiler::hasIndexedOrder(const CloudQuery& query,
                                               const std::optional<ReadRestriction>& restriction)
{
    return query.sortDescriptors.isEmpty() || isSystemDateKey(query.sortDescriptors.first().key) ||
           !restriction || !restriction->rule.withholds(query.sortDescriptors.first().key);
}

void SqliteCloudQueryCompiler::appendPredicate(const CloudPredicate& predicate, Statement& out,
                                               const std::optional<ReadRestriction>& restriction,
                                               const QString& record)
{
    using Kind = CloudPredicate::Kind;
    const QString& key = predicate.key();
    switch (predicate.kind()) {
    case Kind::truePredicate:
        out.sql += QStringLiteral("1");
        return;
    case Kind::conjunction: {
        if (predicate.subpredicates().isEmpty()) {
            out.sql += QStringLiteral("1");
            return;
        }
        bool first = true;
        for (const CloudPredicate& sub : predicate.subpredicates()) {
            out.sql += first ? QStringLiteral("(") : QStringLiteral(" AND (");
            appendPredicate(sub, out, restriction, record);
            out.sql += QLatin1Char(')');
            first = false;
        }
        return;
    }
    default:
        break;
    }
    if (isSystemDateKey(key)) {
        if (predicate.kind() == Kind::comparison) {
            out.sql += QStringLiteral("%1 %2 ?").arg(systemColumn(key),
                                                     CloudPredicate::operatorSymbol(predicate.op()));
            out.bindings << SqliteCloudFieldCodec::comparable(predicate.value());
        } else {
            const QList<CloudValue> elements = listElements(predicate.value());
            out.sql +=
                elements.isEmpty()
                    ? QStringLiteral("0")
                    : QStringLiteral("%1 IN (%2)").arg(systemColumn(key), placeholders(elements.size()));
            for (const CloudValue& element : elements) {
                out.bindings << SqliteCloudFieldCodec::comparable(element);
            }
        }
        return;
    }
    if (!isFieldTerm(predicate)) {
        out.sql += QStringLiteral("0"); // IN an empty list
        return;
    }
    // Correlated, so that each candidate record costs one seek. INDEXED BY, since without statistics SQLite
    // prefers the primary key where the condition names the record's key and position.
    const bool negated =
        predicate.kind() == Kind::comparison && predicate.op() == CloudPredicate::Operator::notEqual;
    const Term term = fieldTerm(predicate, Lookup::byRecord);
    out.sql += QStringLiteral("%1EXISTS (SELECT 1 FROM fields f%2 WHERE f.record = %3 AND %4")
                   .arg(negated ? QStringLiteral("NOT ") : QString(),
                        term.seeksValue ? QStringLiteral(" INDEXED BY fields_by_value") : QString(), record,
                        term.condition.sql);
    out.bindings << term.condition.bindings;
    if (restriction && restriction->rule.withholds(key)) {
        const Statement gate = readable(*restriction);
        out.sql += QStringLiteral(" AND ") + gate.sql;
        out.bindings << gate.bindings;
    }
    out.sql += QLatin1Char(')');
}

QList<SqliteCloudQueryCompiler::Statement> SqliteCloudQueryCompiler::page(
    const CloudQuery& query, const std::optional<CloudQueryCursorCodec::Position>& after, int limit,
    const std::optional<Term>& driver, const std::optional<ReadRestriction>& restriction)
{
    // A first order on a field, through a LEFT JOIN, makes SQLite read and sort every record of the type
    // for each page. The records with a value are walked in the sort index instead, which stops at the
    // limit; those without one come before them ascending and after them descending, as SQLite sorts NULL.
    if (driver || query.sortDescriptors.isEmpty() || isSystemDateKey(query.sortDescriptors.first().key) ||
        (restriction && restriction->rule.withholds(query.sortDescriptors.first().key))) {
        return {pagePart(query, after, limit, driver, restriction, Rows::all)};
    }
    const bool ascending = query.sortDescriptors.first().ascending;
    // A cursor past the part that comes first leaves that part out.
    const bool afterMissing = after && std::holds_alternative<std::monostate>(after->sortValues.first());
    QList<Statement> parts;
    if (ascending) {
        if (!after || afterMissing) {
            parts << pagePart(query, after, limit, driver, restriction, Rows::missing);
        }
        parts << pagePart(query, after, limit, driver, restriction, Rows::valued);
    } else {
        if (!afterMissing) {
            parts << pagePart(query, after, limit, driver, restriction, Rows::valued);
        }
        parts << pagePart(query, after, limit, driver, restriction, Rows::missing);
    }
    return parts;
}

SqliteCloudQueryCompiler::Statement SqliteCloudQueryCompiler::pagePart(
    const CloudQuery& query, const std::optional<CloudQueryCursorCodec::Position>& after, int limit,
    const std::optional<Term>& driver, const std::optional<ReadRestriction>& restriction, Rows rows)
{
    Statement out;
    QString from = QStringLiteral(" FROM records r");
    if (rows == Rows::valued) {
        // CROSS JOIN keeps SQLite on the sort index, which it cannot weigh without statistics.
        from = QStringLiteral(" FROM fields s0 CROSS JOIN records r ON r.id = s0.record AND s0.key = ? AND "
                              "s0.position = -1 AND s0.value IS NOT NULL");
        out.bindings << query.sortDescriptors.first().key;
    } else if (driver) {
        // CROSS JOIN keeps SQLite from reordering: the selective term is read first.
        from = QStringLiteral(" FROM (SELECT %1f.record AS id FROM fields f WHERE %2) d CROSS JOIN records r "
                              "ON r.id = d.id")
                   .arg(driver->unique ? QString() : QStringLiteral("DISTINCT "), driver->condition.sql);
        out.bindings << driver->condition.bindings;
    }
    QStringList sortExpressions;
    QString joins;
    for (qsizetype i = 0; i < query.sortDescriptors.size(); ++i) {
        const QString& key = query.sortDescriptors[i].key;
        if (isSystemDateKey(key)) {
            sortExpressions << systemColumn(key);
        } else if (i == 0 && rows == Rows::valued) {
            sortExpressions << QStringLiteral("s0.value");
        } else {
            joins += QStringLiteral(
                         " LEFT JOIN fields s%1 ON s%1.record = r.id AND s%1.key = ? AND s%1.position = -1")
                         .arg(i);
            out.bindings << key;
            if (restriction && restriction->rule.withholds(key)) {
                // A withheld sort value is missing, so the order tells nothing about it.
                const Statement gate = readable(*restriction);
                joins += QStringLiteral(" AND ") + gate.sql;
                out.bindings << gate.bindings;
            }
            sortExpressions << QStringLiteral("s%1.value").arg(i);
        }
    }
    out.sql = QLatin1StringView(pageColumns);
    for (const QString& expression : sortExpressions) {
        out.sql += QStringLiteral(", ") + expression;
    }
    out.sql += from + joins + QStringLiteral(" WHERE r.type = ? AND r.zone = ? AND (");
    out.bindings << query.recordType << CloudRecordID::defaultZoneName();
    // The walked or driving rows name the record, so that its conditions are checked before its row is read.
    appendPredicate(query.predicate, out, restriction,
                    rows == Rows::valued ? QStringLiteral("s0.record")
                    : driver             ? QStringLiteral("d.id")
                                         : QStringLiteral("r.id"));
    out.sql += QLatin1Char(')');
    if (rows == Rows::missing) {
        out.sql += QStringLiteral(" AND s0.value IS NULL");
    }

    if (after) {
        // Keyset paging: rows strictly after the last one handed out, in the same order. SQLite sorts NULL
        // (a missing field) first ascending and last descending; the conditions follow that.
        QStringList alternatives;
        QString equalSoFar;
        QList<SqliteValue> equalBindings;
        for (qsizetype i = 0; i < sortExpressions.size(); ++i) {
            const QString& e = sortExpressions[i];
            const SqliteValue& v = after->sortValues[i];
            const bool isNull = std::holds_alternative<std::monostate>(v);
            const bool ascending = query.sortDescriptors[i].ascending;
            QString beyond;
            QList<SqliteValue> beyondBindings;
            if (ascending) {
                beyond = isNull ? QStringLiteral("%1 IS NOT NULL").arg(e) : QStringLiteral("%1 > ?").arg(e);
            } else {
                beyond = isNull ? QStringLiteral("0") : QStringLiteral("(%1 < ? OR %1 IS NULL)").arg(e);
            }
            if (!isNull) {
                beyondBindings << v;
            }
            alternatives << QStringLiteral("(") + equalSoFar + beyond + QStringLiteral(")");
            out.bindings << equalBindings << beyondBindings;
            equalSoFar += QStringLiteral("%1 IS ? AND ").arg(e);
            equalBindings << v;
        }
        alternatives << QStringLiteral("(") + equalSoFar + QStringLiteral("r.name > ?)");
        out.bindings << equalBindings << after->recordName;
        out.sql += QStringLiteral(" AND (") + alternatives.join(QStringLiteral(" OR ")) + QLatin1Char(')');
        // The alternatives imply a bound on a leading system date, which is never NULL, or on the value of
        // the rows that have one; stated on its own it lets the index start at the last row instead of
        // reading every row before it.
        if (!query.sortDescriptors.isEmpty() &&
            (isSystemDateKey(query.sortDescriptors.first().key) || rows == Rows::valued) &&
            !std::holds_alternative<std::monostate>(after->sortValues.first())) {
            out.sql += QStringLiteral(" AND %1 %2 ?")
                           .arg(sortExpressions.first(), query.sortDescriptors.first().ascending
                                                             ? QStringLiteral(">=")
                                                             : QStringLiteral("<="));
            out.bindings << after->sortValues.first();
        }
    }

    out.sql += QStringLiteral(" ORDER BY ");
    for (qsizetype i = 0; i < sortExpressions.size(); ++i) {
        out.sql += sortExpressions[i] + (query.sortDescriptors[i].ascending ? QStringLiteral(" ASC, ")
                                                                            : QStringLiteral(" DESC, "));
    }
    out.sql += QStringLiteral("r.name ASC LIMIT ?");
    out.bindings << qint64(limit);
    return out;
}

SqliteCloudQueryCompiler::Statement
SqliteCloudQueryCompiler::named(const CloudQuery& query, const QStringList& names,
                                const std::optional<ReadRestriction>& restriction)
{
    // The name index finds each named record; its conditions are then checked on it alone.
    Statement out;
    out.sql = QLatin1StringView(pageColumns) +
              QStringLiteral(" FROM records r WHERE r.type = ? AND r.zone = ? AND r.name IN (%1) AND (")
                  .arg(placeholders(names.size()));
    out.bindings << query.recordType << CloudRecordID::defaultZoneName();
    for (const QString& name : names) {
        out.bindings << name;
    }
    appendPredicate(query.predicate, out, restriction, QStringLiteral("r.id"));
    out.sql += QLatin1Char(')');
    return out;
}
