#include "PropertyList.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QTimeZone>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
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

constexpr int maxDepth = 512;

QVariant toVariant(plist_t node, int depth)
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
    case PLIST_KEY: {
        char* text = nullptr;
        if (plist_get_node_type(node) == PLIST_STRING) {
            plist_get_string_val(node, &text);
        } else {
            plist_get_key_val(node, &text);
        }
        QString result = QString::fromUtf8(text ? text : "");
        free(text);
        return result;
    }
    case PLIST_DATA: {
        char* bytes = nullptr;
        uint64_t length = 0;
        plist_get_data_val(node, &bytes, &length);
        QByteArray result(bytes, qsizetype(length));
        free(bytes);
        return result;
    }
    case PLIST_DATE: {
        int32_t seconds = 0;
        int32_t microseconds = 0;
        plist_get_date_val(node, &seconds, &microseconds);
        // Binary plists store dates as doubles: round, or 0.589 s reads back as 0.588.
        return referenceDate().addMSecs(qint64(seconds) * 1000 + std::lround(microseconds / 1000.0));
    }
    case PLIST_ARRAY: {
        QVariantList list;
        const uint32_t count = plist_array_get_size(node);
        list.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            list.append(toVariant(plist_array_get_item(node, i), depth + 1));
        }
        return list;
    }
    case PLIST_DICT: {
        QVariantMap map;
        plist_dict_iter it = nullptr;
        plist_dict_new_iter(node, &it);
        for (;;) {
            char* key = nullptr;
            plist_t value = nullptr;
            plist_dict_next_item(node, it, &key, &value);
            if (!key) {
                break;
            }
            const QString name = QString::fromUtf8(key);
            free(key);
            map.insert(name, toVariant(value, depth + 1));
        }
        free(it);
        return map;
    }
    default:
        throw PropertyListError(QStringLiteral("Property list holds an unsupported value type"));
    }
}

plist_t fromVariant(const QVariant& value, int depth)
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
        return plist_new_string(value.toString().toUtf8().constData());
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        return plist_new_data(bytes.constData(), uint64_t(bytes.size()));
    }
    case QMetaType::QDateTime: {
        const qint64 ms = referenceDate().msecsTo(value.toDateTime());
        const qint64 seconds = ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
        const qint64 micro = (ms - seconds * 1000) * 1000;
        if (seconds < std::numeric_limits<int32_t>::min() || seconds > std::numeric_limits<int32_t>::max()) {
            throw PropertyListError(QStringLiteral("Date is out of the property-list range"));
        }
        return plist_new_date(int32_t(seconds), int32_t(micro));
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        PlistPtr array(plist_new_array());
        for (const QVariant& item : value.toList()) {
            plist_array_append_item(array.get(), fromVariant(item, depth + 1));
        }
        return array.release();
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash: {
        PlistPtr dict(plist_new_dict());
        const QVariantMap map = value.toMap();
        for (auto it = map.begin(); it != map.end(); ++it) {
            plist_dict_set_item(dict.get(), it.key().toUtf8().constData(), fromVariant(it.value(), depth + 1));
        }
        return dict.release();
    }
    default:
        throw PropertyListError(
            QStringLiteral("Value of type %1 has no property-list form")
                .arg(QString::fromLatin1(value.metaType().name() ? value.metaType().name() : "invalid")));
    }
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
    plist_t root = nullptr;
    plist_from_memory(data.constData(), uint32_t(data.size()), &root);
    if (!root) {
        throw PropertyListError(QStringLiteral("Property list is malformed"));
    }
    PlistPtr owner(root);
    if (detected) {
        *detected = binary ? Format::binary : Format::xml;
    }
    return toVariant(root, 0);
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
    PlistPtr root(fromVariant(value, 0));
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
    return result;
}

void PropertyList::writeFile(const QString& path, const QVariant& value, Format format)
{
    const QByteArray data = toData(value, format);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit()) {
        throw PropertyListError(QStringLiteral("Cannot write %1: %2").arg(path, file.errorString()));
    }
}
