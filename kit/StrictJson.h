#pragma once

#include <QJsonObject>
#include <QString>

// Reads of required JSON members for strict decoders: a missing key or a value of another type
// throws DecodingError, nothing is defaulted.
class StrictJson {
public:
    StrictJson() = delete;

    static double number(const QJsonObject& json, const QString& key);
    // A number without fraction that fits a signed 64-bit integer exactly.
    static qint64 integer(const QJsonObject& json, const QString& key);
};
