#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// What `vistrel-gallery PAGE [--dark] [--screenshot FILE]` asks for.
struct GalleryOptions {
    QString page;
    bool dark = false;
    QString screenshot;

    // Nothing when the arguments are not of that form or name no page.
    static std::optional<GalleryOptions> parse(const QStringList& arguments, const QStringList& pages);
    // "palette" -> "PalettePage".
    static QString componentName(const QString& page);
};
