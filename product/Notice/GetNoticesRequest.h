#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

// The body of a "getAnnouncements" call; appVersion is left out when absent.
struct GetNoticesRequest {
    QString productId;
    std::optional<QString> appVersion;

    QJsonObject toJson() const;
};
