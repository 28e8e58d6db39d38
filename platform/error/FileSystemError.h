#pragma once

#include "Error.h"

// A file operation that the operating system refused, with its errno code.
class FileSystemError : public Error {
public:
    enum class Operation { read, write };

    FileSystemError(Operation operation, QString path, int errorNumber);

    Operation operation() const { return operation_; }
    QString path() const { return path_; }
    int errorNumber() const { return errorNumber_; }

    QString localizedDescription() const override;
    QString typeName() const override;
    int code() const override;

private:
    Operation operation_;
    QString path_;
    int errorNumber_;
};
