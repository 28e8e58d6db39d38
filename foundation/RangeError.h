#pragma once

#include "Error.h"

// A caller passed a size, index or value that the helper cannot work with.
class RangeError : public Error {
public:
    explicit RangeError(QString message);

    QString localizedDescription() const override;
    QString typeName() const override;

private:
    QString message_;
};
