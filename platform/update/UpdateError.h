#pragma once

#include "Error.h"

#include <QString>

// Why an update check, download or installation stopped.
class UpdateError : public Error {
public:
    explicit UpdateError(QString message);

    QString localizedDescription() const override;
    QString typeName() const override;
    QString description() const override;

private:
    QString message_;
};
