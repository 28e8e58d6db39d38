#include "PropertyList.h"

#include "BinaryPropertyListTextScanner.h"
#include "PropertyListPath.h"
#include "RegularFile.h"
#include "RegularFileError.h"
#include "SaveFileCommit.h"

#include <QDateTime>
#include <QHash>
#include <QSaveFile>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <plist/plist.h>

namespace {

// Property-list dates count seconds from 2001-01-01 00:00:00 UTC.
const QDateTime& referenceDate()
{
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return date;
}

struct PlistFree {
    void operator()(plist_t node) const { plist_free(node); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

struct MallocFree {
    void operator()(void* memory) const { free(memory); }
};
using MallocPtr = std::unique_ptr<char, MallocFree>;
using Iterator = std::unique_ptr<void, MallocFree>;

constexpr int maxDepth = 512;

using NodePath = PropertyListPath::Node;

[[noreturn]] void unreadable(const QString& what, const NodePath& at)
{
    const QString path = at.text();
    throw PropertyListError(
        QStringLiteral("Property list %1 at %2").arg(what, PropertyListPath::describe(path)));
}

QString textValue(plist_t node, const NodePath& path)
{
    // plist_get_string_val asserts when the length disagrees with the C string; read the buffer instead.
    uint64_t length = 0;
    const char* text = plist_get_string_ptr(node, &length);
    if (!text) {
        return QString();
    }
    if (length > uint64_t(std::numeric_limits<qsizetype>::max()) || strnlen(text, length) != length) {
        unreadable(QStringLiteral("string holds a NUL character"), path);
    }
    return QString::fromUtf8(text, qsizetype(length));
}

// The object's own encoding in a binary property list, from a binary property list of the node alone:
// "bplist00", the object, then the offset table, whose position the trailer's last 8 bytes give.
QByteArray objectEncoding(plist_t node)
{
    char* encoded = nullptr;
    uint32_t length = 0;
    plist_to_bin(node, &encoded, &length);
    const MallocPtr owner(encoded);
    constexpr uint32_t objectOffset = 8;
    constexpr uint32_t trailerSize = 32;
    if (!encoded || length < objectOffset + trailerSize) {
        return {};
    }
    quint64 tableOffset = 0;
    for (uint32_t i = length - 8; i < length; ++i) {
        tableOffset = (tableOffset << 8) | quint8(encoded[i]);
    }
    if (tableOffset <= objectOffset || tableOffset > length - trailerSize) {
        return {};
    }
    return QByteArray(encoded + objectOffset, qsizetype(tableOffset - objectOffset));
}

// Milliseconds from the reference date. libplist keeps a date as a double but its getter casts the
// seconds to 32 bits (anything before 1933 or after 2069 reads as 1932-12-13), so the double is read
// from the node's own binary encoding: the date object 0x33 and 8 big-endian bytes.
qint64 dateValue(plist_t node, const NodePath& path)
{
    const QByteArray encoded = objectEncoding(node);
    if (encoded.size() != 9 || quint8(encoded[0]) != 0x33) {
        unreadable(QStringLiteral("date cannot be read"), path);
    }
    quint64 bits = 0;
    for (qsizetype i = 1; i <= 8; ++i) {
        bits = (bits << 8) | quint8(encoded[i]);
    }
    double seconds = 0;
    std::memcpy(&seconds, &bits, sizeof seconds);
    // The range libplist can write back.
    if (!std::isfinite(seconds) || seconds < double(std::numeric_limits<int32_t>::min()) ||
        seconds >= double(std::numeric_limits<int32_t>::max()) + 1.0) {
        unreadable(QStringLiteral("date is outside 1932-12-13 to 2069-01-19, the range it can store"), path);
    }
    // Binary plists store dates as doubles: round, or 0.589 s reads back as 0.588.
    return std::llround(seconds * 1000.0);
}

// Calls `body` with each key and value of a dictionary, in order.
void forEachItem(plist_t dict, const std::function<void(const char* key, plist_t value)>& body)
{
    plist_dict_iter rawIterator = nullptr;
    plist_dict_new_iter(dict, &rawIterator);
    const Iterator iterator(rawIterator);
    for (;;) {
        char* rawKey = nullptr;
        plist_t value = nullptr;
        plist_dict_next_item(dict, iterator.get(), &rawKey, &value);
        const MallocPtr key(rawKey);
        if (!key) {
            return;
        }
        body(key.get(), value);
    }
}

// Calls `body` with each element of an array, in order. libplist's binary reader builds arrays without
// an index, so reaching an element by its index walks the list from the start each time.
void forEachElement(plist_t array, const std::function<void(plist_t element)>& body)
{
    plist_array_iter rawIterator = nullptr;
    plist_array_new_iter(array, &rawIterator);
    const Iterator iterator(rawIterator);
    for (;;) {
        plist_t element = nullptr;
        plist_array_next_item(array, iterator.get(), &element);
        if (!element) {
            return;
        }
        body(element);
    }
}

// libplist writes XML dates in whole seconds, and readers of the standard form take no fraction
// ("YYYY-MM-DDTHH:MM:SSZ"). So a date with milliseconds is written as its whole second, followed by a
// comment that holds it whole ("<date>…:53Z</date><!--…:53.589Z-->"), which other readers skip.
const QByteArray dateClose = QByteArrayLiteral("</date>");
const QByteArray noteOpen = QByteArrayLiteral("<!--");
const QByteArray noteClose = QByteArrayLiteral("-->");

qint64 floorDivide(qint64 value, qint64 divisor)
{
    return value / divisor - (value % divisor < 0 ? 1 : 0);
}

// The milliseconds noted after each XML date, in document order; nothing for a date without a note.
class XmlDateNotes {
public:
    explicit XmlDateNotes(const QByteArray& xml)
    {
        for (qsizetype at = xml.indexOf(dateClose); at >= 0; at = xml.indexOf(dateClose, at)) {
            at += dateClose.size();
            std::optional<qint64> note;
            if (QByteArrayView(xml).sliced(at).startsWith(noteOpen)) {
                const qsizetype start = at + noteOpen.size();
                // A note is a date: anything longer is some other comment.
                const QByteArrayView text = QByteArrayView(xml).sliced(start).first(
                    std::min<qsizetype>(xml.size() - start, 40 + noteClose.size()));
                const qsizetype end = text.indexOf(noteClose);
                const QDateTime precise =
                    end < 0 ? QDateTime()
                            : QDateTime::fromString(QString::fromLatin1(text.first(end)), Qt::ISODateWithMs);
                if (precise.isValid()) {
                    note = referenceDate().msecsTo(precise);
                }
            }
            notes_.append(note);
        }
    }

    // The next date's milliseconds: its note while the note falls in the date's second (a date changed
    // by a tool that kept the note is read as it now is), else the date's own.
    qint64 next(qint64 wholeSeconds)
    {
        const std::optional<qint64> note = notes_.value(next_++);
        return note && floorDivide(*note, 1000) * 1000 == wholeSeconds ? *note : wholeSeconds;
    }

private:
    QList<std::optional<qint64>> notes_;
    qsizetype next_ = 0;
};

QVariant toVariant(plist_t node, const NodePath& path, int depth, XmlDateNotes* notes)
{
    if (depth > maxDepth) {
        throw PropertyListError(QStringLiteral("Property list is nested too deeply"));
    }
    switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
        uint8_t value = 0;
        plist_get_bool_val(node, &value);
        return bool(value);
    }
    case PLIST_UINT: {
        uint64_t value = 0;
        plist_get_uint_val(node, &value);
        // Negative integers are stored in two's complement.
        return qint64(value);
    }
    case PLIST_REAL: {
        double value = 0;
        plist_get_real_val(node, &value);
        return value;
    }
    case PLIST_STRING:
        return textValue(node, path);
    case PLIST_DATA: {
        uint64_t length = 0;
        const char* bytes = plist_get_data_ptr(node, &length);
        if (length > uint64_t(std::numeric_limits<qsizetype>::max())) {
            unreadable(QStringLiteral("data is too large"), path);
        }
        return QByteArray(bytes, qsizetype(length));
    }
    case PLIST_DATE: {
        const qint64 milliseconds = dateValue(node, path);
        return referenceDate().addMSecs(notes ? notes->next(milliseconds) : milliseconds);
    }
    case PLIST_ARRAY: {
        QVariantList list;
        list.reserve(plist_array_get_size(node));
        forEachElement(node, [&](plist_t element) {
            list.append(toVariant(element, NodePath{&path, nullptr, list.size()}, depth + 1, notes));
        });
        return list;
    }
    case PLIST_DICT: {
        QVariantMap map;
        // Keys holding a NUL were refused before parsing (see checkBeforeParsing).
        forEachItem(node, [&](const char* key, plist_t value) {
            const QString name = QString::fromUtf8(key);
            map.insert(name, toVariant(value, NodePath{&path, &name}, depth + 1, notes));
        });
        return map;
    }
    case PLIST_UID:
        unreadable(QStringLiteral("holds a keyed-archive UID, which is not supported"), path);
    default:
        unreadable(QStringLiteral("holds an unsupported value type"), path);
    }
}

// Refuses what would make libplist abort before a value can be checked: an XML text with a NUL byte
// (never valid XML; the string or key holding it would assert) and a binary string or key with a NUL
// character.
void checkBeforeParsing(const QByteArray& data, bool binary)
{
    if (binary) {
        BinaryPropertyListTextScanner(data).check();
        return;
    }
    const qsizetype nul = data.indexOf('\0');
    if (nul >= 0) {
        const QByteArray before = data.left(nul);
        throw PropertyListError(QStringLiteral("Property list is malformed: a NUL byte at line %1, column %2")
                                    .arg(before.count('\n') + 1)
                                    .arg(nul - before.lastIndexOf('\n')));
    }
}

// libplist keeps C strings: a NUL character would silently cut the text short.
QByteArray encodedText(const QString& text)
{
    if (text.contains(QChar(0))) {
        throw PropertyListError(QStringLiteral("Text with a NUL character has no property-list form"));
    }
    return text.toUtf8();
}

// `xmlDates` collects the milliseconds of every date in document order; given, dates are made in
// whole seconds (rounded down), which XML keeps, and the milliseconds are noted after them.
plist_t fromVariant(const QVariant& value, int depth, QList<qint64>* xmlDates)
{
    if (depth > maxDepth) {
        throw PropertyListError(QStringLiteral("Value is nested too deeply for a property list"));
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        return plist_new_bool(value.toBool());
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return plist_new_uint(uint64_t(value.toLongLong()));
    case QMetaType::ULongLong:
    case QMetaType::ULong:
        return plist_new_uint(value.toULongLong());
    case QMetaType::Double:
    case QMetaType::Float:
        return plist_new_real(value.toDouble());
    case QMetaType::QString:
        return plist_new_string(encodedText(value.toString()).constData());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return plist_new_data(bytes.constData(), uint64_t(bytes.size()));
    }
    case QMetaType::QDateTime: {
        const qint64 ms = referenceDate().msecsTo(value.toDateTime());
        const qint64 seconds = floorDivide(ms, 1000);
        const qint64 micro = (ms - seconds * 1000) * 1000;
        if (seconds < std::numeric_limits<int32_t>::min() || seconds > std::numeric_limits<int32_t>::max()) {
            throw PropertyListError(QStringLiteral("Date is out of the property-list range"));
        }
        if (xmlDates) {
            xmlDates->append(ms);
            return plist_new_date(int32_t(seconds), 0);
        }
        return plist_new_date(int32_t(seconds), int32_t(micro));
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        PlistPtr array(plist_new_array());
        for (const QVariant& item : value.toList()) {
            plist_array_append_item(array.get(), fromVariant(item, depth + 1, xmlDates));
        }
        return array.release();
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        PlistPtr dict(plist_new_dict());
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            // The key is checked before its value is made, so a refused key leaves no node behind.
            const QByteArray key = encodedText(it.key());
            plist_dict_set_item(dict.get(), key.constData(), fromVariant(it.value(), depth + 1, xmlDates));
        }
        return dict.release();
    }
    default:
        throw PropertyListError(
            QStringLiteral("Value of type %1 has no property-list form")
                .arg(QString::fromLatin1(value.metaType().name() ? value.metaType().name() : "invalid")));
    }
}

