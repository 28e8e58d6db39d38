#pragma once

#include <QRect>
#include <QString>

// The screen whose desktop picture is set: its output name (e.g. "HDMI-1") and its frame in the
// virtual desktop.
struct DesktopScreen {
    QString name;
    QRect frame;

    bool operator==(const DesktopScreen&) const = default;
};
