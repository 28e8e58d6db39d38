#include "BinaryPropertyListWriter.h"

#include "PropertyListError.h"

#include <QDateTime>
#include <QHashFunctions>
#include <QIODevice>
#include <QtEndian>
#include <algorithm>
#include <cstring>

namespace {

int bytesFor(quint64 largest)
{
    return largest <= 0xFF ? 1 : largest <= 0xFFFF ? 2 : largest <= 0xFFFFFFFFULL ? 4 : 8;
}

} // namespace

BinaryPropertyListWriter::BinaryPropertyListWriter(QIODevice* sink) : sink_(sink)
{
    out_.append("bplist00");
}

QByteArray BinaryPropertyListWriter::write(const QVariant& value)
{
    BinaryPropertyListWriter writer;
    const int root = writer.add(value);
    return writer.finish(root);
}

int BinaryPropertyListWriter::add(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return string(value.toString());
    case QMetaType::QStringList: {
        // Strings directly, without a QVariant each.
        return array(strings(value.toStringList()));
    }
    case QMetaType::QVariantList: {
        const QVariantList list = value.toList();
        std::vector<int> items;
        items.reserve(size_t(list.size()));
        for (const QVariant& item : list) {
            items.push_back(add(item));
        }
        return array(items);
    }
    case QMetaType::QVariantMap: {
        const QVariantMap map = value.toMap();
        std::vector<int> keys;
        std::vector<int> values;
        keys.reserve(size_t(map.size()));
        values.reserve(size_t(map.size()));
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            keys.push_back(string(it.key()));
            values.push_back(add(*it));
        }
        return dictionary(keys, values);
    }
    case QMetaType::Bool:
        return boolean(value.toBool());
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return integer(value.toLongLong());
    case QMetaType::Double:
        return real(value.toDouble());
    case QMetaType::QDateTime:
        return date(value.toDateTime());
    case QMetaType::QByteArray:
        return bytes(value.toByteArray());
    default:
        throw PropertyListError(QStringLiteral("Value of type %1 has no property-list form")
                                    .arg(QString::fromLatin1(value.metaType().name())));
    }
}

int BinaryPropertyListWriter::string(const QString& text)
{
    reserveStrings(1);
    return string(text, qHash(text, QHashSeed::globalSeed()));
}

std::vector<int> BinaryPropertyListWriter::strings(const QStringList& texts)
{
    // In passes, so that the reads of the texts and of their places overlap instead of waiting on
    // each other: a cache's IDs lie all over memory, and waiting on them took most of the writing.
    reserveStrings(size_t(texts.size()));
    std::vector<size_t> hashes;
    hashes.reserve(size_t(texts.size()));
    for (const QString& text : texts) {
        __builtin_prefetch(text.constData());
    }
    for (const QString& text : texts) {
        hashes.push_back(qHash(text, QHashSeed::globalSeed()));
    }
    const size_t mask = strings_.size() - 1;
    for (const size_t hash : hashes) {
        __builtin_prefetch(&strings_[hash & mask]);
    }
    std::vector<int> objects;
    objects.reserve(hashes.size());
    for (qsizetype i = 0; i < texts.size(); ++i) {
        objects.push_back(string(texts[i], hashes[size_t(i)]));
    }
    return objects;
}

int BinaryPropertyListWriter::string(const QString& text, size_t hash)
{
    const size_t mask = strings_.size() - 1;
    const auto low = quint32(hash);
    size_t place = low & mask;
    for (; strings_[place].text >= 0; place = (place + 1) & mask) {
        const StringSlot& slot = strings_[place];
        if (slot.hash != low) {
            continue;
        }
        // The caches' IDs are mostly one shared string each, compared without reading their text.
        const WrittenString& written = texts_[size_t(slot.text)];
        if (written.text.constData() == text.constData() || written.text == text) {
            return written.object;
        }
    }
    bool ascii = true;
    for (const QChar c : text) {
        ascii = ascii && c.unicode() < 0x80;
    }
    const int object = begin();
    appendHeader(out_, ascii ? 0x50 : 0x60, text.size());
    const qsizetype start = out_.size();
    if (ascii) {
        out_.resize(start + text.size());
        char* written = out_.data() + start;
        for (qsizetype i = 0; i < text.size(); ++i) {
            written[i] = char(text[i].unicode());
        }
    } else {
        out_.resize(start + text.size() * 2);
        qToBigEndian<quint16>(text.utf16(), text.size(), out_.data() + start);
    }
    strings_[place] = StringSlot{low, qint32(texts_.size())};
    texts_.push_back(WrittenString{text, object});
    return object;
}

// Keeps the table at most half full, so that a search ends soon. Places are found from the low bits of
// the hash alone, which is all a slot keeps.
void BinaryPropertyListWriter::reserveStrings(size_t more)
{
    size_t size = std::max<size_t>(strings_.size(), 64);
    while (2 * (texts_.size() + more) > size) {
        size *= 2;
    }
    if (size == strings_.size()) {
        return;
    }
    std::vector<StringSlot> old = std::move(strings_);
    strings_ = std::vector<StringSlot>(size);
    const size_t mask = strings_.size() - 1;
    for (const StringSlot& slot : old) {
        if (slot.text >= 0) {
            size_t place = slot.hash & mask;
            while (strings_[place].text >= 0) {
                place = (place + 1) & mask;
            }
            strings_[place] = slot;
        }
    }
}

