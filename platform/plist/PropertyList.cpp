#include "PropertyList.h"

#include "BinaryPropertyListTextScanner.h"
#include "PropertyListPath.h"
#include "SaveFileCommit.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QTimeZone>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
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
using DictIterator = std::unique_ptr<void, MallocFree>;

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

// Milliseconds from the reference date. libplist keeps a date as a double but its getter casts the
// seconds to 32 bits (anything before 1933 or after 2069 reads as 1932-12-13), so the double is read
// from the node's own binary encoding: "bplist00", then the date object 0x33 and 8 big-endian bytes.
qint64 dateValue(plist_t node, const NodePath& path)
{
    char* encoded = nullptr;
    uint32_t length = 0;
    plist_to_bin(node, &encoded, &length);
    const MallocPtr owner(encoded);
    constexpr uint32_t dateOffset = 8;
    if (!encoded || length < dateOffset + 9 || quint8(encoded[dateOffset]) != 0x33) {
        unreadable(QStringLiteral("date cannot be read"), path);
    }
    quint64 bits = 0;
    for (uint32_t i = 1; i <= 8; ++i) {
        bits = (bits << 8) | quint8(encoded[dateOffset + i]);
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
        const uint32_t count = plist_array_get_size(node);
        list.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            list.append(toVariant(plist_array_get_item(node, i), NodePath{&path, nullptr, qsizetype(i)},
                                  depth + 1, notes));
        }
        return list;
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter rawIterator = nullptr;
        plist_dict_new_iter(node, &rawIterator);
        const DictIterator iterator(rawIterator);
        for (;;) {
            char* rawKey = nullptr;
            plist_t value = nullptr;
            // Keys holding a NUL were refused before parsing (see checkBeforeParsing).
            plist_dict_next_item(node, iterator.get(), &rawKey, &value);
            const MallocPtr key(rawKey);
            if (!key) {
                break;
            }
            const QString name = QString::fromUtf8(key.get());
            map.insert(name, toVariant(value, NodePath{&path, &name}, depth + 1, notes));
        }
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
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw PropertyListError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    }
    return fromData(file.readAll(), detected);
}

QByteArray PropertyList::toData(const QVariant& value, Format format)
{
    QList<qint64> xmlDates;
    PlistPtr root(fromVariant(value, 0, format == Format::xml ? &xmlDates : nullptr));
    char* bytes = nullptr;
    uint32_t length = 0;
    if (format == Format::binary) {
        plist_to_bin(root.get(), &bytes, &length);
    } else {
        plist_to_xml(root.get(), &bytes, &length);
    }
    if (!bytes) {
        throw PropertyListError(QStringLiteral("Cannot encode the property list"));
    }
    QByteArray result(bytes, qsizetype(length));
    free(bytes);
    return format == Format::xml ? withDateNotes(result, xmlDates) : result;
}

void PropertyList::writeFile(const QString& path, const QVariant& value, Format format)
{
    const QByteArray data = toData(value, format);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !commitSaveFile(file)) {
        throw PropertyListError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    }
}
