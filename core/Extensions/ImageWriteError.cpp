#include "ImageWriteError.h"

ImageWriteError::ImageWriteError(Reason reason, QString path, QString detail)
    : reason_(reason), path_(std::move(path)), detail_(std::move(detail))
{
}

QString ImageWriteError::localizedDescription() const
{
    switch (reason_) {
    case Reason::nothingEncoded:
        return QStringLiteral("The image could not be encoded for \"%1\".").arg(path_);
    case Reason::writeFailed:
        return QStringLiteral("The image could not be written to \"%1\": %2").arg(path_, detail_);
    }
    return {};
}

QString ImageWriteError::typeName() const
{
    return QStringLiteral("ImageExtensions.ImageWriteError");
}

int ImageWriteError::code() const
{
    return int(reason_);
}
