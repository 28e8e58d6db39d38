#pragma once

#include "DesktopScreen.h"
#include "ScreenInfo.h"

#include <QList>
#include <QString>

class DesktopPictureSetter;

// Sets one image file as the desktop picture of every screen.
namespace DesktopPicture {

// The screens of the running application, through the session's desktop. Throws the first failure;
// the screens after it keep their pictures.
void setOnAllScreens(const QString& imageFile);
void setOnAllScreens(const QString& imageFile, const QList<ScreenInfo>& screens,
                     DesktopPictureSetter& setter);

// What the desktop needs to know of a screen.
DesktopScreen desktopScreen(const ScreenInfo& screen);

} // namespace DesktopPicture
