#pragma once

#include <QList>
#include <QString>
#include <optional>

// Lookup for enumerations stored by raw string; each offers toRaw(E) and the list of its cases.
class RawValue {
public:
    RawValue() = delete;

    // The case whose raw value is exactly `raw` (case-sensitive); nothing for any other text.
    template <typename E> static std::optional<E> find(const QList<E>& cases, const QString& raw)
    {
        for (const E value : cases) {
            if (toRaw(value) == raw) {
                return value;
            }
        }
        return std::nullopt;
    }
};
