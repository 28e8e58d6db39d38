#pragma once

#include <QByteArray>
#include <QVariant>

// Writes a property list in the binary format ("bplist00") in time linear in its size, with equal
// strings stored once; the general writer takes minutes for the engagement cache of 100,000 users.
// Takes the QVariant forms of platform/plist: maps, lists, strings, integers, doubles, booleans, bytes
// and dates. Throws PropertyListError for any other value.
class BinaryPropertyListWriter {
public:
    BinaryPropertyListWriter() = delete;

    static QByteArray write(const QVariant& value);
};
