#include "FeedbackCoding.h"

#include <QJsonDocument>
#include <QRegularExpression>

namespace FeedbackCoding {

std::optional<QDateTime> parseInternetDate(const QString& text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2}):(\\d{2})(?:\\.(\\d+))?(?:(Z)|([+-])("
                       "\\d{2}):(\\d{2}))$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) {
        return std::nullopt;
    }
    const auto number = [&match](int group) { return match.captured(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    const QString fraction = match.captured(7);
    const int milliseconds = fraction.isEmpty() ? 0 : (fraction + QStringLiteral("00")).left(3).toInt();
    const QTime time(number(4), number(5), number(6), milliseconds);
    if (!date.isValid() || !time.isValid()) {
        return std::nullopt;
    }
    int offsetSeconds = 0;
    if (match.captured(8).isEmpty()) {
        const int hours = number(10);
        const int minutes = number(11);
        if (hours > 23 || minutes > 59) {
            return std::nullopt;
        }
        offsetSeconds = (hours * 60 + minutes) * 60 * (match.captured(9) == QLatin1String("-") ? -1 : 1);
    }
    return QDateTime(date, time, Qt::UTC).addSecs(-offsetSeconds);
}

QString internetDateText(const QDateTime& date)
{
    return date.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzzZ"));
}

QJsonValue encodeDate(const QDateTime& date, FeedbackDateForm form)
{
    if (form == FeedbackDateForm::internetText) {
        return internetDateText(date);
    }
    return JsonCoding<QDateTime>::encode(date);
}

QDateTime decodeDate(const QJsonValue& json, const QString& codingPath, FeedbackDateForm form)
{
    if (form == FeedbackDateForm::referenceSeconds) {
        return JsonCoding<QDateTime>::decode(json, codingPath);
    }
    const QString text = JsonCoding<QString>::decode(json, codingPath);
    const std::optional<QDateTime> date = parseInternetDate(text);
    if (!date) {
        throw DecodingError(DecodingError::Kind::dataCorrupted, codingPath,
                            QStringLiteral("Cannot decode date: ") + text);
    }
    return *date;
}

QString memberPath(const QString& codingPath, const QString& key)
{
    return codingPath.isEmpty() ? key : codingPath + QLatin1Char('.') + key;
}

QJsonValue requiredMember(const QJsonObject& object, const QString& key, const QString& codingPath)
{
    const QJsonValue json = object.value(key);
    if (json.isUndefined()) {
        throw DecodingError(DecodingError::Kind::keyNotFound, memberPath(codingPath, key),
                            QStringLiteral("No value associated with key \"%1\".").arg(key));
    }
    return json;
}

QDateTime decodeDateField(const QJsonObject& object, const QString& key, const QString& codingPath,
                          FeedbackDateForm form)
{
    return decodeDate(requiredMember(object, key, codingPath), memberPath(codingPath, key), form);
}

QJsonObject decodeObject(const QJsonValue& json, const QString& codingPath)
{
    if (!json.isObject()) {
        throw jsonMismatch(QStringLiteral("Dictionary<String, Any>"), json, codingPath);
    }
    return json.toObject();
}

QJsonObject parseObject(const QByteArray& body)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) {
        throw DecodingError(DecodingError::Kind::dataCorrupted, {},
                            QStringLiteral("The given data was not valid JSON: ") + error.errorString());
    }
    if (!document.isObject()) {
        throw DecodingError(
            DecodingError::Kind::typeMismatch, {},
            QStringLiteral("Expected to decode Dictionary<String, Any> but found another value instead."));
    }
    return document.object();
}

} // namespace FeedbackCoding
