#include "BinaryPropertyListWriter.h"

#include "PropertyListError.h"

#include <QDateTime>
#include <QHash>
#include <QtEndian>
#include <cstring>
#include <vector>

namespace {

int bytesFor(quint64 largest)
{
    return largest <= 0xFF ? 1 : largest <= 0xFFFF ? 2 : largest <= 0xFFFFFFFFULL ? 4 : 8;
}

// The objects of a value before equal strings are merged: a bound on the object count, which fixes the
// size of a reference before the first container is written.
quint64 objectsAtMost(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QStringList:
        return 1 + quint64(value.toStringList().size());
    case QMetaType::QVariantList: {
        quint64 count = 1;
        for (const QVariant& item : value.toList()) {
            count += objectsAtMost(item);
        }
        return count;
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        quint64 count = 1;
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            count += 1 + objectsAtMost(*it);
        }
        return count;
    }
    default:
        return 1;
    }
}

// Writes each object into the output as soon as it is made: children before their container, so a
// container's references are known when it is written, and the root comes last.
class Writer {
public:
    explicit Writer(int referenceSize) : referenceSize_(referenceSize) { out_.append("bplist00"); }

    int add(const QVariant& value)
    {
        switch (value.typeId()) {
        case QMetaType::QString:
            return addString(value.toString());
        case QMetaType::QStringList: {
            // Strings directly, without a QVariant each.
            const QStringList list = value.toStringList();
            std::vector<int> refs;
            refs.reserve(size_t(list.size()));
            for (const QString& item : list) {
                refs.push_back(addString(item));
            }
            return addContainer(0xA0, refs.size(), refs);
        }
        case QMetaType::QVariantList: {
            const QVariantList list = value.toList();
            std::vector<int> refs;
            refs.reserve(size_t(list.size()));
            for (const QVariant& item : list) {
                refs.push_back(add(item));
            }
            return addContainer(0xA0, refs.size(), refs);
        }
        case QMetaType::QVariantMap: {
            const QVariantMap map = value.toMap();
            std::vector<int> refs(size_t(map.size()) * 2);
            size_t i = 0;
            for (auto it = map.cbegin(); it != map.cend(); ++it, ++i) {
                refs[i] = addString(it.key());
                refs[size_t(map.size()) + i] = add(*it);
            }
            return addContainer(0xD0, size_t(map.size()), refs);
        }
        case QMetaType::Bool:
            begin();
            out_.append(char(value.toBool() ? 0x09 : 0x08));
            return last();
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            begin();
            appendInteger(value.toLongLong());
            return last();
        case QMetaType::Double:
            return addReal(0x23, value.toDouble());
        case QMetaType::QDateTime: {
            static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
            return addReal(0x33, double(reference.msecsTo(value.toDateTime())) / 1000.0);
        }
        case QMetaType::QByteArray: {
            const QByteArray data = value.toByteArray();
            begin();
            appendHeader(0x40, data.size());
            out_.append(data);
            return last();
        }
        default:
            throw PropertyListError(QStringLiteral("Value of type %1 has no property-list form")
                                        .arg(QString::fromLatin1(value.metaType().name())));
        }
    }

    QByteArray finish(int root)
    {
        const quint64 offsetTable = quint64(out_.size());
        const int offsetSize = bytesFor(offsetTable);
        for (quint64 offset : offsets_) {
            appendSized(offset, offsetSize);
        }
        out_.append(QByteArray(6, '\0'));
        out_.append(char(offsetSize));
        out_.append(char(referenceSize_));
        appendSized(quint64(offsets_.size()), 8);
        appendSized(quint64(root), 8);
        appendSized(offsetTable, 8);
        return std::move(out_);
    }

private:
    void begin() { offsets_.push_back(quint64(out_.size())); }
    int last() const { return int(offsets_.size() - 1); }

    void appendSized(quint64 value, int size)
    {
        for (int shift = (size - 1) * 8; shift >= 0; shift -= 8) {
            out_.append(char((value >> shift) & 0xFF));
        }
    }
    void appendInteger(qint64 value)
    {
        out_.append(char(0x13));
        appendSized(quint64(value), 8);
    }
    // The marker with the count in its low nibble, or followed by an integer object when it is 15 or more.
    void appendHeader(quint8 marker, qint64 count)
    {
        if (count < 15) {
            out_.append(char(marker | quint8(count)));
            return;
        }
        out_.append(char(marker | 0x0F));
        appendInteger(count);
    }

    int addContainer(quint8 marker, size_t count, const std::vector<int>& refs)
    {
        begin();
        appendHeader(marker, qint64(count));
        for (int ref : refs) {
            appendSized(quint64(ref), referenceSize_);
        }
        return last();
    }
    int addReal(quint8 marker, double value)
    {
        begin();
        out_.append(char(marker));
        quint64 bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        appendSized(bits, 8);
        return last();
    }
    int addString(const QString& text)
    {
        const auto known = strings_.constFind(text);
        if (known != strings_.constEnd()) {
            return *known;
        }
        bool ascii = true;
        for (const QChar c : text) {
            ascii = ascii && c.unicode() < 0x80;
        }
        begin();
        appendHeader(ascii ? 0x50 : 0x60, text.size());
        const qsizetype start = out_.size();
        if (ascii) {
            out_.resize(start + text.size());
            char* bytes = out_.data() + start;
            for (qsizetype i = 0; i < text.size(); ++i) {
                bytes[i] = char(text[i].unicode());
            }
        } else {
            out_.resize(start + text.size() * 2);
            qToBigEndian<quint16>(text.utf16(), text.size(), out_.data() + start);
        }
        strings_.insert(text, last());
        return last();
    }

    const int referenceSize_;
    QByteArray out_;
    std::vector<quint64> offsets_;
    QHash<QString, int> strings_;
};

} // namespace

QByteArray BinaryPropertyListWriter::write(const QVariant& value)
{
    Writer writer(bytesFor(objectsAtMost(value)));
    const int root = writer.add(value);
    return writer.finish(root);
}
