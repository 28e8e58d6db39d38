#pragma once

#include <QRectF>
#include <QString>

// One shelf's entry in the shelf controls: its frame in window coordinates and which chevrons it shows.
struct DiscoverShelfControlsSource {
    QString sectionID;
    QRectF frame;
    bool showsLeft = false;
    bool showsRight = false;

    bool showsAny() const { return showsLeft || showsRight; }
    // Within half a point in every frame component, with the same id and flags.
    bool isApproximatelyEqual(const DiscoverShelfControlsSource& other) const;
    static bool isApproximatelyEqual(const QRectF& left, const QRectF& right);

    bool operator==(const DiscoverShelfControlsSource&) const = default;
};
