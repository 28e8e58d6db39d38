#include "GnomeDesktopPicture.h"

#include "CommandRunner.h"

#include <QFileInfo>
#include <QUrl>

namespace {

// gsettings reads the value as a GVariant text: a quoted string can never be taken for another type.
QString gvariantString(const QString& text)
{
    QString escaped = text;
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
        .replace(QLatin1Char('\''), QStringLiteral("\\'"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

} // namespace

void GnomeDesktopPicture::setDesktopImageURL(const QString& imageFile, const DesktopScreen&)
{
    const QString uri =
        QUrl::fromLocalFile(QFileInfo(imageFile).absoluteFilePath()).toString(QUrl::FullyEncoded);
    for (const QString& key : {QStringLiteral("picture-uri"), QStringLiteral("picture-uri-dark")}) {
        runner_.runChecked(QStringLiteral("gsettings"),
                           {QStringLiteral("set"), QStringLiteral("org.gnome.desktop.background"), key,
                            gvariantString(uri)});
    }
}
