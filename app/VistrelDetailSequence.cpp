#include "VistrelDetailSequence.h"

#include <QSet>

VistrelDetailSequence::VistrelDetailSequence(const QList<VistrelRecord>& records, QString selectedID)
    : selectedVistrelID(std::move(selectedID))
{
    QSet<QString> seen;
    for (const VistrelRecord& record : records) {
        const QString name = record.recordID().recordName;
        if (!seen.contains(name)) {
            seen.insert(name);
            vistrels.append(record);
        }
    }
}

std::optional<VistrelRecord> VistrelDetailSequence::selectedVistrel() const
{
    for (const VistrelRecord& record : vistrels) {
        if (record.recordID().recordName == selectedVistrelID) {
            return record;
        }
    }
    if (vistrels.isEmpty()) {
        return std::nullopt;
    }
    return vistrels.first();
}

size_t qHash(const VistrelDetailSequence& sequence, size_t seed) noexcept
{
    seed = qHash(sequence.vistrels.size(), seed);
    for (const VistrelRecord& record : sequence.vistrels) {
        seed = qHash(record, seed);
    }
    return qHash(sequence.selectedVistrelID, seed);
}
