#pragma once

#include "CloudRecordID.h"
#include "CloudValue.h"

// A plain copy of the record ID behind a media reference of a submission.
struct AIReviewAssetReference {
    // The owner of every zone of the public database.
    static QString defaultOwnerName() { return QStringLiteral("__defaultOwner__"); }

    QString recordName;
    QString zoneName = CloudRecordID::defaultZoneName();
    QString ownerName = defaultOwnerName();

    static AIReviewAssetReference from(const CloudRecordID& recordID)
    {
        return {recordID.recordName, recordID.zoneName, defaultOwnerName()};
    }
    static AIReviewAssetReference from(const CloudReference& reference) { return from(reference.recordID); }
    CloudRecordID recordID() const { return CloudRecordID{recordName, zoneName}; }
    bool operator==(const AIReviewAssetReference&) const = default;
};
