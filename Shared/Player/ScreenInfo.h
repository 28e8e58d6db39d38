#pragma once

#include <QRect>
#include <QString>
#include <QUuid>
#include <optional>

// One connected screen as the player engine sees it: the output's name (its identity while connected),
// its frame, and its persistent UUID when it has one.
struct ScreenInfo {
    QString name;
    QRect frame;
    std::optional<QUuid> uuid;

    bool operator==(const ScreenInfo&) const = default;
};
