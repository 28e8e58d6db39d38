#pragma once

#include "VistrelRecord.h"

#include <QList>

// The items a page opened a detail page from, so that the detail page has the neighbouring items too.
struct VistrelDetailSequence {
    // Keeps the first record of each record name, in the given order; the selected id is kept as given.
    VistrelDetailSequence(const QList<VistrelRecord>& vistrels, QString selectedVistrelID);

    QList<VistrelRecord> vistrels;
    QString selectedVistrelID;

    // The record named by the selected id, else the first record; nothing when there are none.
    std::optional<VistrelRecord> selectedVistrel() const;

    bool operator==(const VistrelDetailSequence&) const = default;
};

size_t qHash(const VistrelDetailSequence& sequence, size_t seed = 0) noexcept;
