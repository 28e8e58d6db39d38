#pragma once

#include "PreferenceBridge.h"
#include "RawEnumeration.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRectF>
#include <QSet>
#include <QVariantList>
#include <set>

// Stored forms of the main application's own settings.

// An enumeration stored as its raw text.
template <typename E> struct RawValueBridge {
    static QVariant serialize(E value) { return toRaw(value); }
    static std::optional<E> deserialize(const QVariant& stored, QStringList&)
    {
        if (stored.typeId() != QMetaType::QString) {
            return std::nullopt;
        }
        return fromRaw<E>(stored.toString());
    }
};

// A set of an enumeration stored as an array of raw texts; an element that is no raw value is left out.
template <typename E> struct RawValueSetBridge {
    static QVariant serialize(const std::set<E>& values)
    {
        QVariantList stored;
        for (const E value : values) {
            stored.append(toRaw(value));
        }
        return stored;
    }
    static std::optional<std::set<E>> deserialize(const QVariant& stored, QStringList& problems)
    {
        if (stored.typeId() != QMetaType::QVariantList) {
            return std::nullopt;
        }
        std::set<E> values;
        for (const QVariant& element : stored.toList()) {
            const std::optional<E> value =
                element.typeId() == QMetaType::QString ? fromRaw<E>(element.toString()) : std::nullopt;
            if (value) {
                values.insert(*value);
            } else {
                problems.append(QStringLiteral("unknown value %1").arg(element.toString()));
            }
        }
        return values;
    }
};

// A dictionary of texts stored as a dictionary of texts; a value that is no text is left out.
struct TextDictionaryBridge {
    static QVariant serialize(const QHash<QString, QString>& values);
    static std::optional<QHash<QString, QString>> deserialize(const QVariant& stored, QStringList& problems);
};

// An enumeration stored as text holding the JSON encoding of its raw value ("\"Most Recent\"").
template <typename E> struct JsonRawValueBridge {
    static QVariant serialize(E value)
    {
        const QByteArray json = QJsonDocument(QJsonArray{toRaw(value)}).toJson(QJsonDocument::Compact);
        // The array's brackets are the only difference from the encoding of the bare string.
        return QString::fromUtf8(json.mid(1, json.size() - 2));
    }
    static std::optional<E> deserialize(const QVariant& stored, QStringList&)
    {
        if (stored.typeId() != QMetaType::QString) {
            return std::nullopt;
        }
        const QJsonDocument document = QJsonDocument::fromJson("[" + stored.toString().toUtf8() + "]");
        const QJsonArray array = document.array();
        if (!document.isArray() || array.size() != 1 || !array.first().isString()) {
            return std::nullopt;
        }
        return fromRaw<E>(array.first().toString());
    }
};

// A window frame stored as text holding [[x,y],[width,height]].
struct WindowFrameBridge {
    static QVariant serialize(const QRectF& frame);
    static std::optional<QRectF> deserialize(const QVariant& stored, QStringList& problems);
};