// A binary property list laid out as libplist lays it out (objects in depth-first order, each scalar
// encoded by libplist), except that every repeated scalar is written once and shared, by value.
// libplist shares repeated data objects only when their nodes' addresses happen to hash alike, so the
// same value could come out in different bytes from one run to the next.
class BinaryLayout {
public:
    explicit BinaryLayout(plist_t root) { add(root); }

    QByteArray bytes() const
    {
        const int refSize = tableByteCount(quint64(objects_.size()));
        QByteArray out = QByteArrayLiteral("bplist00");
        QList<quint64> offsets;
        offsets.reserve(objects_.size());
        for (const Object& object : objects_) {
            offsets.append(quint64(out.size()));
            if (!object.type) {
                out += object.encoded;
                continue;
            }
            appendMarker(out, object.type,
                         quint64(object.type == dictType ? object.refs.size() / 2 : object.refs.size()));
            for (const quint64 ref : object.refs) {
                appendBigEndian(out, ref, refSize);
            }
        }
        const auto tableOffset = quint64(out.size());
        const int offsetSize = tableByteCount(tableOffset);
        for (const quint64 offset : offsets) {
            appendBigEndian(out, offset, offsetSize);
        }
        out += QByteArray(6, '\0');
        out += char(offsetSize);
        out += char(refSize);
        appendBigEndian(out, quint64(objects_.size()), 8);
        appendBigEndian(out, 0, 8); // the root
        appendBigEndian(out, tableOffset, 8);
        return out;
    }

private:
    static constexpr quint8 arrayType = 0xA;
    static constexpr quint8 dictType = 0xD;

