#pragma once

#include "RecordField.h"
#include "RecordValueKind.h"

// A field that may be absent: it reads as nothing when the record holds no value of its kind, and
// writing nothing removes the key.
template <RecordValueKind Value> struct OptionalRecordValue : RecordField {
    explicit OptionalRecordValue(const QString& key) : RecordField{key, key} {}
};
