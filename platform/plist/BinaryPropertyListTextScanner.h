#pragma once

#include "PropertyListPath.h"

#include <QByteArray>
#include <QHash>
#include <QString>

// Walks a binary property list's objects from its top object and refuses a string or dictionary key
// that holds a NUL character. libplist asserts on such a key as soon as it is read (its API offers no
// way to see a key's length first) and silently cuts such a string short, so this reads the bytes
// itself. Structure errors are refused too, and so is a list whose objects, expanded as libplist copies
// each shared one, would make more nodes than the list has bytes: every reference takes a byte at least,
// so only containers shared over and over (a small file that expands to millions of nodes) pass it.
class BinaryPropertyListTextScanner {
public:
    explicit BinaryPropertyListTextScanner(const QByteArray& data);
    // Throws PropertyListError naming the key path.
    void check();

private:
    struct Sized {
        quint64 count = 0;
        qsizetype start = 0;
    };

    // The number of nodes the object expands to.
    quint64 visit(quint64 object, const PropertyListPath::Node& path, int depth);
    // Refuses a string object holding a NUL; a key's text comes back (a null QString for an object that
    // is no string, or for a value, which is only checked).
    QString text(quint64 object, const PropertyListPath::Node& path, bool key);
    qsizetype objectOffset(quint64 object) const;
    Sized sizedContents(qsizetype offset) const;
    quint64 readUnsigned(qsizetype offset, int size) const;
    [[noreturn]] static void malformed();
    [[noreturn]] static void tooManyNodes();

    const QByteArray& data_;
    int offsetSize_ = 0;
    int referenceSize_ = 0;
    quint64 objectCount_ = 0;
    quint64 topObject_ = 0;
    qsizetype offsetTable_ = 0;
    // Each object's expanded node count, once visited.
    QHash<quint64, quint64> expanded_;
};