    struct Object {
        quint8 type = 0; // a container's; 0 for a scalar, which is `encoded`
        QByteArray encoded;
        QList<quint64> refs; // a dictionary's keys, then its values
    };

    // Integer objects take 1, 2, 4 or 8 bytes.
    static int byteCount(quint64 value)
    {
        return value <= 0xff ? 1 : value <= 0xffff ? 2 : value <= 0xffffffffu ? 4 : 8;
    }
    // References and offsets also take 3.
    static int tableByteCount(quint64 value)
    {
        return value <= 0xffffff && value > 0xffff ? 3 : byteCount(value);
    }

    static void appendBigEndian(QByteArray& out, quint64 value, int size)
    {
        for (int shift = (size - 1) * 8; shift >= 0; shift -= 8) {
            out += char((value >> shift) & 0xff);
        }
    }

    // A count of up to 14 fits the marker; a larger one follows it as an integer object.
    static void appendMarker(QByteArray& out, quint8 type, quint64 count)
    {
        if (count < 15) {
            out += char(type << 4 | count);
            return;
        }
        out += char(type << 4 | 0xf);
        const int size = byteCount(count);
        out += char(0x10 | (size == 1 ? 0 : size == 2 ? 1 : size == 4 ? 2 : 3));
        appendBigEndian(out, count, size);
    }

