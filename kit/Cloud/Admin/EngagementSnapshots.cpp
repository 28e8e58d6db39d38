#include "EngagementSnapshots.h"

EngagementSnapshots::Entry EngagementSnapshots::compact(const UserEngagementSnapshot& snapshot,
                                                        VistrelNameTable& names)
{
    Entry entry;
    entry.librarySize = qint32(snapshot.libraryIds.size());
    entry.ids.reserve(snapshot.libraryIds.size() + snapshot.favoriteIds.size());
    for (const QStringList* list : {&snapshot.libraryIds, &snapshot.favoriteIds}) {
        for (const QString& name : *list) {
            entry.ids.append(names.intern(name));
        }
    }
    return entry;
}

UserEngagementSnapshot EngagementSnapshots::expand(const Entry& entry, const VistrelNameTable& names)
{
    UserEngagementSnapshot snapshot;
    snapshot.libraryIds.reserve(entry.librarySize);
    snapshot.favoriteIds.reserve(entry.ids.size() - entry.librarySize);
    for (qsizetype i = 0; i < entry.ids.size(); ++i) {
        (i < entry.librarySize ? snapshot.libraryIds : snapshot.favoriteIds).append(names.name(entry.ids[i]));
    }
    return snapshot;
}

UserEngagementSnapshot EngagementSnapshots::value(const QString& profile) const
{
    const auto found = entries_.constFind(profile);
    return found == entries_.constEnd() ? UserEngagementSnapshot{} : expand(*found, names_);
}

void EngagementSnapshots::insert(const QString& profile, const UserEngagementSnapshot& snapshot)
{
    entries_.insert(profile, compact(snapshot, names_));
}

bool EngagementSnapshots::operator==(const EngagementSnapshots& other) const
{
    if (size() != other.size()) {
        return false;
    }
    for (auto it = entries_.cbegin(); it != entries_.cend(); ++it) {
        const auto theirs = other.entries_.constFind(it.key());
        if (theirs == other.entries_.constEnd() || expand(*it, names_) != expand(*theirs, other.names_)) {
            return false;
        }
    }
    return true;
}
