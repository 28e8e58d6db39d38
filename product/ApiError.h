#pragma once

#include "SimpleError.h"

#include <QString>
#include <compare>

// The single error of every backend call: a message, which is also its localized description.
class ApiError : public SimpleError {
public:
    explicit ApiError(QString message);

    QString typeName() const override;

    bool operator==(const ApiError& other) const { return message() == other.message(); }
    std::strong_ordering operator<=>(const ApiError& other) const;
};
