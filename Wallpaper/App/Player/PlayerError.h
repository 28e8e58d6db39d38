#pragma once

#include "Error.h"

#include <QString>

// A failure of the player views that is nothing but its message; nothing inspects it beyond logging.
class PlayerError : public Error {
public:
    explicit PlayerError(QString message) : message_(std::move(message)) {}

    QString localizedDescription() const override { return message_; }
    QString description() const override { return message_; }

private:
    QString message_;
};
