#include "BinaryPropertyListReader.h"

#include "PropertyListError.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr qsizetype headerSize = 8;
constexpr qsizetype trailerSize = 32;
// The engagement cache of 500,000 users is about 160 MiB: the general reader's 64 MiB would refuse what the
// writer makes for it, and every run would start over from nothing.
constexpr qsizetype largestFile = qsizetype(1) << 30;

[[noreturn]] void malformed()
{
    throw PropertyListError(QStringLiteral("Property list is malformed"));
}

} // namespace

// The objects of one file, read where they lie; every offset and count is checked against the file.
class BinaryPropertyListParser {
public:
    enum Type : quint8 { integer = 0x1, date = 0x3, ascii = 0x5, utf16 = 0x6, array = 0xA, dictionary = 0xD };

    explicit BinaryPropertyListParser(const QByteArray& data)
        : data_(data), bytes_(reinterpret_cast<const uchar*>(data.constData()))
    {
        if (data_.size() < headerSize + trailerSize) {
            malformed();
        }
        const qsizetype trailer = data_.size() - trailerSize;
        offsetSize_ = bytes_[trailer + 6];
        referenceSize_ = bytes_[trailer + 7];
        if (offsetSize_ < 1 || offsetSize_ > 8 || referenceSize_ < 1 || referenceSize_ > 8) {
            malformed();
        }
        objectCount_ = unsignedAt(trailer + 8, 8);
        top_ = unsignedAt(trailer + 16, 8);
        const quint64 table = unsignedAt(trailer + 24, 8);
        if (table < quint64(headerSize) || table > quint64(trailer) ||
            objectCount_ > quint64(trailer - qsizetype(table)) / quint64(offsetSize_)) {
            malformed();
        }
        table_ = qsizetype(table);
        texts_.resize(size_t(objectCount_));
        textRead_.resize(size_t(objectCount_), false);
    }

    quint64 top() const { return top_; }
    quint8 markerOf(quint64 object) const { return bytes_[objectOffset(object)]; }
    quint8 typeOf(quint64 object) const { return markerOf(object) >> 4; }
    // Whether the object is a string already decoded: known without reading the file where it lies.
    bool isDecodedText(quint64 object) const { return object < objectCount_ && textRead_[size_t(object)]; }

    // Each string is decoded once and shared wherever it is referenced: a vistrel's name is in many
    // users' lists.
    QString textOf(quint64 object)
    {
        if (textRead_[size_t(object)]) {
            return texts_[size_t(object)];
        }
        const qsizetype offset = objectOffset(object);
        const bool wide = bytes_[offset] >> 4 == utf16;
        const auto [count, start] = sizedContents(offset);
        if (count > quint64(table_) || (wide ? count * 2 : count) > quint64(table_ - start)) {
            malformed();
        }
        QString result;
        if (wide) {
            result.resize(qsizetype(count));
            char16_t* out = reinterpret_cast<char16_t*>(result.data());
            for (quint64 i = 0; i < count; ++i) {
                out[i] = char16_t(bytes_[start + 2 * qsizetype(i)] << 8 | bytes_[start + 2 * qsizetype(i) + 1]);
            }
        } else {
            result = QString::fromUtf8(data_.constData() + start, qsizetype(count));
        }
        if (result.contains(QChar(0))) {
            throw PropertyListError(QStringLiteral("Property list string holds a NUL character"));
        }
        texts_[size_t(object)] = result;
        textRead_[size_t(object)] = true;
        return result;
    }

    // Eight bytes hold a signed value; fewer an unsigned one.
    qint64 integerOf(quint64 object) const
    {
        const qsizetype offset = objectOffset(object);
        const int power = bytes_[offset] & 0x0F;
        if (power > 3) {
            malformed();
        }
        return qint64(unsignedAt(offset + 1, 1 << power));
    }

    // Seconds from 2001 as a double, in the range and rounding of the general reader.
    QDateTime dateOf(quint64 object) const
    {
        static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
        const quint64 bits = unsignedAt(objectOffset(object) + 1, 8);
        double seconds = 0;
        std::memcpy(&seconds, &bits, sizeof seconds);
        if (!std::isfinite(seconds) || seconds < double(std::numeric_limits<qint32>::min()) ||
            seconds >= double(std::numeric_limits<qint32>::max()) + 1.0) {
            throw PropertyListError(QStringLiteral("Property list date is outside the range it can store"));
        }
        return reference.addMSecs(std::llround(seconds * 1000.0));
    }

    // A container's entry count and the position of its references.
    std::pair<quint64, qsizetype> containerOf(quint64 object) const
    {
        const qsizetype offset = objectOffset(object);
        const bool isDictionary = bytes_[offset] >> 4 == dictionary;
        const auto [count, start] = sizedContents(offset);
        const quint64 references = isDictionary ? count * 2 : count;
        if (count > quint64(table_) || references > quint64(table_ - start) / quint64(referenceSize_)) {
            malformed();
        }
        return {count, start};
    }

