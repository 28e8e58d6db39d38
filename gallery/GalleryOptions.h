#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What `vistrel-gallery PAGE [--dark] [--screenshot FILE] [--push ROUTE]… [--sheet ROUTE]… [--at FRACTION]`
// asks for; the routes and the held fraction of a page change serve the navigation pages.
struct GalleryOptions {
    QString page;
    bool dark = false;
    QString screenshot;
    QStringList pushes;
    QStringList sheets;
    std::optional<double> at;

    // Nothing when the arguments are not of that form or name no page.
    static std::optional<GalleryOptions> parse(const QStringList& arguments, const QStringList& pages);
    // "palette" -> "PalettePage".
    static QString componentName(const QString& page);
};
