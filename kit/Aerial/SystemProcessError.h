#pragma once

#include "Error.h"

// The process table could not be read.
class SystemProcessError : public Error {
public:
    explicit SystemProcessError(QString message) : message_(std::move(message)) {}
    QString localizedDescription() const override { return message_; }
    QString typeName() const override { return QStringLiteral("SystemProcessError"); }

private:
    QString message_;
};
