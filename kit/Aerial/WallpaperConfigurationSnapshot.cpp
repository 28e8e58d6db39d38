#include "WallpaperConfigurationSnapshot.h"

WallpaperConfigurationSnapshot WallpaperConfigurationSnapshot::unreadableSnapshot()
{
    WallpaperConfigurationSnapshot snapshot;
    snapshot.unreadable = true;
    return snapshot;
}

QSet<QString> WallpaperConfigurationSnapshot::allReferencedAerialIDs() const
{
    QSet<QString> ids = allSpacesAerialIDs | systemDefaultAerialIDs | referencedAerialIDs;
    for (const QSet<QString>& set : displayAerialIDs) {
        ids |= set;
    }
    for (const QSet<QString>& set : spaceAerialIDs) {
        ids |= set;
    }
    return ids;
}

bool WallpaperConfigurationSnapshot::isEmptyOrDefaultShape() const
{
    return !unreadable && displayCount == 0 && spaceCount == 0 && allSpacesAerialIDs.isEmpty() &&
           systemDefaultAerialIDs.isEmpty() && spaceAerialIDs.isEmpty() && nonVistrelProviders.isEmpty();
}
