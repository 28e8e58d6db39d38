#pragma once

#include "Error.h"

// A failed file-system operation, with the path it was about and the system's reason (errno).
class FileError : public Error {
public:
    enum class Operation { create, copy, remove, list };

    FileError(Operation operation, QString path, int errorNumber);

    Operation operation() const { return operation_; }
    QString path() const { return path_; }
    int errorNumber() const { return errorNumber_; }

    QString localizedDescription() const override;
    QString typeName() const override;
    QString description() const override;
    int code() const override;

private:
    Operation operation_;
    QString path_;
    int errorNumber_;
};
