/*
 * Points XFCE's per-monitor, per-workspace image properties at the file through `xfconf-query`. It
 * first lists the channel's properties, then updates those that belong to the screen, or creates
 * one if there are none.
 */
#include "XfceDesktopPicture.h"

#include "CommandRunner.h"
#include "DesktopPictureError.h"

#include <QFileInfo>
#include <QRegularExpression>

void XfceDesktopPicture::setDesktopImageURL(const QString& imageFile, const DesktopScreen& screen)
{
    // The output name becomes part of a property path, so it must stay one plain path piece.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_.-]+$"));
    if (!plainName.match(screen.name).hasMatch()) {
        throw DesktopPictureError(
            DesktopPictureError::Code::unsupportedScreen,
            QStringLiteral("The screen name \"%1\" names no XFCE monitor").arg(screen.name));
    }
    const QString channel = QStringLiteral("xfce4-desktop");
    const QString file = QFileInfo(imageFile).absoluteFilePath();
    // The closing slash keeps "DP-1" from also matching "DP-10".
    const QString monitor = QStringLiteral("/backdrop/screen0/monitor") + screen.name + QLatin1Char('/');
    // Escaped because an allowed name may hold a dot, which would otherwise match any character.
    const QRegularExpression lastImage(QStringLiteral("^") + QRegularExpression::escape(monitor) +
                                       QStringLiteral("workspace[0-9]+/last-image$"));

    const CommandOutput listing = runner_.runChecked(QStringLiteral("xfconf-query"),
                                                     {QStringLiteral("-c"), channel, QStringLiteral("-l")});
    QStringList properties;
    for (const QString& line : QString::fromUtf8(listing.standardOutput).split(QLatin1Char('\n'))) {
        if (lastImage.match(line.trimmed()).hasMatch()) {
            properties << line.trimmed();
        }
    }
    // With nothing to update, the property is created for workspace 0; `-n` creates it and needs
    // the type given by `-t`.
    if (properties.isEmpty()) {
        runner_.runChecked(QStringLiteral("xfconf-query"),
                           {QStringLiteral("-c"), channel, QStringLiteral("-p"),
                            monitor + QStringLiteral("workspace0/last-image"), QStringLiteral("-n"),
                            QStringLiteral("-t"), QStringLiteral("string"), QStringLiteral("-s"), file});
        return;
    }
    // Each workspace has its own property, so all of them are set. The first failure throws and
    // leaves those already set with the new picture.
    for (const QString& property : properties) {
        runner_.runChecked(
            QStringLiteral("xfconf-query"),
            {QStringLiteral("-c"), channel, QStringLiteral("-p"), property, QStringLiteral("-s"), file});
    }
}
