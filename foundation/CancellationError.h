#pragma once

#include "Error.h"

// A task was superseded and stopped at one of the points where it checks its cancellation token.
class CancellationError : public Error {
public:
    QString localizedDescription() const override;
    QString typeName() const override;
};
