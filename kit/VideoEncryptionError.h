#pragma once

#include "Error.h"

// Why a video file could not be scrambled or unscrambled.
class VideoEncryptionError : public Error {
public:
    enum class Case { fileTooSmall, keyDerivationFailed, encryptionFailed, checksumMismatch };

    explicit VideoEncryptionError(Case errorCase) : case_(errorCase) {}

    Case errorCase() const { return case_; }
    bool operator==(const VideoEncryptionError& other) const { return case_ == other.case_; }

    QString localizedDescription() const override;
    QString typeName() const override;
    QString description() const override;
    int code() const override;

private:
    Case case_;
};
