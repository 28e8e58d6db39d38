#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

// Writes a property list in the binary format ("bplist00") in time linear in its size, with equal
// strings stored once; the general writer takes minutes for the engagement cache of 100,000 users.
// Objects are added children first, each returning its reference for the containers that hold it; the
// caches write their entries this way without a QVariant tree. write() takes the QVariant forms of
// platform/plist: maps, lists, strings, integers, doubles, booleans, bytes and dates, and throws
// PropertyListError for any other value.
class QIODevice;

class BinaryPropertyListWriter {
public:
    // With a sink, the bytes go to it in blocks as they are made, and finish() gives nothing: a large
    // cache is not held whole in memory. A failed write throws PropertyListError.
    explicit BinaryPropertyListWriter(QIODevice* sink = nullptr);

    static QByteArray write(const QVariant& value);

    int string(const QString& text);
    // The references of `texts`, in order.
    std::vector<int> strings(const QStringList& texts);
    int integer(qint64 value);
    int boolean(bool value);
    int real(double value);
    int date(const QDateTime& value);
    int bytes(const QByteArray& data);
    int array(const std::vector<int>& items);
    // Keys are string references, each with the value of the same place.
    int dictionary(const std::vector<int>& keys, const std::vector<int>& values);
    // Room for this many objects, container references and distinct strings in all, so that the tables
    // are not copied as they grow.
    void reserve(size_t objects, size_t references, size_t strings);
    // The file, with `root` as its top object; empty with a sink, which has then received it all.
    QByteArray finish(int root);

private:
    struct Container {
        int object;
        quint8 marker;
        qsizetype count;
        size_t firstReference;
    };
    // One place of the open-addressed table of written strings: the low bits of the text's hash and the
    // text's place in `texts_`, -1 where none is. Eight bytes a place: the table of a large cache has
    // millions.
    struct StringSlot {
        quint32 hash = 0;
        qint32 text = -1;
    };
    struct WrittenString {
        QString text;
        int object;
    };

    int add(const QVariant& value);
    int begin();
    qint64 position() const { return written_ + out_.size(); }
    // Hands what has been made to the sink once a block is full, or with `all` whatever there is.
    void spill(bool all = false);
    static void appendSized(QByteArray& out, quint64 value, int size);
    static void appendInteger(QByteArray& out, qint64 value);
    static void appendHeader(QByteArray& out, quint8 marker, qint64 count);
    int addReal(quint8 marker, double value);
    int addContainer(quint8 marker, qsizetype count);
    int string(const QString& text, size_t hash);
    void reserveStrings(size_t more);

    // Scalars are written at once; containers at the end, when the size of a reference is known.
    QIODevice* sink_;
    qint64 written_ = 0;
    QByteArray out_;
    std::vector<qint64> offsets_;
    std::vector<Container> containers_;
    std::vector<int> references_;
    std::vector<StringSlot> strings_;
    std::vector<WrittenString> texts_;
};
