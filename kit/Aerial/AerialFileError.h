#pragma once

#include "Error.h"

// A file operation that failed, with the path and the system's reason.
class AerialFileError : public Error {
public:
    AerialFileError(QString operation, QString path, int errorNumber);
    AerialFileError(QString operation, QString path, QString reason);

    QString path() const { return path_; }
    int errorNumber() const { return errorNumber_; }
    QString localizedDescription() const override;
    QString typeName() const override { return QStringLiteral("AerialFileError"); }
    int code() const override { return errorNumber_; }

private:
    QString operation_;
    QString path_;
    QString reason_;
    int errorNumber_ = 0;
};
