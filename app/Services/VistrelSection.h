#pragma once

#include "VistrelCatalogItem.h"

#include <QList>
#include <QString>
#include <optional>

// One shelf of the Discover page, built from a synced shelf section.
struct VistrelSection {
    QString id;                        // unique among the shelves of one page
    std::optional<QString> identifier; // the section's, or nothing when missing or empty
    QString title;
    QList<VistrelCatalogItem> items;
    QString query;                             // the section's detail route, or empty
    QString style = QStringLiteral("regular"); // the section's style, or "regular"

    bool operator==(const VistrelSection&) const = default;
};

inline size_t qHash(const VistrelSection& section, size_t seed = 0) noexcept
{
    return qHash(section.id, seed);
}
