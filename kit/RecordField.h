#pragma once

#include <QString>

// What every field wrapper has: the field's name and its record key. The key is the name, except
// where a record class stores a field under another key.
struct RecordField {
    QString name;
    QString key;

    // The stored-field label of the field, as a record class lists it: the name after "_".
    QString label() const { return QLatin1Char('_') + name; }
};
