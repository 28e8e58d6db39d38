#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

// Dates and times in a fixed format, in the local time zone and the default locale.
class DateTimeFormatter {
public:
    explicit DateTimeFormatter(QString dateFormat);

    QString dateFormat() const { return dateFormat_; }

    QString string(const QDateTime& date) const;
    // None for a text that does not follow the format.
    std::optional<QDateTime> date(const QString& text) const;

private:
    QString dateFormat_;
};
