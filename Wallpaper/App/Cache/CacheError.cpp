#include "CacheError.h"

QString CacheError::localizedDescription() const
{
    switch (case_) {
    case Case::assetNotFound:
        return QStringLiteral("Asset not found: ") + payload_;
    case Case::preparationFailed:
        return QStringLiteral("Preparation failed: ") + payload_;
    }
    return payload_;
}

QString CacheError::description() const
{
    return QStringLiteral("%1(%2)").arg(case_ == Case::assetNotFound ? QStringLiteral("assetNotFound")
                                                                     : QStringLiteral("preparationFailed"),
                                        payload_);
}
