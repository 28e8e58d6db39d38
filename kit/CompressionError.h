#pragma once

#include "Error.h"

// The error of the statistics payload coding.
class CompressionError : public Error {
public:
    enum class Code { compressionFailed, decompressionFailed };

    explicit CompressionError(Code code) : code_(code) {}

    Code errorCode() const { return code_; }
    bool operator==(const CompressionError& other) const { return code_ == other.code_; }

    QString localizedDescription() const override;
    QString typeName() const override;
    QString description() const override;
    int code() const override { return int(code_); }

private:
    Code code_;
};
