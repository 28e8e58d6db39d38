#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

class BinaryPropertyListParser;

// Walks the objects of a binary property list ("bplist00") where they lie, for values that are built
// without a QVariant tree (the general reader makes a node of its own for each object, then a QVariant of
// each): every string is decoded once and shared, and the engagement cache of 100,000 users names the same
// vistrels millions of times. Offsets and counts are checked as they are reached; a malformed file throws
// PropertyListError.
class BinaryPropertyListReader {
public:
    static bool isBinary(const QByteArray& data);

    class Node {
    public:
        bool isDictionary() const;
        bool isArray() const;
        bool isString() const;
        bool isInteger() const;
        bool isDate() const;
        QString string() const;
        qint64 integer() const;
        QDateTime date() const;
        // A dictionary's entries or an array's elements.
        qsizetype count() const;
        Node element(qsizetype index) const;
        // An array's elements, or nothing when it is no array or one is not a string.
        std::optional<QStringList> strings() const;
        QString key(qsizetype index) const;
        Node entryValue(qsizetype index) const;
        std::optional<Node> value(const QString& key) const;

        template <typename Visit> void forEachEntry(Visit&& visit) const
        {
            for (qsizetype i = 0, n = count(); i < n; ++i) {
                visit(key(i), entryValue(i));
            }
        }
        template <typename Visit> void forEachElement(Visit&& visit) const
        {
            for (qsizetype i = 0, n = count(); i < n; ++i) {
                visit(element(i));
            }
        }

    private:
        friend class BinaryPropertyListReader;
        Node(BinaryPropertyListParser* parser, quint64 object) : parser_(parser), object_(object) {}

        BinaryPropertyListParser* parser_;
        quint64 object_;
    };

    // Checks the header and the trailer; the objects are checked as they are reached.
    explicit BinaryPropertyListReader(const QByteArray& data);
    ~BinaryPropertyListReader();
    BinaryPropertyListReader(const BinaryPropertyListReader&) = delete;
    BinaryPropertyListReader& operator=(const BinaryPropertyListReader&) = delete;

    Node root() const;

private:
    QByteArray data_;
    std::unique_ptr<BinaryPropertyListParser> parser_;
};
