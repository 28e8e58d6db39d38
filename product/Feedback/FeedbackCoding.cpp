#include "FeedbackCoding.h"

#include <QJsonDocument>

namespace FeedbackCoding {

namespace {

// The value of `count` digits at `at`, or -1.
int digits(QStringView text, qsizetype at, qsizetype count)
{
    if (at + count > text.size()) {
        return -1;
    }
    int value = 0;
    for (qsizetype i = at; i < at + count; ++i) {
        const char16_t c = text[i].unicode();
        if (c < u'0' || c > u'9') {
            return -1;
        }
        value = value * 10 + (c - u'0');
    }
    return value;
}

bool isAt(QStringView text, qsizetype at, char16_t c)
{
    return at < text.size() && text[at] == c;
}

} // namespace

std::optional<QDateTime> parseInternetDate(const QString& text)
{
    // YYYY-MM-DDTHH:MM:SS
    const QStringView view(text);
    const int year = digits(view, 0, 4);
    const int month = digits(view, 5, 2);
    const int day = digits(view, 8, 2);
    const int hour = digits(view, 11, 2);
    const int minute = digits(view, 14, 2);
    const int second = digits(view, 17, 2);
    if (year < 0 || month < 0 || day < 0 || hour < 0 || minute < 0 || second < 0 || !isAt(view, 4, u'-') ||
        !isAt(view, 7, u'-') || !isAt(view, 10, u'T') || !isAt(view, 13, u':') || !isAt(view, 16, u':')) {
        return std::nullopt;
    }
    qsizetype at = 19;
    int milliseconds = 0;
    if (isAt(view, at, u'.')) {
        const qsizetype start = ++at;
        while (at < view.size() && view[at] >= u'0' && view[at] <= u'9') {
            if (at - start < 3) {
                milliseconds = milliseconds * 10 + (view[at].unicode() - u'0');
            }
            ++at;
        }
        if (at == start) {
            return std::nullopt;
        }
        for (qsizetype kept = at - start; kept < 3; ++kept) {
            milliseconds *= 10;
        }
    }
    int offsetSeconds = 0;
    if (isAt(view, at, u'Z')) {
        ++at;
    } else if (isAt(view, at, u'+') || isAt(view, at, u'-')) {
        const int hours = digits(view, at + 1, 2);
        const int minutes = digits(view, at + 4, 2);
        if (hours < 0 || minutes < 0 || !isAt(view, at + 3, u':') || hours > 23 || minutes > 59) {
            return std::nullopt;
        }
        offsetSeconds = (hours * 60 + minutes) * 60 * (view[at] == u'-' ? -1 : 1);
        at += 6;
    } else {
        return std::nullopt;
    }
    const QDate date(year, month, day);
    const QTime time(hour, minute, second, milliseconds);
    if (at != view.size() || !date.isValid() || !time.isValid()) {
        return std::nullopt;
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
