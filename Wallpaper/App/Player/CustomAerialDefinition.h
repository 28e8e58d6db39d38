#pragma once

#include <QString>
#include <QUrl>

// One vistrel to stage as a system aerial.
struct CustomAerialDefinition {
    QString title;
    QUrl videoURL;
    QUrl thumbnailURL;
    QString vistrelId;
    // The screen's UUID in upper-case text.
    QString screenID;

    bool operator==(const CustomAerialDefinition&) const = default;
};
