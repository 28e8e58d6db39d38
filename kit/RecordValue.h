#pragma once

#include "RecordField.h"
#include "RecordValueKind.h"

// A field that always reads as a value: the record's value under the key when it has the field's
// kind, otherwise the default.
template <RecordValueKind Value> struct RecordValue : RecordField {
    RecordValue(const QString& key, Value defaultValue)
        : RecordField{key, key}, defaultValue(std::move(defaultValue))
    {
    }
    RecordValue(const QString& name, const QString& key, Value defaultValue)
        : RecordField{name, key}, defaultValue(std::move(defaultValue))
    {
    }

    Value defaultValue;
};
