#pragma once

#include "Error.h"

// The error of the preview clip encoder: domain "ThumbnailPreviewEncoder", code -1, and its message.
class PreviewEncoderError : public Error {
public:
    explicit PreviewEncoderError(QString message) : message_(std::move(message)) {}

    QString localizedDescription() const override { return message_; }
    QString typeName() const override { return QStringLiteral("ThumbnailPreviewEncoder"); }
    int code() const override { return -1; }

private:
    QString message_;
};
