#include "SqliteCloudFieldCodec.h"

#include "CloudError.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <cmath>

namespace {

const QString placeholderScheme = QStringLiteral("cloud-asset-store:");

CloudError invalid(const QString& message)
{
    return CloudError(CloudError::Code::invalidArguments, message);
}

double checkedReal(double value)
{
    // SQLite stores NaN as NULL, which would read back as a different value.
    if (std::isnan(value)) {
        throw invalid(QStringLiteral("NaN cannot be stored or compared"));
    }
    return value;
}

qint64 checkedDate(const QDateTime& date)
{
    if (!date.isValid()) {
        throw invalid(QStringLiteral("An invalid date cannot be stored or compared"));
    }
    return date.toMSecsSinceEpoch();
}

// The file name suffix kept with an asset, so that copies handed out keep it; only a plain one.
QString assetSuffix(const CloudAsset& asset)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9]{1,16}$"));
    const QString suffix = QFileInfo(asset.localPath()).suffix();
    return plain.match(suffix).hasMatch() ? suffix : QString();
}

template <typename T> constexpr int kindOf()
{
    using K = SqliteCloudFieldCodec::Kind;
    if constexpr (std::is_same_v<T, QString>) {
        return K::string;
    } else if constexpr (std::is_same_v<T, qint64>) {
        return K::int64;
    } else if constexpr (std::is_same_v<T, double>) {
        return K::real;
    } else if constexpr (std::is_same_v<T, QByteArray>) {
        return K::bytes;
    } else if constexpr (std::is_same_v<T, QDateTime>) {
        return K::date;
    } else if constexpr (std::is_same_v<T, CloudReference>) {
        return K::reference;
    } else if constexpr (std::is_same_v<T, CloudAsset>) {
        return K::asset;
    } else {
        static_assert(std::is_same_v<T, CloudLocation>);
        return K::location;
    }
}

template <typename T> struct ListElement {
    using type = void;
};
template <typename T> struct ListElement<QList<T>> {
    using type = T;
};

template <typename T>
SqliteCloudFieldCodec::Row encodeOne(const T& value, qint64 position,
                                     const std::function<QString(const CloudAsset&)>& assetDigest)
{
    SqliteCloudFieldCodec::Row row;
    row.position = position;
    row.kind = kindOf<T>();
    if constexpr (std::is_same_v<T, QString> || std::is_same_v<T, qint64> || std::is_same_v<T, QByteArray>) {
        row.value = value;
    } else if constexpr (std::is_same_v<T, double>) {
        row.value = checkedReal(value);
    } else if constexpr (std::is_same_v<T, QDateTime>) {
        row.value = checkedDate(value);
    } else if constexpr (std::is_same_v<T, CloudReference>) {
        row.value = SqliteCloudFieldCodec::referenceText(value.recordID);
        row.extra = qint64(value.action == CloudReference::Action::deleteSelf ? 1 : 0);
    } else if constexpr (std::is_same_v<T, CloudAsset>) {
        row.value = assetDigest(value);
        row.extra = assetSuffix(value);
    } else {
        row.value = checkedReal(value.latitude);
        row.extra = checkedReal(value.longitude);
    }
    return row;
}

// Takes the row's text: it becomes the value, or a reference's record name, without a copy.
template <typename T> T decodeOne(SqliteCloudFieldCodec::Row& row, const QString& key)
{
    const auto malformed = [&] {
        return CloudError(CloudError::Code::internalError,
                          QStringLiteral("The stored field \"%1\" is malformed").arg(key));
    };
    if (row.kind != kindOf<T>()) {
        throw malformed();
    }
    const auto text = std::get_if<QString>(&row.value);
    const auto integer = std::get_if<qint64>(&row.value);
    if constexpr (std::is_same_v<T, QString>) {
        if (text) {
            return std::move(*text);
        }
    } else if constexpr (std::is_same_v<T, qint64>) {
        if (integer) {
            return *integer;
        }
    } else if constexpr (std::is_same_v<T, double>) {
        if (const auto real = std::get_if<double>(&row.value)) {
            return *real;
        }
    } else if constexpr (std::is_same_v<T, QByteArray>) {
        if (const auto bytes = std::get_if<QByteArray>(&row.value)) {
            return *bytes;
        }
    } else if constexpr (std::is_same_v<T, QDateTime>) {
        if (integer) {
            return QDateTime::fromMSecsSinceEpoch(*integer, Qt::UTC);
        }
    } else if constexpr (std::is_same_v<T, CloudReference>) {
        const auto action = std::get_if<qint64>(&row.extra);
        const qsizetype colon = text ? text->indexOf(QLatin1Char(':')) : -1;
        if (colon > 0 && action) {
            CloudReference reference;
            // Nearly every reference is in the default zone, whose name then costs no copy.
            const QStringView zone = QStringView(*text).left(colon);
            reference.recordID.zoneName =
                zone == CloudRecordID::defaultZoneName() ? CloudRecordID::defaultZoneName() : zone.toString();
            // Dropping the zone from the front of the text moves no characters.
            reference.recordID.recordName = std::move(*text);
            reference.recordID.recordName.remove(0, colon + 1);
            reference.action =
                *action == 1 ? CloudReference::Action::deleteSelf : CloudReference::Action::none;
            return reference;
        }
    } else if constexpr (std::is_same_v<T, CloudAsset>) {
        const auto suffix = std::get_if<QString>(&row.extra);
        if (text && suffix) {
            return SqliteCloudFieldCodec::storedAssetPlaceholder(*text, *suffix);
        }
    } else {
        const auto latitude = std::get_if<double>(&row.value);
        const auto longitude = std::get_if<double>(&row.extra);
        if (latitude && longitude) {
            return CloudLocation{*latitude, *longitude};
        }
    }
    throw malformed();
}

