#include "VideoEncryptionError.h"

QString VideoEncryptionError::localizedDescription() const
{
    switch (case_) {
    case Case::fileTooSmall:
        return QStringLiteral("File is too small to encrypt (minimum 64KB required)");
    case Case::keyDerivationFailed:
        return QStringLiteral("Failed to derive encryption key");
    case Case::encryptionFailed:
        return QStringLiteral("Failed to encrypt file");
    case Case::checksumMismatch:
        return QStringLiteral("Decrypted file does not match its checksum");
    }
    return {};
}

QString VideoEncryptionError::typeName() const
{
    return QStringLiteral("VideoEncryptionError");
}

QString VideoEncryptionError::description() const
{
    switch (case_) {
    case Case::fileTooSmall:
        return QStringLiteral("fileTooSmall");
    case Case::keyDerivationFailed:
        return QStringLiteral("keyDerivationFailed");
    case Case::encryptionFailed:
        return QStringLiteral("encryptionFailed");
    case Case::checksumMismatch:
        return QStringLiteral("checksumMismatch");
    }
    return {};
}

int VideoEncryptionError::code() const
{
    return static_cast<int>(case_);
}