void BinaryPropertyListWriter::reserve(size_t objects, size_t references, size_t strings)
{
    offsets_.reserve(objects);
    references_.reserve(references);
    texts_.reserve(strings);
    reserveStrings(strings);
}

int BinaryPropertyListWriter::integer(qint64 value)
{
    const int object = begin();
    appendInteger(out_, value);
    return object;
}

int BinaryPropertyListWriter::boolean(bool value)
{
    const int object = begin();
    out_.append(char(value ? 0x09 : 0x08));
    return object;
}

int BinaryPropertyListWriter::real(double value)
{
    return addReal(0x23, value);
}

int BinaryPropertyListWriter::date(const QDateTime& value)
{
    static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return addReal(0x33, double(reference.msecsTo(value)) / 1000.0);
}

int BinaryPropertyListWriter::bytes(const QByteArray& data)
{
    const int object = begin();
    appendHeader(out_, 0x40, data.size());
    out_.append(data);
    return object;
}

int BinaryPropertyListWriter::array(const std::vector<int>& items)
{
    const int object = addContainer(0xA0, qsizetype(items.size()));
    references_.insert(references_.end(), items.begin(), items.end());
    return object;
}

int BinaryPropertyListWriter::dictionary(const std::vector<int>& keys, const std::vector<int>& values)
{
    if (keys.size() != values.size()) {
        throw PropertyListError(QStringLiteral("A dictionary needs a value for every key"));
    }
    const int object = addContainer(0xD0, qsizetype(keys.size()));
    references_.insert(references_.end(), keys.begin(), keys.end());
    references_.insert(references_.end(), values.begin(), values.end());
    return object;
}

QByteArray BinaryPropertyListWriter::finish(int root)
{
    const int referenceSize = bytesFor(quint64(offsets_.size()));
    for (const Container& container : containers_) {
        spill();
        offsets_[size_t(container.object)] = position();
        appendHeader(out_, container.marker, container.count);
        const size_t references = size_t(container.marker == 0xD0 ? 2 * container.count : container.count);
        for (size_t i = 0; i < references; ++i) {
            appendSized(out_, quint64(references_[container.firstReference + i]), referenceSize);
        }
    }
    const quint64 offsetTable = quint64(position());
    const int offsetSize = bytesFor(offsetTable);
    for (qint64 offset : offsets_) {
        appendSized(out_, quint64(offset), offsetSize);
        spill();
    }
    out_.append(QByteArray(6, '\0'));
    out_.append(char(offsetSize));
    out_.append(char(referenceSize));
    appendSized(out_, quint64(offsets_.size()), 8);
    appendSized(out_, quint64(root), 8);
    appendSized(out_, offsetTable, 8);
    spill(true);
    return std::move(out_);
}

int BinaryPropertyListWriter::begin()
{
    spill();
    offsets_.push_back(position());
    return int(offsets_.size() - 1);
}

void BinaryPropertyListWriter::spill(bool all)
{
    constexpr qsizetype block = 1 << 20;
    if (!sink_ || (!all && out_.size() < block)) {
        return;
    }
    if (sink_->write(out_) != out_.size()) {
        throw PropertyListError(QStringLiteral("Cannot write the property list: ") + sink_->errorString());
    }
    written_ += out_.size();
    out_.resize(0);
}

void BinaryPropertyListWriter::appendSized(QByteArray& out, quint64 value, int size)
{
    // The low `size` bytes of the big-endian form, in place (one append a byte costs a capacity check).
    const qsizetype start = out.size();
    out.resize(start + size);
    const quint64 bigEndian = qToBigEndian(value);
    std::memcpy(out.data() + start, reinterpret_cast<const char*>(&bigEndian) + (8 - size), size_t(size));
}

void BinaryPropertyListWriter::appendInteger(QByteArray& out, qint64 value)
{
    out.append(char(0x13));
    appendSized(out, quint64(value), 8);
}

// The marker with the count in its low nibble, or followed by an integer object when it is 15 or more.
void BinaryPropertyListWriter::appendHeader(QByteArray& out, quint8 marker, qint64 count)
{
    if (count < 15) {
        out.append(char(marker | quint8(count)));
        return;
    }
    out.append(char(marker | 0x0F));
    appendInteger(out, count);
}

int BinaryPropertyListWriter::addReal(quint8 marker, double value)
{
    const int object = begin();
    out_.append(char(marker));
    quint64 bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    appendSized(out_, bits, 8);
    return object;
}

int BinaryPropertyListWriter::addContainer(quint8 marker, qsizetype count)
{
    const int object = begin();
    containers_.push_back(Container{object, marker, count, references_.size()});
    return object;
}
