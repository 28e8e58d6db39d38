#include "CreateAndPublishError.h"

CreateAndPublishError CreateAndPublishError::exportFailed(const QString& description)
{
    return {Case::exportFailed, description};
}

CreateAndPublishError CreateAndPublishError::publishFailed(const QString& description)
{
    return {Case::publishFailed, description};
}

QString CreateAndPublishError::localizedDescription() const
{
    switch (case_) {
    case Case::exportFailed:
        return QStringLiteral("Export failed: ") + wrapped_;
    case Case::publishFailed:
        return QStringLiteral("Publishing failed: ") + wrapped_;
    case Case::missingTitle:
        return QStringLiteral("Please enter a title for your vistrel");
    case Case::missingCategory:
        return QStringLiteral("Please select a category");
    case Case::noVideoLoaded:
        return QStringLiteral("No video loaded");
    case Case::missingThumbnail:
        return QStringLiteral("Please set a thumbnail");
    }
    return {};
}
