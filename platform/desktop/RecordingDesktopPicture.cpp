/*
 * Appends each call to a list after checking for a set failure; a directory path is recorded as
 * not existing.
 */
#include "RecordingDesktopPicture.h"

#include "DesktopPictureError.h"

#include <QFileInfo>

void RecordingDesktopPicture::setDesktopImageURL(const QString& imageFile, const DesktopScreen& screen)
{
    if (failure_) {
        throw DesktopPictureError(DesktopPictureError::Code::commandFailed, *failure_);
    }
    calls_ << Call{imageFile, screen, QFileInfo(imageFile).isFile()};
}
