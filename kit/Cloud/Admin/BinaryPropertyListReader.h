#pragma once

#include <QByteArray>
#include <QVariant>

// Reads a binary property list ("bplist00") into the QVariant forms of platform/plist, in one pass over
// its objects with every string decoded once and shared: the engagement cache of 100,000 users names the
// same vistrels millions of times, and the general reader builds a node of its own for each. Anything
// else (the XML format, keyed-archive UIDs, sets, 128-bit integers) goes to PropertyList::fromData, so
// both read a file alike. Throws PropertyListError for a malformed file.
class BinaryPropertyListReader {
public:
    BinaryPropertyListReader() = delete;

    static QVariant read(const QByteArray& data);
};
