#pragma once

#include "Error.h"

// A stored or received value that does not decode.
class DecodingError : public Error {
public:
    enum class Kind { typeMismatch, valueNotFound, keyNotFound, dataCorrupted };

    DecodingError(Kind kind, QString codingPath, QString debugDescription);

    Kind kind() const { return kind_; }
    QString codingPath() const { return codingPath_; }

    QString localizedDescription() const override;
    QString typeName() const override;
    QString description() const override;
    int code() const override;

private:
    Kind kind_;
    QString codingPath_;
    QString debugDescription_;
};
