#include "GalleryShot.h"

#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

QImage shoot(const QString& page, const QString& name, bool dark, const QStringList& more)
{
    const QString screenshots = QStringLiteral(VISTREL_SCREENSHOTS_DIR);
    QDir().mkpath(screenshots);
    const QString file = screenshots + QLatin1Char('/') + name + QStringLiteral(".png");
    QFile::remove(file);
    QStringList arguments = QStringList{page, QStringLiteral("--screenshot"), file} + more;
    if (dark) {
        arguments << QStringLiteral("--dark");
    }
    QProcess gallery;
    gallery.setProcessChannelMode(QProcess::ForwardedChannels);
    gallery.start(QStringLiteral(VISTREL_GALLERY), arguments);
    EXPECT_TRUE(gallery.waitForFinished(60000));
    EXPECT_EQ(gallery.exitCode(), 0);
    return QImage(file).convertToFormat(QImage::Format_RGB32);
}
