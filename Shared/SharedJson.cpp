/*
 * Holds the JSON reading and writing rules that the shared records have in common. The parse
 * functions report bad text with nullopt, the require functions turn that into a DecodingError
 * carrying the path of the value, and the optional functions first ask holdsValue and then apply
 * the same strict check. Dates are stored as seconds from a fixed reference date, and UUIDs in one
 * fixed spelling.
 */
#include "SharedJson.h"

#include <QRegularExpression>
#include <QVariant>
#include <cmath>

namespace {

const QDateTime& referenceDate()
{
    // Fixed to UTC so that stored seconds mean the same moment in every time zone. Changing it
    // would shift every date already stored.
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return date;
}

// Builds the error without throwing it; the throw stays at the call site.
DecodingError mismatch(const QString& path, const QString& expected)
{
    return DecodingError(DecodingError::Kind::typeMismatch, path,
                         QStringLiteral("Expected to decode %1 but found something else.").arg(expected));
}

DecodingError corrupted(const QString& path, const QString& what)
{
    return DecodingError(DecodingError::Kind::dataCorrupted, path,
                         QStringLiteral("Invalid %1 string.").arg(what));
}

} // namespace

namespace SharedJson {

QString uuidString(const QUuid& uuid)
{
    // QUuid writes lowercase, hence the conversion. The result has the dashed form without braces
    // that parseUuid accepts.
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

std::optional<QUuid> parseUuid(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$"));
    // Checked first because QUuid::fromString also takes text in braces and answers bad text with
    // a null UUID instead of an error.
    if (!pattern.match(text).hasMatch()) {
        return std::nullopt;
    }
    return QUuid::fromString(text);
}

QString urlString(const QUrl& url)
{
    // The encoded form is plain ASCII with percent escapes, so nothing is lost here and strict
    // parsing can read it back.
    return QString::fromUtf8(url.toEncoded());
}

std::optional<QUrl> parseUrl(const QString& text)
{
    if (text.isEmpty()) {
        return std::nullopt;
    }
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid()) {
        return std::nullopt;
    }
    return url;
}

double secondsSinceReferenceDate(const QDateTime& date)
{
    // Whole milliseconds are kept as a fraction: 90500 ms becomes 90.5. Dates before the reference
    // are negative, and an invalid date gives 0.
    return double(referenceDate().msecsTo(date)) / 1000.0;
}

QDateTime dateFromReferenceSeconds(double seconds)
{
    // Rounded because the product can fall just short: 1.005 * 1000.0 is slightly under 1005, and
    // truncating would lose a millisecond.
    return referenceDate().addMSecs(qint64(std::llround(seconds * 1000.0)));
}

std::optional<qint64> integer(const QJsonValue& value)
{
    if (!value.isDouble()) {
        return std::nullopt;
    }
    const QVariant variant = value.toVariant();
    // Numbers held as 64-bit integers are returned directly, since a double cannot hold every
    // integer above 2^53; 9007199254740993 would come back as 9007199254740992.
    if (variant.typeId() == QMetaType::LongLong) {
        return variant.toLongLong();
    }
    const double number = value.toDouble();
    // Accepts 5.0 but not 5.5. The bounds are -2^63, which fits, and 2^63, which does not, hence
    // >= on the upper side; converting a double outside them to qint64 would be undefined.
    if (!std::isfinite(number) || std::trunc(number) != number || number < -9.2233720368547758e18 ||
        number >= 9.2233720368547758e18) {
        return std::nullopt;
    }
    return qint64(number);
}

QJsonObject requireObject(const QJsonValue& value, const QString& codingPath)
{
    if (!value.isObject()) {
        throw mismatch(codingPath, QStringLiteral("Dictionary<String, Any>"));
    }
    return value.toObject();
}

QJsonValue requireValue(const QJsonObject& object, const QString& key, const QString& codingPath)
{
    const auto it = object.constFind(key);
    if (it == object.constEnd()) {
        // A missing key is reported at the path of the object that lacks it, while a null is
        // reported at the path of the key itself.
        throw DecodingError(DecodingError::Kind::keyNotFound, codingPath,
                            QStringLiteral("No value associated with key \"%1\".").arg(key));
    }
    if (it->isNull()) {
        throw DecodingError(DecodingError::Kind::valueNotFound, join(codingPath, key),
                            QStringLiteral("Expected a value but found null instead."));
    }
    return *it;
}

QString requireString(const QJsonObject& object, const QString& key, const QString& codingPath)
{
    const QJsonValue value = requireValue(object, key, codingPath);
    if (!value.isString()) {
        throw mismatch(join(codingPath, key), QStringLiteral("String"));
    }
    return value.toString();
}

QUrl requireUrl(const QJsonObject& object, const QString& key, const QString& codingPath)
{
    // requireString has already thrown for a missing, null or non-string value, so an empty result
    // here can only mean malformed text.
    const std::optional<QUrl> url = parseUrl(requireString(object, key, codingPath));
    if (!url) {
        throw corrupted(join(codingPath, key), QStringLiteral("URL"));
    }
    return *url;
}

QUuid requireUuid(const QJsonObject& object, const QString& key, const QString& codingPath)
{
    const std::optional<QUuid> uuid = parseUuid(requireString(object, key, codingPath));
    if (!uuid) {
        throw corrupted(join(codingPath, key), QStringLiteral("UUID"));
    }
    return *uuid;
}

double requireNumber(const QJsonObject& object, const QString& key, const QString& codingPath)
{
    const QJsonValue value = requireValue(object, key, codingPath);
    if (!value.isDouble()) {
        throw mismatch(join(codingPath, key), QStringLiteral("Double"));
    }
    return value.toDouble();
}

// Treats a null like a missing key. The optional functions depend on this, because requireValue
// would throw for either.
bool holdsValue(const QJsonObject& object, const QString& key)
{
    const auto it = object.constFind(key);
    return it != object.constEnd() && !it->isNull();
}

std::optional<QString> optionalString(const QJsonObject& object, const QString& key,
                                      const QString& codingPath)
{
    return holdsValue(object, key) ? std::optional(requireString(object, key, codingPath)) : std::nullopt;
}

std::optional<double> optionalNumber(const QJsonObject& object, const QString& key, const QString& codingPath)
{
    return holdsValue(object, key) ? std::optional(requireNumber(object, key, codingPath)) : std::nullopt;
}

std::optional<bool> optionalBool(const QJsonObject& object, const QString& key, const QString& codingPath)
{
    if (!holdsValue(object, key)) {
        return std::nullopt;
    }
    const QJsonValue value = object.value(key);
    if (!value.isBool()) {
        throw mismatch(join(codingPath, key), QStringLiteral("Bool"));
    }
    // A stored false comes back as an optional holding false, so callers must test for a value
    // apart from its truth.
    return value.toBool();
}

std::optional<QUrl> optionalUrl(const QJsonObject& object, const QString& key, const QString& codingPath)
{
    return holdsValue(object, key) ? std::optional(requireUrl(object, key, codingPath)) : std::nullopt;
}

QString join(const QString& codingPath, const QString& key)
{
    // At the root the key stands alone, without a leading dot: "mode", but "mirrored.items" one
    // level down.
    return codingPath.isEmpty() ? key : codingPath + QLatin1Char('.') + key;
}

} // namespace SharedJson
