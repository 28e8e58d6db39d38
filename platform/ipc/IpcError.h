#pragma once

#include "Error.h"

#include <QJsonObject>

// A failure of the routing layer. Errors cross the connection as values ({"code", "message"}), so the
// client throws the same error the server reported.
class IpcError : public Error {
public:
    enum class Code {
        connectionFailed,
        connectionClosed,
        serverNotTrusted,
        peerRefused,
        frameTooLarge,
        malformedFrame,
        unknownRoute,
        invalidMessage,
        handlerFailed,
        listenFailed,
    };

    IpcError(Code code, QString message);

    Code errorCode() const { return code_; }
    QString message() const { return message_; }

    QString localizedDescription() const override;
    QString description() const override;
    int code() const override { return int(code_); }

    static QString codeName(Code code);

    QJsonObject toJson() const;
    // An unknown code reads as handlerFailed, so a newer server's error still arrives as an error.
    static IpcError fromJson(const QJsonObject& object);

private:
    Code code_;
    QString message_;
};
