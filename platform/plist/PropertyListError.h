#pragma once

#include "Error.h"

// A property list that cannot be read or written.
class PropertyListError : public Error {
public:
    explicit PropertyListError(QString message);
    QString localizedDescription() const override;

private:
    QString message_;
};
