#pragma once

#include <QJsonObject>
#include <QString>
#include <exception>

// A failure as the encoder reports it: the error's domain, code and message, kept as a value so that
// events and published state can carry it across threads.
struct EncodingFailure {
    QString domain;
    int code = 0;
    QString message;

    // The failure of a caught exception: the system's errors keep their domain and code.
    static EncodingFailure from(const std::exception_ptr& error);

    QJsonObject toJson() const;
    bool operator==(const EncodingFailure&) const = default;
};
