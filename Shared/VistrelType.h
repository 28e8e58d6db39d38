#pragma once

#include <QJsonValue>
#include <QString>
#include <optional>

// The content type of a playlist item.
enum class VistrelType { video };

QString toRaw(VistrelType type);
std::optional<VistrelType> vistrelTypeFromRaw(const QString& raw);
QJsonValue toJson(VistrelType type);
VistrelType vistrelTypeFromJson(const QJsonValue& value, const QString& codingPath = {});
