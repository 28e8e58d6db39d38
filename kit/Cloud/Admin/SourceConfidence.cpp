#include "SourceConfidence.h"

QString toRaw(SourceConfidence confidence)
{
    switch (confidence) {
    case SourceConfidence::fromPage:
        return QStringLiteral("Extracted from source page");
    case SourceConfidence::fromVision:
        return QStringLiteral("Vision match (page not scraped)");
    case SourceConfidence::inferred:
        return QStringLiteral("Inferred from thumbnail");
    }
    return {};
}
