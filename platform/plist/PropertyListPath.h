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

// Where a node sits, as the chain of its parents (a key or an index below each); spelled out only for an
// error, since a large list has hundreds of thousands of nodes.
struct Node {
    const Node* parent = nullptr;
    const QString* key = nullptr;
    qsizetype index = -1;

    QString text() const
    {
        if (!parent) {
            return QString();
        }
        const QString above = parent->text();
        return key ? PropertyListPath::key(above, *key) : PropertyListPath::index(above, index);
    }
};

} // namespace PropertyListPath
