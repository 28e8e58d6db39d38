#pragma once

#include <QJsonValue>
#include <QString>
#include <optional>

// The administration results write an absent text as null and read anything but a text as absent.
inline QJsonValue optionalJson(const std::optional<QString>& text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

inline std::optional<QString> optionalText(const QJsonValue& value)
{
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}
