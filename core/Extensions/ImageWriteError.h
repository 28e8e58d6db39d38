#pragma once

#include "Error.h"

// An image file that could not be written: the image gave no encoded data, or the file system refused.
class ImageWriteError : public Error {
public:
    enum class Reason { nothingEncoded, writeFailed };

    ImageWriteError(Reason reason, QString path, QString detail = {});

    Reason reason() const { return reason_; }
    QString path() const { return path_; }

    QString localizedDescription() const override;
    QString typeName() const override;
    int code() const override;

private:
    Reason reason_;
    QString path_;
    QString detail_;
};