// Calls `visit` with a default-constructed value of the CloudValue alternative stored under `kind`.
template <typename Visitor> CloudValue withKind(int kind, const QString& key, Visitor&& visit)
{
    using K = SqliteCloudFieldCodec::Kind;
    const bool list = kind > K::listOffset;
    switch (list ? kind - K::listOffset : kind) {
    case K::string:
        return list ? visit(QList<QString>()) : visit(QString());
    case K::int64:
        return list ? visit(QList<qint64>()) : visit(qint64());
    case K::real:
        return list ? visit(QList<double>()) : visit(double());
    case K::bytes:
        return list ? visit(QList<QByteArray>()) : visit(QByteArray());
    case K::date:
        return list ? visit(QList<QDateTime>()) : visit(QDateTime());
    case K::reference:
        return list ? visit(QList<CloudReference>()) : visit(CloudReference());
    case K::asset:
        return list ? visit(QList<CloudAsset>()) : visit(CloudAsset());
    case K::location:
        return list ? visit(QList<CloudLocation>()) : visit(CloudLocation());
    }
    throw CloudError(CloudError::Code::incompatibleVersion,
                     QStringLiteral("The stored field \"%1\" has the unknown type %2").arg(key).arg(kind));
}

} // namespace

QList<SqliteCloudFieldCodec::Row>
SqliteCloudFieldCodec::encode(const CloudValue& value,
                              const std::function<QString(const CloudAsset&)>& assetDigest)
{
    return std::visit(
        [&](const auto& v) -> QList<Row> {
            using T = std::decay_t<decltype(v)>;
            using Element = typename ListElement<T>::type;
            if constexpr (std::is_void_v<Element>) {
                return {encodeOne(v, -1, assetDigest)};
            } else {
                QList<Row> rows;
                rows.reserve(v.size() + 1);
                Row header;
                header.kind = listOffset + kindOf<Element>();
                rows << header;
                for (qsizetype i = 0; i < v.size(); ++i) {
                    rows << encodeOne(v[i], i, assetDigest);
                }
                return rows;
            }
        },
        value);
}

CloudValue SqliteCloudFieldCodec::decode(std::span<Row> rows, const QString& key)
{
    if (rows.empty()) {
        throw CloudError(CloudError::Code::internalError,
                         QStringLiteral("The stored field \"%1\" is empty").arg(key));
    }
    Row& header = rows.front();
    return withKind(header.kind, key, [&](auto empty) -> CloudValue {
        using T = decltype(empty);
        using Element = typename ListElement<T>::type;
        if constexpr (std::is_void_v<Element>) {
            if (rows.size() != 1) {
                throw CloudError(CloudError::Code::internalError,
                                 QStringLiteral("The stored field \"%1\" is malformed").arg(key));
            }
            return decodeOne<T>(header, key);
        } else {
            T list;
            list.reserve(qsizetype(rows.size()) - 1);
            for (size_t i = 1; i < rows.size(); ++i) {
                list << decodeOne<Element>(rows[i], key);
            }
            return list;
        }
    });
}

QList<int> SqliteCloudFieldCodec::comparableKinds(const CloudValue& value)
{
    switch (value.index()) {
    case 0:
        return {string};
    case 1:
    case 2:
        return {int64, real};
    case 3:
        return {bytes};
    case 4:
        return {date};
    case 5:
        return {reference};
    default:
        throw invalid(QStringLiteral("Only strings, numbers, bytes, dates and references can be compared"));
    }
}

SqliteValue SqliteCloudFieldCodec::comparable(const CloudValue& value)
{
    comparableKinds(value);
    return std::visit(
        [](const auto& v) -> SqliteValue {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_void_v<typename ListElement<T>::type> && !std::is_same_v<T, CloudAsset> &&
                          !std::is_same_v<T, CloudLocation>) {
                return encodeOne(v, -1, {}).value;
            } else {
                return std::monostate{};
            }
        },
        value);
}

CloudAsset SqliteCloudFieldCodec::storedAssetPlaceholder(const QString& digest, const QString& suffix)
{
    return CloudAsset{placeholderScheme + digest + QLatin1Char('/') + suffix};
}

bool SqliteCloudFieldCodec::parseStoredAssetPlaceholder(const CloudAsset& asset, QString* digest,
                                                        QString* suffix)
{
    if (!asset.fileURL.startsWith(placeholderScheme)) {
        return false;
    }
    const QString rest = asset.fileURL.mid(placeholderScheme.size());
    *digest = rest.section(QLatin1Char('/'), 0, 0);
    *suffix = rest.section(QLatin1Char('/'), 1);
    return true;
}

bool SqliteCloudFieldCodec::isValidZoneName(const QString& zoneName)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_.-]{1,255}$"));
    return pattern.match(zoneName).hasMatch();
}

SqliteValue SqliteCloudFieldCodec::referenceText(const CloudRecordID& recordID)
{
    if (!isValidZoneName(recordID.zoneName)) {
        throw invalid(QStringLiteral("The zone name \"%1\" is not valid").arg(recordID.zoneName));
    }
    return recordID.zoneName + QLatin1Char(':') + recordID.recordName;
}
