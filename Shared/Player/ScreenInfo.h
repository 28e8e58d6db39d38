#pragma once

#include <QRect>
#include <QString>
#include <QUuid>
#include <optional>

// One connected screen as the player engine sees it: the output's name (its identity while connected),
// its frame, its persistent UUID when it has one, and the name shown to the user (the monitor's product
// name, else the output's name; empty when the provider knows none).
struct ScreenInfo {
    QString name;
    QRect frame;
    std::optional<QUuid> uuid;
    QString localizedName = {};

    // The name the user knows the screen by; the output's name where the monitor gives none.
    QString shownName() const { return localizedName.isEmpty() ? name : localizedName; }

    bool operator==(const ScreenInfo&) const = default;
};
