#pragma once

#include <QStringList>

// One profile's lists as the engagement cache stores them: the vistrel IDs of its library and of its
// favourites, each once and in ascending order.
struct UserEngagementSnapshot {
    QStringList libraryIds;
    QStringList favoriteIds;
    bool operator==(const UserEngagementSnapshot&) const = default;
};
