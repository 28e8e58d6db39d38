#include "DateTimeFormatter.h"

#include <QLocale>

DateTimeFormatter::DateTimeFormatter(QString dateFormat) : dateFormat_(std::move(dateFormat)) {}

QString DateTimeFormatter::string(const QDateTime& date) const
{
    return QLocale().toString(date.toLocalTime(), dateFormat_);
}

std::optional<QDateTime> DateTimeFormatter::date(const QString& text) const
{
    const QDateTime date = QLocale().toDateTime(text, dateFormat_);
    if (!date.isValid()) {
        return std::nullopt;
    }
    return date;
}
