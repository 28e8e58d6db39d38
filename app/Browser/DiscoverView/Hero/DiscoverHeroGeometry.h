#pragma once

#include <QList>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The arithmetic of a paged hero's views: the page nearest a scroll position, and where the media of
// the current and the next page stand while the user pages (drift, bleed, offsets, opacities). Positions
// that are not finite numbers count as 0.
class DiscoverHeroGeometry : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    struct Layer {
        int page = 0;
        bool isNext = false;
        double offset = 0;
        double opacity = 1;
        int z = 0;

        bool operator==(const Layer&) const = default;
    };

    explicit DiscoverHeroGeometry(QObject* parent = nullptr) : QObject(parent) {}

    // How far one page's media drifts while paging: 24 % of the width within 180 … 360, 240 without a width.
    static double spread(double width);
    // The media's horizontal bleed on either side: 2 × max(spread, 180).
    static double bleed(double width);
    // The page index for the store while dragging: clamped, halves away from zero; nothing without pages.
    static std::optional<int> nearestPage(double position, int count);
    // At most two layers, the current page's first.
    static QList<Layer> layers(int count, double fractionalPage, double width);

    Q_INVOKABLE static double spreadFor(double width) { return spread(width); }
    Q_INVOKABLE static double bleedFor(double width) { return bleed(width); }
    // -1 without pages.
    Q_INVOKABLE static int nearestPageIndex(double position, int count);
    // Each layer as {page, isNext, offset, opacity, z}.
    Q_INVOKABLE static QVariantList layerList(int count, double fractionalPage, double width);
};
