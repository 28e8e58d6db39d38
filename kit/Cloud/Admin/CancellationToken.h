#pragma once

#include "Error.h"

// Asks a running administration job to stop. The job checks it before each request to the database and
// stops with CancelledError; what it wrote before stays written.
class CancellationToken {
public:
    void cancel() { cancelled_ = true; }
    bool isCancelled() const { return cancelled_; }

    // Throws CancelledError when `token` is set and cancelled.
    static void check(const CancellationToken* token);

private:
    bool cancelled_ = false;
};

class CancelledError : public Error {
public:
    QString localizedDescription() const override { return QStringLiteral("The job was cancelled"); }
    QString typeName() const override { return QStringLiteral("CancelledError"); }
};