    quint64 add(plist_t node)
    {
        const plist_type type = plist_get_node_type(node);
        if (type == PLIST_ARRAY || type == PLIST_DICT) {
            const auto index = quint64(objects_.size());
            objects_.append(Object{type == PLIST_ARRAY ? arrayType : dictType, {}, {}});
            QList<quint64> refs;
            if (type == PLIST_ARRAY) {
                forEachElement(node, [&](plist_t element) { refs.append(add(element)); });
            } else {
                QList<quint64> values;
                forEachItem(node, [&](const char* key, plist_t value) {
                    // A key is written as a string, but shared only with other keys.
                    refs.append(addScalar(textEncoding(key, nullptr), 'k'));
                    values.append(add(value));
                });
                refs += values;
            }
            objects_[qsizetype(index)].refs = std::move(refs);
            return index;
        }
        return addScalar(scalarEncoding(node, type), 'v');
    }

    // The common kinds are encoded here as libplist encodes them, the rest by libplist itself.
    static QByteArray scalarEncoding(plist_t node, plist_type type)
    {
        QByteArray out;
        switch (type) {
        case PLIST_BOOLEAN: {
            uint8_t value = 0;
            plist_get_bool_val(node, &value);
            out += char(value ? 0x09 : 0x08);
            return out;
        }
        case PLIST_UINT: {
            uint64_t value = 0;
            plist_get_uint_val(node, &value);
            const int size = byteCount(value);
            out += char(0x10 | (size == 1 ? 0 : size == 2 ? 1 : size == 4 ? 2 : 3));
            appendBigEndian(out, value, size);
            return out;
        }
        case PLIST_REAL: {
            double value = 0;
            plist_get_real_val(node, &value);
            // 4 bytes when a float holds the value exactly.
            const auto single = float(value);
            if (double(single) == value) {
                quint32 bits = 0;
                std::memcpy(&bits, &single, sizeof bits);
                out += char(0x22);
                appendBigEndian(out, bits, 4);
            } else {
                quint64 bits = 0;
                std::memcpy(&bits, &value, sizeof bits);
                out += char(0x23);
                appendBigEndian(out, bits, 8);
            }
            return out;
        }
        case PLIST_DATA: {
            uint64_t length = 0;
            const char* bytes = plist_get_data_ptr(node, &length);
            appendMarker(out, 0x4, length);
            out += QByteArrayView(bytes, qsizetype(length));
            return out;
        }
        case PLIST_STRING: {
            // NUL-terminated: text with a NUL character has no property-list form.
            return textEncoding(plist_get_string_ptr(node, nullptr), node);
        }
        default:
            return objectEncoding(node);
        }
    }

