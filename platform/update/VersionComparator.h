#pragma once

#include <QString>

// Orders version texts: runs of decimal digits compare by value (1.10 after 1.9), other characters one
// by one, and a text that begins a longer one comes first. No locale applies.
class VersionComparator {
public:
    // Negative, zero or positive as `left` is older than, equal to or newer than `right`.
    static int compare(const QString& left, const QString& right);
    // Whether (version, build) is newer than (otherVersion, otherBuild); the version decides first.
    static bool isNewer(const QString& version, const QString& build, const QString& otherVersion,
                        const QString& otherBuild);
};
