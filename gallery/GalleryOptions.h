#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What `vistrel-gallery PAGE [--dark] [--screenshot FILE] [--push ROUTE]… [--sheet ROUTE]… [--at FRACTION]`
// and the collection pages' switches ask for; the routes and the held fraction of a page change serve the
// navigation pages.
struct GalleryOptions {
    QString page;
    bool dark = false;
    QString screenshot;
    QStringList pushes;
    QStringList sheets;
    std::optional<double> at;
    // The collection pages: arrangement, item count, tiles coloured by index, the fixture source's page
    // size, delay in milliseconds and pages before it fails, an exhausted empty source, event lines, and
    // a scripted wheel stream of that many seconds whose frame times are printed, and
    // a folder of pictures for the cards.
    QString layout = QStringLiteral("masonry");
    std::optional<int> items;
    bool solidTiles = false;
    std::optional<int> pageSize;
    int delay = 0;
    std::optional<int> failAfter;
    bool exhausted = false;
    bool events = false;
    std::optional<double> bench;
    QString thumbnails;

    // Nothing when the arguments are not of that form or name no page.
    static std::optional<GalleryOptions> parse(const QStringList& arguments, const QStringList& pages);
    // "palette" -> "PalettePage".
    static QString componentName(const QString& page);
};
