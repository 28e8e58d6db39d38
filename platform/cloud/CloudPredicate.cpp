#include "CloudPredicate.h"

#include <QStringList>

namespace {

QString quoted(const QString& text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('"'), QStringLiteral("\\\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

template <typename T> QString listText(const QList<T>& items, QString (*one)(const T&))
{
    QStringList parts;
    for (const T& item : items) {
        parts << one(item);
    }
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

QString stringText(const QString& s)
{
    return quoted(s);
}
QString intText(const qint64& n)
{
    return QString::number(n);
}
QString doubleText(const double& d)
{
    return QString::number(d, 'g', 17);
}
QString referenceText(const CloudReference& r)
{
    return QStringLiteral("<CKReference: %1>").arg(r.recordID.recordName);
}
QString dateText(const QDateTime& d)
{
    return QStringLiteral("CAST(%1, \"NSDate\")").arg(d.toString(Qt::ISODateWithMs));
}

QString valueText(const CloudValue& value)
{
    return std::visit(
        [](const auto& v) -> QString {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, QString>) {
                return stringText(v);
            } else if constexpr (std::is_same_v<T, qint64>) {
                return intText(v);
            } else if constexpr (std::is_same_v<T, double>) {
                return doubleText(v);
            } else if constexpr (std::is_same_v<T, QDateTime>) {
                return dateText(v);
            } else if constexpr (std::is_same_v<T, CloudReference>) {
                return referenceText(v);
            } else if constexpr (std::is_same_v<T, QList<QString>>) {
                return listText(v, &stringText);
            } else if constexpr (std::is_same_v<T, QList<qint64>>) {
                return listText(v, &intText);
            } else if constexpr (std::is_same_v<T, QList<double>>) {
                return listText(v, &doubleText);
            } else if constexpr (std::is_same_v<T, QList<CloudReference>>) {
                return listText(v, &referenceText);
            } else if constexpr (std::is_same_v<T, QList<QDateTime>>) {
                return listText(v, &dateText);
            } else {
                return QStringLiteral("<value>");
            }
        },
        value);
}

} // namespace

QString CloudPredicate::operatorSymbol(Operator op)
{
    switch (op) {
    case CloudPredicate::Operator::equal:
        return QStringLiteral("==");
    case CloudPredicate::Operator::notEqual:
        return QStringLiteral("!=");
    case CloudPredicate::Operator::less:
        return QStringLiteral("<");
    case CloudPredicate::Operator::lessOrEqual:
        return QStringLiteral("<=");
    case CloudPredicate::Operator::greater:
        return QStringLiteral(">");
    case CloudPredicate::Operator::greaterOrEqual:
        return QStringLiteral(">=");
    }
    return {};
}

CloudPredicate CloudPredicate::alwaysTrue()
{
    return CloudPredicate();
}

CloudPredicate CloudPredicate::compare(const QString& key, Operator op, const CloudValue& value)
{
    CloudPredicate predicate;
    predicate.kind_ = Kind::comparison;
    predicate.key_ = key;
    predicate.op_ = op;
    predicate.value_ = value;
    return predicate;
}

CloudPredicate CloudPredicate::equal(const QString& key, const CloudValue& value)
{
    return compare(key, Operator::equal, value);
}

CloudPredicate CloudPredicate::notEqual(const QString& key, const CloudValue& value)
{
    return compare(key, Operator::notEqual, value);
}

CloudPredicate CloudPredicate::in(const QString& key, const CloudValue& values)
{
    CloudPredicate predicate;
    predicate.kind_ = Kind::in;
    predicate.key_ = key;
    predicate.value_ = values;
    return predicate;
}

CloudPredicate CloudPredicate::contains(const QString& key, const CloudValue& value)
{
    CloudPredicate predicate;
    predicate.kind_ = Kind::contains;
    predicate.key_ = key;
    predicate.value_ = value;
    return predicate;
}

CloudPredicate CloudPredicate::anyBeginsWith(const QString& key, const QString& prefix)
{
    CloudPredicate predicate;
    predicate.kind_ = Kind::anyBeginsWith;
    predicate.key_ = key;
    predicate.value_ = prefix;
    return predicate;
}

CloudPredicate CloudPredicate::all(const QList<CloudPredicate>& predicates)
{
    CloudPredicate predicate;
    predicate.kind_ = Kind::conjunction;
    predicate.subpredicates_ = predicates;
    return predicate;
}

QString CloudPredicate::description() const
{
    switch (kind_) {
    case Kind::truePredicate:
        return QStringLiteral("TRUEPREDICATE");
    case Kind::comparison:
        return QStringLiteral("%1 %2 %3").arg(key_, operatorSymbol(op_), valueText(value_));
    case Kind::in:
        return QStringLiteral("%1 IN %2").arg(key_, valueText(value_));
    case Kind::contains:
        return QStringLiteral("%1 CONTAINS %2").arg(key_, valueText(value_));
    case Kind::anyBeginsWith:
        return QStringLiteral("ANY %1 BEGINSWITH %2").arg(key_, valueText(value_));
    case Kind::conjunction: {
        if (subpredicates_.isEmpty()) {
            return QStringLiteral("TRUEPREDICATE");
        }
        QStringList parts;
        for (const CloudPredicate& sub : subpredicates_) {
            parts << QLatin1Char('(') + sub.description() + QLatin1Char(')');
        }
        return parts.join(QStringLiteral(" AND "));
    }
    }
    return {};
}
