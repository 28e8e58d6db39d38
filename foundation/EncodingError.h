#pragma once

#include "Error.h"

// A value that has no encoded form, e.g. a number that is not finite.
class EncodingError : public Error {
public:
    enum class Kind { invalidValue };

    EncodingError(Kind kind, QString codingPath, QString debugDescription);

    Kind kind() const { return kind_; }
    QString codingPath() const { return codingPath_; }
    QString debugDescription() const { return debugDescription_; }

    QString localizedDescription() const override;
    QString typeName() const override;
    QString description() const override;
    int code() const override;

private:
    Kind kind_;
    QString codingPath_;
    QString debugDescription_;
};
