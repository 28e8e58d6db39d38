#pragma once

#include "UserEngagementSnapshot.h"
#include "VistrelNameTable.h"

#include <QHash>
#include <QList>
#include <QString>

// The engagement cache's snapshots by profile record name, each list held as numbers in one table of
// vistrel names. Read and written as the lists of names they stand for; two sets are equal when every
// profile has the same lists, whatever the numbering.
class EngagementSnapshots {
public:
    // One profile's lists as numbers of a table: the library, then the favourites, each in the order of
    // its names.
    struct Entry {
        QList<qint32> ids;
        qint32 librarySize = 0;
    };

    EngagementSnapshots() = default;
    explicit EngagementSnapshots(VistrelNameTable names) : names_(std::move(names)) {}

    static Entry compact(const UserEngagementSnapshot& snapshot, VistrelNameTable& names);
    static UserEngagementSnapshot expand(const Entry& entry, const VistrelNameTable& names);

    const VistrelNameTable& names() const { return names_; }
    const QHash<QString, Entry>& entries() const { return entries_; }
    qsizetype size() const { return entries_.size(); }
    bool isEmpty() const { return entries_.isEmpty(); }
    bool contains(const QString& profile) const { return entries_.contains(profile); }
    void reserve(qsizetype profiles) { entries_.reserve(profiles); }

    // Empty lists for a profile without a snapshot.
    UserEngagementSnapshot value(const QString& profile) const;
    // Replaces the profile's snapshot; the entry's numbers are of this set's table.
    void insertEntry(const QString& profile, Entry entry) { entries_.insert(profile, std::move(entry)); }
    void insert(const QString& profile, const UserEngagementSnapshot& snapshot);

    bool operator==(const EngagementSnapshots& other) const;

private:
    VistrelNameTable names_;
    QHash<QString, Entry> entries_;
};
