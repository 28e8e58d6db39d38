#pragma once

#include <QSet>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <optional>

// A set of texts stored as a sorted array of strings.
struct StringSetPreferenceBridge {
    static QVariant serialize(const QSet<QString>& value)
    {
        QStringList sorted(value.begin(), value.end());
        std::sort(sorted.begin(), sorted.end());
        return QVariant(sorted);
    }
    static std::optional<QSet<QString>> deserialize(const QVariant& stored, QStringList& problems)
    {
        if (stored.typeId() != QMetaType::QVariantList && stored.typeId() != QMetaType::QStringList) {
            problems.append(QStringLiteral("not an array"));
            return std::nullopt;
        }
        QSet<QString> set;
        for (const QVariant& element : stored.toList()) {
            if (element.typeId() != QMetaType::QString) {
                problems.append(QStringLiteral("an element is not text"));
                return std::nullopt;
            }
            set.insert(element.toString());
        }
        return set;
    }
};
