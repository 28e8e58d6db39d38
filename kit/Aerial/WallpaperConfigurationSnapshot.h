#pragma once

#include <QMap>
#include <QSet>
#include <QString>

// What "Index.plist" shows, boiled down to the aerial identifiers per place and the other providers.
struct WallpaperConfigurationSnapshot {
    qint64 dataSize = 0;
    qint64 displayCount = 0;
    qint64 spaceCount = 0;
    QSet<QString> allSpacesAerialIDs;
    QSet<QString> systemDefaultAerialIDs;
    QMap<QString, QSet<QString>> displayAerialIDs;
    QMap<QString, QSet<QString>> spaceAerialIDs;
    QMap<QString, QMap<QString, QSet<QString>>> spaceDisplayAerialIDs;
    QSet<QString> nonVistrelProviders;
    QSet<QString> referencedAerialIDs; // filled on systems 27 and later
    bool unreadable = false;

    static WallpaperConfigurationSnapshot unreadableSnapshot();

    // Every identifier named at the top, per display, per space and anywhere else; not the per-space
    // per-display sets.
    QSet<QString> allReferencedAerialIDs() const;
    bool isEmptyOrDefaultShape() const;

    bool operator==(const WallpaperConfigurationSnapshot&) const = default;
};
