#pragma once

#include <QString>

// Where a value sits in a property list, for error messages: "outer.items[2].name".
namespace PropertyListPath {

inline QString key(const QString& parent, const QString& key)
{
    return parent.isEmpty() ? key : parent + QLatin1Char('.') + key;
}

inline QString index(const QString& parent, qsizetype index)
{
    return QStringLiteral("%1[%2]").arg(parent).arg(index);
}

inline QString describe(const QString& path)
{
    return path.isEmpty() ? QStringLiteral("the root") : QStringLiteral("\"%1\"").arg(path);
}

} // namespace PropertyListPath
