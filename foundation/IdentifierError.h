#pragma once

#include "Error.h"

// An identifier that cannot safely become part of a file name.
class IdentifierError : public Error {
public:
    IdentifierError(QString identifier, QString reason);

    QString identifier() const { return identifier_; }
    QString localizedDescription() const override;
    QString typeName() const override;

private:
    QString identifier_;
    QString reason_;
};
