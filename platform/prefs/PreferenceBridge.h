#pragma once

#include "PreferencesError.h"

#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <cmath>
#include <optional>

// How a value of type T is kept in a property-list store. `serialize` gives the stored form (an invalid
// QVariant for "no value", which removes the key) and throws PreferencesError for a value that has no
// stored form. `deserialize` gives no value for a stored form of another type; `problems` collects what
// a lenient decoder had to leave out.
template <typename T> struct PreferenceBridge;

template <> struct PreferenceBridge<bool> {
    static QVariant serialize(bool value) { return value; }
    static std::optional<bool> deserialize(const QVariant& stored, QStringList&)
    {
        if (stored.typeId() != QMetaType::Bool) {
            return std::nullopt;
        }
        return stored.toBool();
    }
};

template <> struct PreferenceBridge<qint64> {
    static QVariant serialize(qint64 value) { return value; }
    static std::optional<qint64> deserialize(const QVariant& stored, QStringList&)
    {
        if (stored.typeId() != QMetaType::LongLong) {
            return std::nullopt;
        }
        return stored.toLongLong();
    }
};

template <> struct PreferenceBridge<double> {
    static QVariant serialize(double value)
    {
        if (!std::isfinite(value)) {
            throw PreferencesError(PreferencesError::Kind::unencodableValue,
                                   QStringLiteral("A number that is not finite cannot be stored"));
        }
        return value;
    }
    static std::optional<double> deserialize(const QVariant& stored, QStringList&)
    {
        if (stored.typeId() != QMetaType::Double && stored.typeId() != QMetaType::LongLong) {
            return std::nullopt;
        }
        return stored.toDouble();
    }
};

template <> struct PreferenceBridge<QString> {
    static QVariant serialize(const QString& value) { return value; }
    static std::optional<QString> deserialize(const QVariant& stored, QStringList&)
    {
        if (stored.typeId() != QMetaType::QString) {
            return std::nullopt;
        }
        return stored.toString();
    }
};

// An optional value: none removes the key; a stored value that does not decode reads as none.
template <typename T, typename Bridge = PreferenceBridge<T>> struct OptionalBridge {
    static QVariant serialize(const std::optional<T>& value)
    {
        return value ? Bridge::serialize(*value) : QVariant();
    }
    static std::optional<std::optional<T>> deserialize(const QVariant& stored, QStringList& problems)
    {
        if (auto value = Bridge::deserialize(stored, problems)) {
            return std::optional<T>(std::move(*value));
        }
        return std::nullopt;
    }
};

template <typename T> struct PreferenceBridge<std::optional<T>> : OptionalBridge<T> {
};
