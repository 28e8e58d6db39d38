#include "CloudQueryCursorCodec.h"

#include "CloudError.h"

#include <QDataStream>
#include <QIODevice>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/core_names.h>
#include <openssl/params.h>

namespace {

constexpr quint8 formatVersion = 2;
constexpr int sealSize = 32;
// Predicates nest only as deep as people write them; a bound keeps decoding from recursing without end.
constexpr int maximumDepth = 32;

CloudError badCursor(const QString& why)
{
    return CloudError(CloudError::Code::invalidArguments,
                      QStringLiteral("The query cursor is not valid: %1").arg(why));
}

void writeOne(QDataStream& out, const QString& v)
{
    out << v;
}
void writeOne(QDataStream& out, qint64 v)
{
    out << v;
}
void writeOne(QDataStream& out, double v)
{
    out << v;
}
void writeOne(QDataStream& out, const QByteArray& v)
{
    out << v;
}
void writeOne(QDataStream& out, const QDateTime& v)
{
    out << v.isValid() << (v.isValid() ? v.toMSecsSinceEpoch() : qint64(0));
}
void writeOne(QDataStream& out, const CloudReference& v)
{
    out << v.recordID.recordName << v.recordID.zoneName
        << quint8(v.action == CloudReference::Action::deleteSelf);
}
void writeOne(QDataStream& out, const CloudAsset& v)
{
    out << v.fileURL;
}
void writeOne(QDataStream& out, const CloudLocation& v)
{
    out << v.latitude << v.longitude;
}
template <typename T> void writeOne(QDataStream& out, const QList<T>& list)
{
    out << quint32(list.size());
    for (const T& item : list) {
        writeOne(out, item);
    }
}

void readOne(QDataStream& in, QString& v)
{
    in >> v;
}
void readOne(QDataStream& in, qint64& v)
{
    in >> v;
}
void readOne(QDataStream& in, double& v)
{
    in >> v;
}
void readOne(QDataStream& in, QByteArray& v)
{
    in >> v;
}
void readOne(QDataStream& in, QDateTime& v)
{
    bool valid = false;
    qint64 milliseconds = 0;
    in >> valid >> milliseconds;
    v = valid ? QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::UTC) : QDateTime();
}
void readOne(QDataStream& in, CloudReference& v)
{
    quint8 deleteSelf = 0;
    in >> v.recordID.recordName >> v.recordID.zoneName >> deleteSelf;
    v.action = deleteSelf ? CloudReference::Action::deleteSelf : CloudReference::Action::none;
}
void readOne(QDataStream& in, CloudAsset& v)
{
    in >> v.fileURL;
}
void readOne(QDataStream& in, CloudLocation& v)
{
    in >> v.latitude >> v.longitude;
}
template <typename T> void readOne(QDataStream& in, QList<T>& list)
{
    quint32 count = 0;
    in >> count;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        T item{};
        readOne(in, item);
        list << item;
    }
}

void writeValue(QDataStream& out, const CloudValue& value)
{
    out << quint8(value.index());
    std::visit([&](const auto& v) { writeOne(out, v); }, value);
}

template <std::size_t I = 0> CloudValue readAlternative(QDataStream& in, std::size_t index)
{
    if constexpr (I < std::variant_size_v<CloudValue>) {
        if (index == I) {
            std::variant_alternative_t<I, CloudValue> v{};
            readOne(in, v);
            return v;
        }
        return readAlternative<I + 1>(in, index);
    } else {
        throw badCursor(QStringLiteral("unknown value type"));
    }
}

CloudValue readValue(QDataStream& in)
{
    quint8 index = 0;
    in >> index;
    return readAlternative(in, index);
}

void writePredicate(QDataStream& out, const CloudPredicate& predicate)
{
    out << quint8(predicate.kind()) << predicate.key() << quint8(predicate.op());
    writeValue(out, predicate.value());
    out << quint32(predicate.subpredicates().size());
    for (const CloudPredicate& sub : predicate.subpredicates()) {
        writePredicate(out, sub);
    }
}

CloudPredicate readPredicate(QDataStream& in, int depth)
{
    if (depth > maximumDepth) {
        throw badCursor(QStringLiteral("the predicate is nested too deeply"));
    }
    quint8 kind = 0;
    QString key;
    quint8 op = 0;
    in >> kind >> key >> op;
    const CloudValue value = readValue(in);
    quint32 count = 0;
    in >> count;
    QList<CloudPredicate> subpredicates;
    for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        subpredicates << readPredicate(in, depth + 1);
    }
    using Kind = CloudPredicate::Kind;
    switch (Kind(kind)) {
    case Kind::truePredicate:
        return CloudPredicate::alwaysTrue();
    case Kind::comparison:
        if (op > quint8(CloudPredicate::Operator::greaterOrEqual)) {
            break;
        }
        return CloudPredicate::compare(key, CloudPredicate::Operator(op), value);
    case Kind::in:
        return CloudPredicate::in(key, value);
    case Kind::contains:
        return CloudPredicate::contains(key, value);
    case Kind::anyBeginsWith:
        if (const auto* prefix = std::get_if<QString>(&value)) {
            return CloudPredicate::anyBeginsWith(key, *prefix);
        }
        break;
    case Kind::conjunction:
        return CloudPredicate::all(subpredicates);
    }
    throw badCursor(QStringLiteral("unknown predicate"));
}

