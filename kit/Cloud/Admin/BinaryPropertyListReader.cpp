#include "BinaryPropertyListReader.h"

#include "PropertyList.h"
#include "PropertyListError.h"

#include <QDateTime>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr qsizetype headerSize = 8;
constexpr qsizetype trailerSize = 32;
constexpr qsizetype largestFile = 64 * 1024 * 1024; // as PropertyList::fromData
constexpr int maxDepth = 512;

// A value the general reader handles (or refuses) in its own way.
struct LeftToGeneralReader {};

[[noreturn]] void malformed()
{
    throw PropertyListError(QStringLiteral("Property list is malformed"));
}

} // namespace

class BinaryPropertyListParser {
public:
    explicit BinaryPropertyListParser(const QByteArray& data) : data_(data), bytes_(reinterpret_cast<const uchar*>(data.constData()))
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
        values_.resize(size_t(objectCount_));
        texts_.resize(size_t(objectCount_));
        state_.resize(size_t(objectCount_), unread);
    }

    QVariant root() { return value(top_, 0); }
    quint64 top() const { return top_; }

    enum Type : quint8 {
        simple = 0x0, integer = 0x1, real = 0x2, date = 0x3, bytes = 0x4, ascii = 0x5, utf16 = 0x6,
        array = 0xA, dictionary = 0xD
    };

    quint8 typeOf(quint64 object) const { return bytes_[objectOffset(object)] >> 4; }
    quint8 markerOf(quint64 object) const { return bytes_[objectOffset(object)]; }
    QString textOf(quint64 object) { return text(object, objectOffset(object)); }
    qint64 integerOf(quint64 object) const
    {
        const qsizetype offset = objectOffset(object);
        const int power = bytes_[offset] & 0x0F;
        if (power > 3) {
            malformed();
        }
        return qint64(unsignedAt(offset + 1, 1 << power));
    }
    QDateTime dateOf(quint64 object) const
    {
        const qsizetype offset = objectOffset(object);
        try {
            return dateAt(offset);
        } catch (const LeftToGeneralReader&) {
            throw PropertyListError(QStringLiteral("Property list date cannot be read"));
        }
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
    quint64 referenceAt(qsizetype start, quint64 index) const
    {
        return unsignedAt(start + qsizetype(index) * referenceSize_, referenceSize_);
    }

private:
    enum State : quint8 { unread, open, read };

    // Each object is decoded once, and shared wherever it is referenced: a string names a vistrel in
    // many users' lists, and a file that nests one list in another many times over costs no more.
    QVariant value(quint64 object, int depth)
    {
        if (depth > maxDepth) {
            throw PropertyListError(QStringLiteral("Property list is nested too deeply"));
        }
        const qsizetype offset = objectOffset(object);
        const quint8 type = bytes_[offset] >> 4;
        if (type == ascii || type == utf16) {
            return text(object, offset);
        }
        switch (state_[size_t(object)]) {
        case read:
            return values_[size_t(object)];
        case open:
            malformed(); // a container inside itself
        case unread:
            break;
        }
        state_[size_t(object)] = open;
        QVariant decoded = decode(offset, depth);
        values_[size_t(object)] = decoded;
        state_[size_t(object)] = read;
        return decoded;
    }

    QVariant decode(qsizetype offset, int depth)
    {
        const quint8 marker = bytes_[offset];
        switch (Type(marker >> 4)) {
        case simple:
            if (marker == 0x08 || marker == 0x09) {
                return marker == 0x09;
            }
            throw LeftToGeneralReader{};
        case integer: {
            const int power = marker & 0x0F;
            if (power > 3) {
                throw LeftToGeneralReader{};
            }
            // Eight bytes hold a signed value; fewer an unsigned one.
            return qint64(unsignedAt(offset + 1, 1 << power));
        }
        case real:
            return floatingAt(offset);
        case date:
            if (marker != 0x33) {
                throw LeftToGeneralReader{};
            }
            return dateAt(offset);
        case bytes: {
            const auto [count, start] = sizedContents(offset);
            if (count > quint64(table_ - start)) {
                malformed();
            }
            return QByteArray(data_.constData() + start, qsizetype(count));
        }
        case array:
        case dictionary:
            return container(offset, depth);
        default:
            throw LeftToGeneralReader{};
        }
    }

    QVariant container(qsizetype offset, int depth)
    {
        const bool isDictionary = bytes_[offset] >> 4 == dictionary;
        const auto [count, start] = sizedContents(offset);
        const quint64 references = isDictionary ? count * 2 : count;
        if (count > quint64(table_) || references > quint64(table_ - start) / quint64(referenceSize_)) {
            malformed();
        }
        const auto reference = [&](quint64 i) {
            return unsignedAt(start + qsizetype(i) * referenceSize_, referenceSize_);
        };
        QVariant result;
        if (isDictionary) {
            QVariantMap map;
            for (quint64 i = 0; i < count; ++i) {
                // Written in key order, so the hint makes each insertion constant time.
                map.insert(map.cend(), key(reference(i)), value(reference(count + i), depth + 1));
            }
            result = map;
        } else {
            QVariantList list;
            list.reserve(qsizetype(count));
            for (quint64 i = 0; i < count; ++i) {
                list.append(value(reference(i), depth + 1));
            }
            result = list;
        }
        return result;
    }

    QString key(quint64 object)
    {
        const qsizetype offset = objectOffset(object);
        const quint8 type = bytes_[offset] >> 4;
        if (type != ascii && type != utf16) {
            malformed();
        }
        return text(object, offset);
    }

    QString text(quint64 object, qsizetype offset)
    {
        if (state_[size_t(object)] == read) {
            return texts_[size_t(object)];
        }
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
                if (QChar::isSurrogate(out[i])) {
                    throw LeftToGeneralReader{}; // pairs and strays as the general reader converts them
                }
            }
        } else {
            // The general reader takes these bytes as UTF-8.
            result = QString::fromUtf8(data_.constData() + start, qsizetype(count));
        }
        if (result.contains(QChar(0))) {
            throw PropertyListError(QStringLiteral("Property list string holds a NUL character"));
        }
        texts_[size_t(object)] = result;
        state_[size_t(object)] = read;
        return result;
    }

    double floatingAt(qsizetype offset) const
    {
        const int power = bytes_[offset] & 0x0F;
        if (power == 2) {
            const quint32 bits = quint32(unsignedAt(offset + 1, 4));
            float single = 0;
            std::memcpy(&single, &bits, sizeof single);
            return double(single);
        }
        if (power != 3) {
            throw LeftToGeneralReader{};
        }
        const quint64 bits = unsignedAt(offset + 1, 8);
        double result = 0;
        std::memcpy(&result, &bits, sizeof result);
        return result;
    }

    QDateTime dateAt(qsizetype offset) const
    {
        static const QDateTime reference(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
        const double seconds = floatingAt(offset);
        // The range the general reader accepts, rounded as it rounds.
        if (!std::isfinite(seconds) || seconds < double(std::numeric_limits<qint32>::min()) ||
            seconds >= double(std::numeric_limits<qint32>::max()) + 1.0) {
            throw LeftToGeneralReader{};
        }
        return reference.addMSecs(std::llround(seconds * 1000.0));
    }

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
    std::vector<QVariant> values_; // containers and scalars
    std::vector<QString> texts_;   // strings
    std::vector<quint8> state_;
};

