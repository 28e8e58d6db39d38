#pragma once

#include <QList>
#include <QString>
#include <array>
#include <optional>

// Enumerations stored as raw strings. Each one specialises EnumerationCases with its cases in
// declaration order and declares `QString toRaw(E)` beside it.
template <typename E> struct EnumerationCases;

template <typename E> QList<E> allCases()
{
    const auto& cases = EnumerationCases<E>::values;
    return QList<E>(cases.begin(), cases.end());
}

// The case whose raw value equals `raw` exactly; nothing for any other text.
template <typename E> std::optional<E> fromRaw(const QString& raw)
{
    for (const E value : EnumerationCases<E>::values) {
        if (toRaw(value) == raw) {
            return value;
        }
    }
    return std::nullopt;
}
