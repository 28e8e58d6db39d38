#pragma once

#include <QStringList>
#include <QVariant>
#include <optional>

// A list of text kept as a property-list array; entries that are not text are left out and reported.
struct StringListBridge {
    static QVariant serialize(const QStringList& values)
    {
        QVariantList stored;
        for (const QString& value : values) {
            stored.append(value);
        }
        return stored;
    }
    static std::optional<QStringList> deserialize(const QVariant& stored, QStringList& problems)
    {
        if (stored.typeId() != QMetaType::QVariantList) {
            return std::nullopt;
        }
        QStringList values;
        const QVariantList entries = stored.toList();
        for (qsizetype i = 0; i < entries.size(); ++i) {
            if (entries.at(i).typeId() == QMetaType::QString) {
                values.append(entries.at(i).toString());
            } else {
                problems.append(QStringLiteral("entry %1 is not text").arg(i));
            }
        }
        return values;
    }
};
