#pragma once

#include "JsonCoding.h"

#include <optional>

// A field that coding skips: it is never written, not even its key, and always reads back as none,
// whatever the stored data holds. T need not be codable.
template <typename T> struct CodableIgnored {
    std::optional<T> wrappedValue;

    bool operator==(const CodableIgnored&) const = default;
};

template <typename T> struct JsonCoding<CodableIgnored<T>> {
    static QJsonValue encode(const CodableIgnored<T>&) { return QJsonValue(QJsonValue::Undefined); }
    static CodableIgnored<T> decode(const QJsonValue&, const QString&) { return {}; }
    static CodableIgnored<T> missing() { return {}; }
};
