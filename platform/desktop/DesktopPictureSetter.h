#pragma once

#include "DesktopScreen.h"

#include <QString>
#include <memory>

class CommandRunner;

// Sets an image file as the desktop picture of one screen, through whatever draws the desktop of the
// running session. The desktop's own defaults for scaling and fill apply.
class DesktopPictureSetter {
public:
    virtual ~DesktopPictureSetter() = default;

    // Throws DesktopPictureError.
    virtual void setDesktopImageURL(const QString& imageFile, const DesktopScreen& screen) = 0;

    // The back end for a session, by its XDG_CURRENT_DESKTOP (a colon-separated list, any case):
    // GNOME, KDE (Plasma) or XFCE; any other desktop gets the X11 root window's picture.
    static std::unique_ptr<DesktopPictureSetter> forDesktop(const QString& currentDesktop,
                                                            CommandRunner& runner);
    // The process's back end for its own session, made on first use.
    static DesktopPictureSetter& session();
};
