#pragma once

#include "Error.h"

// A failure of the daemon itself: it cannot serve, or cannot find the processes it is to end.
class DaemonServerError : public Error {
public:
    explicit DaemonServerError(QString message) : message_(std::move(message)) {}
    QString localizedDescription() const override { return message_; }

private:
    QString message_;
};
