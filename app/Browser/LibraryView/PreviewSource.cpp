#include "PreviewSource.h"

#include <QFileInfo>

QString PreviewSource::logDescription() const
{
    if (isLocal()) {
        return QStringLiteral("source=local file=") + QFileInfo(localFile().path()).fileName();
    }
    return QStringLiteral("source=cloudKit recordID=") + cloudRecord().recordName;
}
