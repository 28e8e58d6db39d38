#pragma once

#include <QPointF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <optional>

// What `vistrel-gallery PAGE [--variant V] [--dark|--light] [--size WxH] [--hover X,Y] [--scroll Y]
// [--page P] [--events] [--screenshot FILE]… [--bench SECONDS] [--push ROUTE]… [--sheet ROUTE]…
// [--at FRACTION]` or `vistrel-gallery --list` asks for; the routes and the held fraction of a page change
// serve the navigation pages; the collection pages take their switches below. A second --screenshot is
// taken a moment after the first; --bench drives the page's `benchStep(seconds)` every frame for SECONDS
// (the collection pages: a scripted wheel stream) and prints its frame times.
struct GalleryOptions {
    QString page;
    QString variant;
    bool dark = false;
    bool list = false;
    bool events = false;
    QString screenshot;
    QStringList laterScreenshots;
    QStringList pushes;
    QStringList sheets;
    std::optional<double> at;
    std::optional<QSize> size;
    std::optional<QPointF> hover;
    std::optional<double> scroll;
    std::optional<double> heroPage;
    // The collection pages: arrangement, item count, tiles coloured by index, the fixture source's page
    // size, delay in milliseconds and pages before it fails, an exhausted empty source, and a folder of
    // pictures for the cards.
    QString layout = QStringLiteral("masonry");
    std::optional<int> items;
    bool solidTiles = false;
    std::optional<int> pageSize;
    int delay = 0;
    std::optional<int> failAfter;
    bool exhausted = false;
    std::optional<double> bench;
    QString thumbnails;

    // Nothing when the arguments are not of that form or name no page.
    static std::optional<GalleryOptions> parse(const QStringList& arguments, const QStringList& pages);
    // "palette" -> "PalettePage".
    static QString componentName(const QString& page);
};
