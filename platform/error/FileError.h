#pragma once

#include "Error.h"

// A file-system operation that failed, with the path it was about and the system's reason: the one
// file error of every layer.
class FileError : public Error {
public:
    enum class Operation {
        read,
        write,
        create,
        copy,
        move,
        replace,
        remove,
        list,
        link,
        lock,
        changeMode,
        setModificationDate
    };

    FileError(Operation operation, QString path, int errorNumber);
    // A failure for which the system gave no error number; errorNumber() is 0.
    FileError(Operation operation, QString path, QString reason);

    Operation operation() const { return operation_; }
    QString path() const { return path_; }
    int errorNumber() const { return errorNumber_; }

    // "Could not <operation> <path>: <reason>".
    QString localizedDescription() const override;
    QString typeName() const override;
    QString description() const override;
    int code() const override;

private:
    Operation operation_;
    QString path_;
    QString reason_;
    int errorNumber_ = 0;
};
