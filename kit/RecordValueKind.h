#pragma once

#include "CloudValue.h"

#include <concepts>
#include <optional>

// The kinds of value a record field may hold, and how each is stored in a record.
template <typename T>
concept RecordValueKind = std::same_as<T, QString> || std::same_as<T, qint64> || std::same_as<T, bool> ||
    std::same_as<T, double> || std::same_as<T, QByteArray> || std::same_as<T, QList<QString>> ||
    std::same_as<T, CloudAsset> || std::same_as<T, CloudReference> || std::same_as<T, QList<CloudReference>>;

// Checked conversion between a stored value and a field value: a value of another kind is no value.
template <RecordValueKind T> struct RecordValueCoding {
    static std::optional<T> read(const CloudValue& stored)
    {
        if (const T* typed = std::get_if<T>(&stored)) {
            return *typed;
        }
        return std::nullopt;
    }
    static CloudValue write(const T& value) { return value; }
};

// A Bool is stored as the 64-bit integer 0 or 1; any other number is no Bool.
template <> struct RecordValueCoding<bool> {
    static std::optional<bool> read(const CloudValue& stored)
    {
        const qint64* number = std::get_if<qint64>(&stored);
        if (!number || (*number != 0 && *number != 1)) {
            return std::nullopt;
        }
        return *number == 1;
    }
    static CloudValue write(bool value) { return qint64(value ? 1 : 0); }
};
