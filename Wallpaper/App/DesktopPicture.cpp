#include "DesktopPicture.h"

#include "AppLogger.h"
#include "DesktopPictureSetter.h"
#include "GuiScreenProvider.h"

namespace DesktopPicture {

void setOnAllScreens(const QString& imageFile)
{
    setOnAllScreens(imageFile, GuiScreenProvider().screens(), DesktopPictureSetter::session());
}

void setOnAllScreens(const QString& imageFile, const QList<ScreenInfo>& screens, DesktopPictureSetter& setter)
{
    for (const ScreenInfo& screen : screens) {
        const QRect& frame = screen.frame;
        AppLogger::info(QStringLiteral("Set desktop image for screen %1 (%2, %3, %4, %5)")
                            .arg(screen.name, QString::number(frame.x()), QString::number(frame.y()),
                                 QString::number(frame.width()), QString::number(frame.height())));
        setter.setDesktopImageURL(imageFile, desktopScreen(screen));
    }
}

DesktopScreen desktopScreen(const ScreenInfo& screen)
{
    return {screen.name, screen.frame};
}

} // namespace DesktopPicture