bool BinaryPropertyListReader::isBinary(const QByteArray& data)
{
    return data.startsWith("bplist00");
}

QVariant BinaryPropertyListReader::read(const QByteArray& data)
{
    if (!isBinary(data) || data.size() > largestFile) {
        return PropertyList::fromData(data);
    }
    try {
        return BinaryPropertyListParser(data).root();
    } catch (const LeftToGeneralReader&) {
        return PropertyList::fromData(data);
    }
}

BinaryPropertyListReader::BinaryPropertyListReader(const QByteArray& data) : data_(data)
{
    if (!isBinary(data_) || data_.size() > largestFile) {
        throw PropertyListError(QStringLiteral("Property list is not in the binary format"));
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
    const quint8 type = parser_->typeOf(object_);
    return type == BinaryPropertyListParser::ascii || type == BinaryPropertyListParser::utf16;
}

bool BinaryPropertyListReader::Node::isInteger() const
{
    return parser_->typeOf(object_) == BinaryPropertyListParser::integer && (parser_->markerOf(object_) & 0x0F) <= 3;
}

bool BinaryPropertyListReader::Node::isDate() const
{
    return parser_->markerOf(object_) == 0x33;
}

QString BinaryPropertyListReader::Node::string() const
{
    try {
        return parser_->textOf(object_);
    } catch (const LeftToGeneralReader&) {
        throw PropertyListError(QStringLiteral("Property list string holds unpaired surrogates"));
    }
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
