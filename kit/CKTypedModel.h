#pragma once

#include "CKModel.h"

// The constructors every record class offers: from an existing record, a new record named by a
// random UUID, or a new record with a given name, both in the default zone.
template <typename Self, typename Base = CKModel> class CKTypedModel : public Base {
public:
    explicit CKTypedModel(CloudRecord record) : Base(std::move(record)) {}
    CKTypedModel() : Base(CloudRecord(Self::recordType())) {}
    explicit CKTypedModel(const QString& recordName)
        : Base(CloudRecord(Self::recordType(), CloudRecordID{recordName}))
    {
    }
};
