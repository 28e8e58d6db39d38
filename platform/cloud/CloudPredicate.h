#pragma once

#include "CloudValue.h"

#include <QList>
#include <QString>
#include <memory>

// A query predicate: a small tree of the forms the public database answers.
// Keys are field names, or "creationDate" / "modificationDate" for the system dates.
class CloudPredicate {
public:
    enum class Kind { truePredicate, comparison, in, contains, anyBeginsWith, conjunction };
    enum class Operator { equal, notEqual, less, lessOrEqual, greater, greaterOrEqual };

    static CloudPredicate alwaysTrue();
    static CloudPredicate compare(const QString& key, Operator op, const CloudValue& value);
    static CloudPredicate equal(const QString& key, const CloudValue& value);
    static CloudPredicate notEqual(const QString& key, const CloudValue& value);
    // key IN values (a list value: QList<QString>, QList<qint64>, QList<CloudReference>, …)
    static CloudPredicate in(const QString& key, const CloudValue& values);
    // list field `key` CONTAINS value
    static CloudPredicate contains(const QString& key, const CloudValue& value);
    // ANY list field `key` BEGINSWITH prefix
    static CloudPredicate anyBeginsWith(const QString& key, const QString& prefix);
    static CloudPredicate all(const QList<CloudPredicate>& predicates);

    Kind kind() const { return kind_; }
    const QString& key() const { return key_; }
    Operator op() const { return op_; }
    const CloudValue& value() const { return value_; }
    const QList<CloudPredicate>& subpredicates() const { return subpredicates_; }

    // The predicate in the platform's format syntax, for logs.
    QString description() const;
    // "==", "!=", "<", "<=", ">" or ">=".
    static QString operatorSymbol(Operator op);

private:
    CloudPredicate() = default;

    Kind kind_ = Kind::truePredicate;
    QString key_;
    Operator op_ = Operator::equal;
    CloudValue value_;
    QList<CloudPredicate> subpredicates_;
};
