#pragma once

#include <QJsonObject>
#include <QString>
#include <QUuid>
#include <optional>

// A web page on which a submission's picture was found.
struct SourceMatch {
    QUuid id = QUuid::createUuid();
    QString url;
    std::optional<QString> title;
    std::optional<QString> pageTitle;

    QJsonObject toJson() const;
    // Lenient: what is missing or of another kind keeps its initial value.
    static SourceMatch fromJson(const QJsonObject& json);
};