    // The array's strings, or nothing when it is no array or one element is not a string. In passes, so that
    // the reads of the decoded strings, scattered across the heap, overlap instead of waiting on each other.
    std::optional<QStringList> textsOf(quint64 array)
    {
        if (typeOf(array) != BinaryPropertyListParser::array) {
            return std::nullopt;
        }
        const auto [count, start] = containerOf(array);
        std::vector<quint64> objects(static_cast<size_t>(count));
        for (quint64 i = 0; i < count; ++i) {
            objects[size_t(i)] = referenceAt(start, i);
        }
        for (const quint64 object : objects) {
            if (isDecodedText(object)) {
                __builtin_prefetch(&texts_[size_t(object)]);
            }
        }
        for (const quint64 object : objects) {
            if (isDecodedText(object)) {
                __builtin_prefetch(texts_[size_t(object)].constData(), 1);
            }
        }
        QStringList texts;
        texts.reserve(qsizetype(count));
        for (const quint64 object : objects) {
            if (!isDecodedText(object)) {
                const quint8 type = typeOf(object);
                if (type != ascii && type != utf16) {
                    return std::nullopt;
                }
            }
            texts.append(textOf(object));
        }
        return texts;
    }
    quint64 referenceAt(qsizetype start, quint64 index) const
    {
        return unsignedAt(start + qsizetype(index) * referenceSize_, referenceSize_);
    }

private:
    qsizetype objectOffset(quint64 object) const
    {
        if (object >= objectCount_) {
            malformed();
        }
        const quint64 offset = unsignedAt(table_ + qsizetype(object) * offsetSize_, offsetSize_);
        if (offset < quint64(headerSize) || offset >= quint64(table_)) {
            malformed();
        }
        return qsizetype(offset);
    }

    struct Sized {
        quint64 count = 0;
        qsizetype start = 0;
    };

    // The count in the marker's low nibble, or an integer object after it when that is 15.
    Sized sizedContents(qsizetype offset) const
    {
        const quint8 info = bytes_[offset] & 0x0F;
        if (info != 0x0F) {
            return {info, offset + 1};
        }
        if (offset + 1 >= table_ || bytes_[offset + 1] >> 4 != integer) {
            malformed();
        }
        const int power = bytes_[offset + 1] & 0x0F;
        if (power > 3) {
            malformed();
        }
        const int size = 1 << power;
        if (offset + 2 + size > table_) {
            malformed();
        }
        return {unsignedAt(offset + 2, size), offset + 2 + size};
    }

    quint64 unsignedAt(qsizetype offset, int size) const
    {
        if (offset < 0 || offset + size > data_.size()) {
            malformed();
        }
        quint64 value = 0;
        for (int i = 0; i < size; ++i) {
            value = value << 8 | bytes_[offset + i];
        }
        return value;
    }

    const QByteArray& data_;
    const uchar* bytes_;
    int offsetSize_ = 0;
    int referenceSize_ = 0;
    quint64 objectCount_ = 0;
    quint64 top_ = 0;
    qsizetype table_ = 0;
    std::vector<QString> texts_;
    std::vector<bool> textRead_;
};

bool BinaryPropertyListReader::isBinary(const QByteArray& data)
{
    return data.startsWith("bplist00");
}

BinaryPropertyListReader::BinaryPropertyListReader(const QByteArray& data) : data_(data)
{
    if (!isBinary(data_)) {
        throw PropertyListError(QStringLiteral("Property list is not in the binary format"));
    }
    if (data_.size() > largestFile) {
        throw PropertyListError(QStringLiteral("Property list is too large"));
    }
    parser_ = std::make_unique<BinaryPropertyListParser>(data_);
}

BinaryPropertyListReader::~BinaryPropertyListReader() = default;

BinaryPropertyListReader::Node BinaryPropertyListReader::root() const
{
    return Node(parser_.get(), parser_->top());
}

bool BinaryPropertyListReader::Node::isDictionary() const
{
    return parser_->typeOf(object_) == BinaryPropertyListParser::dictionary;
}

bool BinaryPropertyListReader::Node::isArray() const
{
    return parser_->typeOf(object_) == BinaryPropertyListParser::array;
}

bool BinaryPropertyListReader::Node::isString() const
{
    if (parser_->isDecodedText(object_)) {
        return true;
    }
    const quint8 type = parser_->typeOf(object_);
    return type == BinaryPropertyListParser::ascii || type == BinaryPropertyListParser::utf16;
}

bool BinaryPropertyListReader::Node::isInteger() const
{
    return parser_->typeOf(object_) == BinaryPropertyListParser::integer;
}

bool BinaryPropertyListReader::Node::isDate() const
{
    return parser_->markerOf(object_) == 0x33;
}

QString BinaryPropertyListReader::Node::string() const
{
    return parser_->textOf(object_);
}

qint64 BinaryPropertyListReader::Node::integer() const
{
    return parser_->integerOf(object_);
}

QDateTime BinaryPropertyListReader::Node::date() const
{
    return parser_->dateOf(object_);
}

qsizetype BinaryPropertyListReader::Node::count() const
{
    return qsizetype(parser_->containerOf(object_).first);
}

std::optional<QStringList> BinaryPropertyListReader::Node::strings() const
{
    return parser_->textsOf(object_);
}

BinaryPropertyListReader::Node BinaryPropertyListReader::Node::element(qsizetype index) const
{
    return Node(parser_, parser_->referenceAt(parser_->containerOf(object_).second, quint64(index)));
}

QString BinaryPropertyListReader::Node::key(qsizetype index) const
{
    const Node key(parser_, parser_->referenceAt(parser_->containerOf(object_).second, quint64(index)));
    if (!key.isString()) {
        malformed();
    }
    return key.string();
}

BinaryPropertyListReader::Node BinaryPropertyListReader::Node::entryValue(qsizetype index) const
{
    const auto [count, start] = parser_->containerOf(object_);
    return Node(parser_, parser_->referenceAt(start, count + quint64(index)));
}

std::optional<BinaryPropertyListReader::Node> BinaryPropertyListReader::Node::value(const QString& key) const
{
    for (qsizetype i = 0, n = count(); i < n; ++i) {
        if (this->key(i) == key) {
            return entryValue(i);
        }
    }
    return std::nullopt;
}
