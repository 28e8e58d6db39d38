#include "LibraryVideoCache.h"

#include "SimpleError.h"
#include "VideoEncryption.h"

#include <QFileInfo>

QCoro::Task<QUrl> LibraryVideoCache::playableURL(PlaylistItem item)
{
    const QString file = item.url.toLocalFile();
    if (!item.url.isLocalFile() || !QFileInfo(file).isFile()) {
        throw SimpleError(QStringLiteral("The library file of %1 is missing").arg(item.vistrelId));
    }
    if (VideoEncryption::isScrambled(item.appVersion)) {
        throw SimpleError(
            QStringLiteral("The video of %1 must be unscrambled into the cache").arg(item.vistrelId));
    }
    co_return item.url;
}
