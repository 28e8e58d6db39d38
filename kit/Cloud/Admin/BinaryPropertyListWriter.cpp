#include "BinaryPropertyListWriter.h"

#include "PropertyListError.h"

#include <QDateTime>
#include <QHash>
#include <QtEndian>
#include <vector>

namespace {

// One object of the file: its encoded bytes, or for a container the indexes of its children.
struct Object {
    quint8 marker = 0;     // a container's type nibble: 0xA0 array, 0xD0 dictionary
    QByteArray bytes;      // scalars: the whole encoding
    std::vector<int> refs; // containers: children (a dictionary's keys, then its values)
};

class Flattener {
public:
    std::vector<Object> objects;

    int add(const QVariant& value)
    {
        switch (value.typeId()) {
        case QMetaType::QString:
            return addString(value.toString());
        case QMetaType::QStringList:
            // Strings directly, without a QVariant each.
            return addArray(value.toStringList(), [this](const QString& item) { return addString(item); });
        case QMetaType::QVariantList:
            return addArray(value.toList(), [this](const QVariant& item) { return add(item); });
        case QMetaType::QVariantMap: {
            const QVariantMap map = value.toMap();
            std::vector<int> keys;
            std::vector<int> values;
            for (auto it = map.cbegin(); it != map.cend(); ++it) {
                keys.push_back(addString(it.key()));
                values.push_back(add(*it));
            }
            keys.insert(keys.end(), values.begin(), values.end());
            return addContainer(0xD0, std::move(keys));
        }
        case QMetaType::Bool:
            return addScalar(QByteArray(1, value.toBool() ? char(0x09) : char(0x08)));
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong: {
            QByteArray bytes(9, Qt::Uninitialized);
            bytes[0] = char(0x13);
            qToBigEndian<qint64>(value.toLongLong(), bytes.data() + 1);
            return addScalar(bytes);
        }
        case QMetaType::Double:
            return addReal(0x23, value.toDouble());
        case QMetaType::QDateTime: {
            static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
            return addReal(0x33, double(reference.msecsTo(value.toDateTime())) / 1000.0);
        }
        case QMetaType::QByteArray: {
            const QByteArray data = value.toByteArray();
            return addScalar(header(0x40, data.size()) + data);
        }
        default:
            throw PropertyListError(QStringLiteral("Value of type %1 has no property-list form")
                                        .arg(QString::fromLatin1(value.metaType().name())));
        }
    }

    // The marker with the count in its low nibble, or followed by an integer object when it is 15 or more.
    static QByteArray header(quint8 marker, qint64 count)
    {
        if (count < 15) {
            return QByteArray(1, char(marker | quint8(count)));
        }
        QByteArray bytes(10, Qt::Uninitialized);
        bytes[0] = char(marker | 0x0F);
        bytes[1] = char(0x13);
        qToBigEndian<qint64>(count, bytes.data() + 2);
        return bytes;
    }

private:
    template <typename List, typename AddItem> int addArray(const List& list, AddItem addItem)
    {
        std::vector<int> refs;
        refs.reserve(size_t(list.size()));
        for (const auto& item : list) {
            refs.push_back(addItem(item));
        }
        return addContainer(0xA0, std::move(refs));
    }
    int addScalar(QByteArray bytes)
    {
        objects.push_back(Object{0, std::move(bytes), {}});
        return int(objects.size() - 1);
    }
    int addContainer(quint8 marker, std::vector<int> refs)
    {
        objects.push_back(Object{marker, {}, std::move(refs)});
        return int(objects.size() - 1);
    }
    int addReal(quint8 marker, double value)
    {
        QByteArray bytes(9, Qt::Uninitialized);
        bytes[0] = char(marker);
        qToBigEndian<double>(value, bytes.data() + 1);
        return addScalar(bytes);
    }
    int addString(const QString& text)
    {
        const auto known = strings_.constFind(text);
        if (known != strings_.constEnd()) {
            return *known;
        }
        QByteArray bytes;
        bool ascii = true;
        for (const QChar c : text) {
            ascii = ascii && c.unicode() < 0x80;
        }
        if (ascii) {
            bytes = header(0x50, text.size()) + text.toLatin1();
        } else {
            bytes = header(0x60, text.size());
            const qsizetype start = bytes.size();
            bytes.resize(start + text.size() * 2);
            qToBigEndian<quint16>(text.utf16(), text.size(), bytes.data() + start);
        }
        const int index = addScalar(bytes);
        strings_.insert(text, index);
        return index;
    }

    QHash<QString, int> strings_;
};

int bytesFor(quint64 largest)
{
    return largest <= 0xFF ? 1 : largest <= 0xFFFF ? 2 : largest <= 0xFFFFFFFFULL ? 4 : 8;
}

void appendSized(QByteArray& out, quint64 value, int size)
{
    for (int shift = (size - 1) * 8; shift >= 0; shift -= 8) {
        out.append(char((value >> shift) & 0xFF));
    }
}

} // namespace

QByteArray BinaryPropertyListWriter::write(const QVariant& value)
{
    Flattener flat;
    // Children are added before their container, so the root comes last; the trailer names it.
    const int root = flat.add(value);
    const int refSize = bytesFor(quint64(flat.objects.size()));
    QByteArray out("bplist00");
    std::vector<quint64> offsets;
    offsets.reserve(flat.objects.size());
    for (const Object& object : flat.objects) {
        offsets.push_back(quint64(out.size()));
        if (object.marker == 0) {
            out.append(object.bytes);
            continue;
        }
        const qint64 count =
            object.marker == 0xD0 ? qint64(object.refs.size() / 2) : qint64(object.refs.size());
        out.append(Flattener::header(object.marker, count));
        for (int ref : object.refs) {
            appendSized(out, quint64(ref), refSize);
        }
    }
    const quint64 offsetTable = quint64(out.size());
    const int offsetSize = bytesFor(offsetTable);
    for (quint64 offset : offsets) {
        appendSized(out, offset, offsetSize);
    }
    out.append(QByteArray(6, '\0'));
    out.append(char(offsetSize));
    out.append(char(refSize));
    appendSized(out, quint64(flat.objects.size()), 8);
    appendSized(out, quint64(root), 8);
    appendSized(out, offsetTable, 8);
    return out;
}