void writeSqliteValue(QDataStream& out, const SqliteValue& value)
{
    out << quint8(value.index());
    if (const auto* integer = std::get_if<qint64>(&value)) {
        out << *integer;
    } else if (const auto* real = std::get_if<double>(&value)) {
        out << *real;
    } else if (const auto* text = std::get_if<QString>(&value)) {
        out << *text;
    } else if (const auto* bytes = std::get_if<QByteArray>(&value)) {
        out << *bytes;
    }
}

SqliteValue readSqliteValue(QDataStream& in)
{
    quint8 index = 0;
    in >> index;
    switch (index) {
    case 0:
        return std::monostate{};
    case 1: {
        qint64 v = 0;
        in >> v;
        return v;
    }
    case 2: {
        double v = 0;
        in >> v;
        return v;
    }
    case 3: {
        QString v;
        in >> v;
        return v;
    }
    case 4: {
        QByteArray v;
        in >> v;
        return v;
    }
    }
    throw badCursor(QStringLiteral("unknown sort value"));
}

} // namespace

CloudQueryCursorCodec::CloudQueryCursorCodec(QByteArray secret)
{
    EVP_MAC* hmac = EVP_MAC_fetch(nullptr, "HMAC", nullptr);
    keyedMac_.reset(hmac ? EVP_MAC_CTX_new(hmac) : nullptr);
    EVP_MAC_free(hmac);
    char digest[] = "SHA256";
    const OSSL_PARAM parameters[] = {OSSL_PARAM_construct_utf8_string(OSSL_MAC_PARAM_DIGEST, digest, 0),
                                     OSSL_PARAM_construct_end()};
    if (!keyedMac_ ||
        !EVP_MAC_init(keyedMac_.get(), reinterpret_cast<const unsigned char*>(secret.constData()),
                      size_t(secret.size()), parameters)) {
        throw CloudError(CloudError::Code::internalError, QStringLiteral("HMAC-SHA256 is not available"));
    }
}

void CloudQueryCursorCodec::KeyedMacDeleter::operator()(evp_mac_ctx_st* context) const
{
    EVP_MAC_CTX_free(context);
}

QByteArray CloudQueryCursorCodec::seal(const QByteArray& payload) const
{
    const std::unique_ptr<EVP_MAC_CTX, KeyedMacDeleter> mac(EVP_MAC_CTX_dup(keyedMac_.get()));
    QByteArray result(sealSize, Qt::Uninitialized);
    size_t length = 0;
    if (!mac ||
        !EVP_MAC_update(mac.get(), reinterpret_cast<const unsigned char*>(payload.constData()),
                        size_t(payload.size())) ||
        !EVP_MAC_final(mac.get(), reinterpret_cast<unsigned char*>(result.data()), &length, sealSize) ||
        length != sealSize) {
        throw CloudError(CloudError::Code::internalError, QStringLiteral("A query cursor cannot be sealed"));
    }
    return result;
}

CloudQueryCursor CloudQueryCursorCodec::encode(const CloudQuery& query, const Position& position) const
{
    QByteArray payload;
    {
        QDataStream out(&payload, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_4);
        out << formatVersion << query.recordType;
        writePredicate(out, query.predicate);
        out << quint32(query.sortDescriptors.size());
        for (const CloudSortDescriptor& sort : query.sortDescriptors) {
            out << sort.key << sort.ascending;
        }
        out << quint32(position.sortValues.size());
        for (const SqliteValue& value : position.sortValues) {
            writeSqliteValue(out, value);
        }
        out << position.recordName << position.drivingTerm;
    }
    return CloudQueryCursor{payload + seal(payload)};
}

std::pair<CloudQuery, CloudQueryCursorCodec::Position>
CloudQueryCursorCodec::decode(const CloudQueryCursor& cursor) const
{
    if (cursor.data.size() <= sealSize) {
        throw badCursor(QStringLiteral("too short"));
    }
    const QByteArray payload = cursor.data.chopped(sealSize);
    const QByteArray expected = seal(payload);
    if (CRYPTO_memcmp(expected.constData(), cursor.data.constData() + payload.size(), sealSize) != 0) {
        throw badCursor(QStringLiteral("it belongs to another database or was changed"));
    }
    QDataStream in(payload);
    in.setVersion(QDataStream::Qt_6_4);
    quint8 version = 0;
    CloudQuery query;
    in >> version >> query.recordType;
    if (version != formatVersion) {
        throw badCursor(QStringLiteral("unknown format %1").arg(version));
    }
    query.predicate = readPredicate(in, 0);
    quint32 sortCount = 0;
    in >> sortCount;
    for (quint32 i = 0; i < sortCount && in.status() == QDataStream::Ok; ++i) {
        CloudSortDescriptor sort;
        in >> sort.key >> sort.ascending;
        query.sortDescriptors << sort;
    }
    Position position;
    quint32 valueCount = 0;
    in >> valueCount;
    for (quint32 i = 0; i < valueCount && in.status() == QDataStream::Ok; ++i) {
        position.sortValues << readSqliteValue(in);
    }
    in >> position.recordName >> position.drivingTerm;
    if (in.status() != QDataStream::Ok || !in.atEnd() || valueCount != sortCount) {
        throw badCursor(QStringLiteral("truncated"));
    }
    return {query, position};
}
