#include "BinaryPropertyListTextScanner.h"

#include "PropertyListError.h"
#include "PropertyListPath.h"

#include <cstring>

namespace {

constexpr qsizetype headerSize = 8;
constexpr qsizetype trailerSize = 32;
constexpr int maxDepth = 512;

enum Marker : quint8 {
    integer = 0x1,
    asciiString = 0x5,
    utf16String = 0x6,
    array = 0xA,
    orderedSet = 0xB,
    set = 0xC,
    dictionary = 0xD
};

// libplist reads both kinds of set as arrays: what they hold is checked as an array's items are.
bool isList(quint8 type)
{
    return type == array || type == orderedSet || type == set;
}

} // namespace

BinaryPropertyListTextScanner::BinaryPropertyListTextScanner(const QByteArray& data) : data_(data) {}

void BinaryPropertyListTextScanner::check()
{
    if (data_.size() < headerSize + trailerSize) {
        malformed();
    }
    const qsizetype trailer = data_.size() - trailerSize;
    offsetSize_ = quint8(data_[trailer + 6]);
    referenceSize_ = quint8(data_[trailer + 7]);
    if (offsetSize_ < 1 || offsetSize_ > 8 || referenceSize_ < 1 || referenceSize_ > 8) {
        malformed();
    }
    objectCount_ = readUnsigned(trailer + 8, 8);
    topObject_ = readUnsigned(trailer + 16, 8);
    const quint64 table = readUnsigned(trailer + 24, 8);
    if (table < quint64(headerSize) || table > quint64(trailer) ||
        objectCount_ > quint64(trailer - qsizetype(table)) / quint64(offsetSize_)) {
        malformed();
    }
    offsetTable_ = qsizetype(table);
    expanded_.clear();
    if (visit(topObject_, PropertyListPath::Node{}, 0) > quint64(data_.size())) {
        tooManyNodes();
    }
}

quint64 BinaryPropertyListTextScanner::visit(quint64 object, const PropertyListPath::Node& path, int depth)
{
    if (depth > maxDepth) {
        throw PropertyListError(QStringLiteral("Property list is nested too deeply"));
    }
    if (const auto found = expanded_.constFind(object); found != expanded_.constEnd()) {
        return *found;
    }
    // A cycle counts one node here; libplist refuses it.
    expanded_.insert(object, 1);
    const qsizetype offset = objectOffset(object);
    const quint8 type = quint8(data_[offset]) >> 4;
    if (!isList(type) && type != dictionary) {
        text(object, path, false);
        return 1;
    }
    const Sized contents = sizedContents(offset);
    const quint64 references = type == dictionary ? contents.count * 2 : contents.count;
    if (contents.count > quint64(offsetTable_) ||
        references > quint64(offsetTable_ - contents.start) / quint64(referenceSize_)) {
        malformed();
    }
    const auto limit = quint64(data_.size());
    quint64 nodes = 1;
    for (quint64 i = 0; i < contents.count; ++i) {
        const quint64 item = readUnsigned(contents.start + qsizetype(i) * referenceSize_, referenceSize_);
        if (isList(type)) {
            nodes += visit(item, PropertyListPath::Node{&path, nullptr, qsizetype(i)}, depth + 1);
        } else {
            const quint64 value =
                readUnsigned(contents.start + qsizetype(contents.count + i) * referenceSize_, referenceSize_);
            const QString key = text(item, path, true);
            nodes += 1 + visit(value, PropertyListPath::Node{&path, &key}, depth + 1);
        }
        // Checked as it grows, so the count cannot overflow.
        if (nodes > limit) {
            tooManyNodes();
        }
    }
    expanded_.insert(object, nodes);
    return nodes;
}

QString BinaryPropertyListTextScanner::text(quint64 object, const PropertyListPath::Node& path, bool key)
{
    const qsizetype offset = objectOffset(object);
    const quint8 type = quint8(data_[offset]) >> 4;
    if (type != asciiString && type != utf16String) {
        return QString(); // libplist refuses a key of another type itself.
    }
    const Sized text = sizedContents(offset);
    const quint64 bytes = type == utf16String ? text.count * 2 : text.count;
    if (text.count > quint64(offsetTable_) || bytes > quint64(offsetTable_ - text.start)) {
        malformed();
    }
    bool holdsNul = false;
    if (type == asciiString) {
        holdsNul = std::memchr(data_.constData() + text.start, 0, size_t(bytes)) != nullptr;
    } else {
        for (quint64 i = 0; i < text.count && !holdsNul; ++i) {
            holdsNul = readUnsigned(text.start + qsizetype(i) * 2, 2) == 0;
        }
    }
    if (!key && !holdsNul) {
        return QString();
    }
    QString result;
    if (type == asciiString) {
        result = QString::fromLatin1(data_.constData() + text.start, qsizetype(bytes));
    } else {
        result.reserve(qsizetype(text.count));
        for (quint64 i = 0; i < text.count; ++i) {
            result.append(QChar(char16_t(readUnsigned(text.start + qsizetype(i) * 2, 2))));
        }
    }
    if (holdsNul && key) {
        throw PropertyListError(QStringLiteral("Property list key %1 holds a NUL character")
                                    .arg(PropertyListPath::describe(PropertyListPath::key(
                                        path.text(), result.replace(QChar(0), QStringLiteral("\\0"))))));
    }
    if (holdsNul) {
        throw PropertyListError(QStringLiteral("Property list string holds a NUL character at %1")
                                    .arg(PropertyListPath::describe(path.text())));
    }
    return result;
}

qsizetype BinaryPropertyListTextScanner::objectOffset(quint64 object) const
{
    if (object >= objectCount_) {
        malformed();
    }
    const quint64 offset = readUnsigned(offsetTable_ + qsizetype(object) * offsetSize_, offsetSize_);
    if (offset < quint64(headerSize) || offset >= quint64(offsetTable_)) {
        malformed();
    }
    return qsizetype(offset);
}

BinaryPropertyListTextScanner::Sized BinaryPropertyListTextScanner::sizedContents(qsizetype offset) const
{
    const quint8 info = quint8(data_[offset]) & 0x0f;
    if (info != 0x0f) {
        return {info, offset + 1};
    }
    // The count follows as an integer object of 1, 2, 4 or 8 bytes.
    if (offset + 1 >= offsetTable_ || quint8(data_[offset + 1]) >> 4 != integer) {
        malformed();
    }
    const int power = quint8(data_[offset + 1]) & 0x0f;
    if (power > 3) {
        malformed();
    }
    const int size = 1 << power;
    if (offset + 2 + size > offsetTable_) {
        malformed();
    }
    return {readUnsigned(offset + 2, size), offset + 2 + size};
}

quint64 BinaryPropertyListTextScanner::readUnsigned(qsizetype offset, int size) const
{
    if (offset < 0 || offset + size > data_.size()) {
        malformed();
    }
    quint64 value = 0;
    for (int i = 0; i < size; ++i) {
        value = (value << 8) | quint8(data_[offset + i]);
    }
    return value;
}

void BinaryPropertyListTextScanner::tooManyNodes()
{
    throw PropertyListError(QStringLiteral(
        "Property list is malformed: its shared objects expand to more values than it has bytes"));
}

void BinaryPropertyListTextScanner::malformed()
{
    throw PropertyListError(QStringLiteral("Property list is malformed"));
}
