#pragma once

#include "Error.h"

// A request that got no answer: refused, closed, host not found, timed out or a failed TLS handshake.
// Only these are worth trying again; an HTTP status never is.
class NetworkTransportError : public Error {
public:
    explicit NetworkTransportError(QString message) : message_(std::move(message)) {}
    QString localizedDescription() const override { return message_; }
    QString typeName() const override { return QStringLiteral("NetworkTransportError"); }

private:
    QString message_;
};
