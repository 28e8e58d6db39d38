/*
 * Picks the back end that matches the session's desktop name and keeps one instance for the whole
 * process.
 */
#include "DesktopPictureSetter.h"

#include "GnomeDesktopPicture.h"
#include "PlasmaDesktopPicture.h"
#include "ProcessCommandRunner.h"
#include "X11RootPixmap.h"
#include "XfceDesktopPicture.h"

std::unique_ptr<DesktopPictureSetter> DesktopPictureSetter::forDesktop(const QString& currentDesktop,
                                                                       CommandRunner& runner)
{
    // Whole entries are compared, so "ubuntu:GNOME" becomes UBUNTU and GNOME and selects GNOME.
    // The order of the checks decides, not the order of the list.
    const QStringList desktops = currentDesktop.toUpper().split(QLatin1Char(':'), Qt::SkipEmptyParts);
    if (desktops.contains(QStringLiteral("GNOME"))) {
        return std::make_unique<GnomeDesktopPicture>(runner);
    }
    if (desktops.contains(QStringLiteral("KDE"))) {
        return std::make_unique<PlasmaDesktopPicture>(runner);
    }
    if (desktops.contains(QStringLiteral("XFCE"))) {
        return std::make_unique<XfceDesktopPicture>(runner);
    }
    return std::make_unique<X11RootPixmap>();
}

DesktopPictureSetter& DesktopPictureSetter::session()
{
    // Declared before the setter, which may hold a reference to it, so it is destroyed after it.
    static ProcessCommandRunner runner;
    static const std::unique_ptr<DesktopPictureSetter> setter =
        forDesktop(qEnvironmentVariable("XDG_CURRENT_DESKTOP"), runner);
    return *setter;
}
