#pragma once

#include <QJsonObject>
#include <QString>
#include <QUrl>

// One custom aerial to stage for one screen, as the wallpaper client hands it over.
struct CustomAerialDefinition {
    QString title;
    QUrl videoURL;
    QUrl thumbnailURL;
    QString vistrelId;
    QString screenID;

    // All five members are required; URLs are absolute URL texts. Throws DecodingError.
    static CustomAerialDefinition fromJson(const QJsonObject& object);
    QJsonObject toJson() const;
    bool operator==(const CustomAerialDefinition&) const = default;
};
