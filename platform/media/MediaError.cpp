#include "MediaError.h"

#include <QFileInfo>

MediaError::MediaError(QString path, QString reason) : path_(std::move(path)), reason_(std::move(reason)) {}

QString MediaError::localizedDescription() const
{
    return QStringLiteral("Cannot read the media file “%1”: %2").arg(QFileInfo(path_).fileName(), reason_);
}

QString MediaError::typeName() const
{
    return QStringLiteral("MediaError");
}
