#include "LibraryError.h"

QString LibraryError::localizedDescription() const
{
    switch (case_) {
    case Case::missingChecksum:
        return QStringLiteral("Vistrel is missing checksum required for decryption");
    case Case::decryptionFailed:
        return QStringLiteral("Failed to decrypt vistrel");
    case Case::cacheOperationFailed:
        return QStringLiteral("Failed to perform cache operation");
    }
    return {};
}
