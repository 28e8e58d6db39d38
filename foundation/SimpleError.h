#pragma once

#include "Error.h"

// An error that is nothing but its message, for failures that need no type of their own.
class SimpleError : public Error {
public:
    explicit SimpleError(QString message);

    QString message() const { return message_; }

    QString localizedDescription() const override;
    QString typeName() const override;
    QString description() const override;

private:
    QString message_;
};