    // ASCII text in its bytes; other text in UTF-16, by libplist from `node`, or from a string node of
    // `text` when there is none.
    static QByteArray textEncoding(const char* text, plist_t node)
    {
        const QByteArrayView bytes(text);
        if (std::all_of(bytes.begin(), bytes.end(), [](char c) { return quint8(c) < 0x80; })) {
            QByteArray out;
            appendMarker(out, 0x5, quint64(bytes.size()));
            out += bytes;
            return out;
        }
        if (node) {
            return objectEncoding(node);
        }
        const PlistPtr string(plist_new_string(text));
        return objectEncoding(string.get());
    }

    quint64 addScalar(const QByteArray& encoded, char kind)
    {
        if (encoded.isEmpty()) {
            throw PropertyListError(QStringLiteral("Cannot encode the property list"));
        }
        const QByteArray identity = kind + encoded;
        const auto found = shared_.constFind(identity);
        if (found != shared_.constEnd()) {
            return *found;
        }
        const auto index = quint64(objects_.size());
        objects_.append(Object{0, encoded, {}});
        shared_.insert(identity, index);
        return index;
    }

    QList<Object> objects_;
    QHash<QByteArray, quint64> shared_;
};

// Notes the milliseconds after each date of libplist's XML that has them.
QByteArray withDateNotes(const QByteArray& xml, const QList<qint64>& dates)
{
    QByteArray noted;
    qsizetype from = 0;
    for (const qint64 ms : dates) {
        const qsizetype at = xml.indexOf(dateClose, from);
        if (at < 0) {
            break;
        }
        const qsizetype end = at + dateClose.size();
        noted += QByteArrayView(xml).sliced(from, end - from);
        from = end;
        if (ms % 1000 != 0) {
            noted +=
                noteOpen + referenceDate().addMSecs(ms).toString(Qt::ISODateWithMs).toLatin1() + noteClose;
        }
    }
    noted += QByteArrayView(xml).sliced(from);
    return noted;
}

} // namespace

QVariant PropertyList::fromData(const QByteArray& data, Format* detected, qsizetype maxBytes)
{
    if (data.isEmpty()) {
        throw PropertyListError(QStringLiteral("Property list is empty"));
    }
    if (data.size() > maxBytes || data.size() > std::numeric_limits<uint32_t>::max()) {
        throw PropertyListError(QStringLiteral("Property list is too large"));
    }
    const bool binary = plist_is_binary(data.constData(), uint32_t(data.size()));
    checkBeforeParsing(data, binary);
    plist_t root = nullptr;
    plist_from_memory(data.constData(), uint32_t(data.size()), &root);
    if (!root) {
        throw PropertyListError(QStringLiteral("Property list is malformed"));
    }
    PlistPtr owner(root);
    if (detected) {
        *detected = binary ? Format::binary : Format::xml;
    }
    std::optional<XmlDateNotes> notes;
    if (!binary) {
        notes.emplace(data);
    }
    return toVariant(root, NodePath{}, 0, notes ? &*notes : nullptr);
}

QVariant PropertyList::readFile(const QString& path, Format* detected)
{
    QByteArray data;
    try {
        data = RegularFile(path, maximumSize).readAll();
    } catch (const RegularFileError& error) {
        throw PropertyListError(error.localizedDescription());
    }
    return fromData(data, detected);
}

QByteArray PropertyList::toData(const QVariant& value, Format format)
{
    QList<qint64> xmlDates;
    PlistPtr root(fromVariant(value, 0, format == Format::xml ? &xmlDates : nullptr));
    if (format == Format::binary) {
        return BinaryLayout(root.get()).bytes();
    }
    char* bytes = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &bytes, &length);
    if (!bytes) {
        throw PropertyListError(QStringLiteral("Cannot encode the property list"));
    }
    QByteArray result(bytes, qsizetype(length));
    free(bytes);
    return withDateNotes(result, xmlDates);
}

void PropertyList::writeFile(const QString& path, const QVariant& value, Format format)
{
    const QByteArray data = toData(value, format);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !commitSaveFile(file)) {
        throw PropertyListError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    }
}
