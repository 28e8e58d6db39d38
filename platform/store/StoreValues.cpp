#include "StoreValues.h"

#include <QDateTime>

namespace StoreValues {

QVariant toStored(AttributeType type, const QVariant& natural)
{
    if (!natural.isValid() || natural.isNull()) {
        return {};
    }
    switch (type) {
    case AttributeType::string:
        return natural.toString();
    case AttributeType::int64:
        return natural.toLongLong();
    case AttributeType::real:
        return natural.toDouble();
    case AttributeType::date:
        if (natural.metaType().id() == QMetaType::QDateTime) {
            return natural.toDateTime().toMSecsSinceEpoch();
        }
        return natural.toLongLong();
    case AttributeType::binary:
        return natural.toByteArray();
    }
    return {};
}

QVariant toNatural(AttributeType type, const QVariant& stored)
{
    if (!stored.isValid() || stored.isNull()) {
        if (type == AttributeType::int64) {
            return qint64(0);
        }
        if (type == AttributeType::real) {
            return 0.0;
        }
        return {};
    }
    switch (type) {
    case AttributeType::string:
        return stored.toString();
    case AttributeType::int64:
        return stored.toLongLong();
    case AttributeType::real:
        return stored.toDouble();
    case AttributeType::date:
        return QDateTime::fromMSecsSinceEpoch(stored.toLongLong(), Qt::UTC);
    case AttributeType::binary:
        return stored.toByteArray();
    }
    return {};
}

int compare(const QVariant& a, const QVariant& b)
{
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    if (aNull && bNull) {
        return 0;
    }
    if (aNull || bNull) {
        return aNull ? -1 : 1;
    }
    auto rank = [](const QVariant& v) {
        switch (v.metaType().id()) {
        case QMetaType::LongLong:
        case QMetaType::Int:
        case QMetaType::Double:
            return 1;
        case QMetaType::QString:
            return 2;
        default:
            return 3;
        }
    };
    const int ra = rank(a);
    const int rb = rank(b);
    if (ra != rb) {
        return ra < rb ? -1 : 1;
    }
    if (ra == 1) {
        if (a.metaType().id() == QMetaType::Double || b.metaType().id() == QMetaType::Double) {
            const double x = a.toDouble();
            const double y = b.toDouble();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        const qint64 x = a.toLongLong();
        const qint64 y = b.toLongLong();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    if (ra == 2) {
        // SQLite compares UTF-8 bytes, which orders code points.
        const QByteArray x = a.toString().toUtf8();
        const QByteArray y = b.toString().toUtf8();
        const int order = x.compare(y);
        return order < 0 ? -1 : (order > 0 ? 1 : 0);
    }
    const int order = a.toByteArray().compare(b.toByteArray());
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

QString quotedName(const QString& name)
{
    return QLatin1Char('"') + name + QLatin1Char('"');
}

} // namespace StoreValues
