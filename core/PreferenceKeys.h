#pragma once

#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QUuid>
#include <QVariant>

// Values that views report up their tree, and how two reports combine.

struct IdentifiableBoundsPreferenceData {
    QUuid id;
    QRectF bounds;
    bool operator==(const IdentifiableBoundsPreferenceData&) const = default;
};

struct IdentifiableDimensionPreferenceData {
    QVariant id;
    qreal dimension = 0;
    bool operator==(const IdentifiableDimensionPreferenceData&) const = default;
};

struct IdentifiableSizePreferenceData {
    QVariant id;
    QSizeF size;
    bool operator==(const IdentifiableSizePreferenceData&) const = default;
};

// The bounds of identified views, in the order they were reported; nothing is merged.
struct IdentifiableBoundsPreferenceKey {
    using Value = QList<IdentifiableBoundsPreferenceData>;
    static Value defaultValue() { return {}; }
    static void reduce(Value& value, const Value& next) { value.append(next); }
};

// The last reported size wins. Views that report nothing report `fallback`, which code may set.
struct SizePreferenceKey {
    using Value = QSizeF;
    static inline Value fallback{};
    static Value defaultValue() { return fallback; }
    static void reduce(Value& value, const Value& next) { value = next; }
};

// The last reported length wins; `fallback` as for sizes.
struct DimensionPreferenceKey {
    using Value = qreal;
    static inline Value fallback = 0;
    static Value defaultValue() { return fallback; }
    static void reduce(Value& value, const Value& next) { value = next; }
};

// The largest reported value; a value that is not a number stays.
struct GeometryPreferenceKey {
    using Value = qreal;
    static Value defaultValue() { return 0; }
    static void reduce(Value& value, const Value& next)
    {
        if (value <= next) {
            value = next;
        }
    }
};

// Combines the values of a subtree in child order, starting from the key's default.
template <typename Key> typename Key::Value combined(const QList<typename Key::Value>& values)
{
    typename Key::Value result = Key::defaultValue();
    for (const auto& value : values) {
        Key::reduce(result, value);
    }
    return result;
}
