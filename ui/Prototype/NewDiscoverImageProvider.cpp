#include "NewDiscoverImageProvider.h"

#include "NewDiscoverImageCache.h"

#include <QQmlEngine>

namespace {
const QString providerName = QStringLiteral("newdiscover");
}

QImage NewDiscoverImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    const QUrl file(QString::fromUtf8(QByteArray::fromHex(id.toLatin1())));
    QImage image = NewDiscoverImageCache::shared().image(file);
    if (!image.isNull() && requestedSize.isValid()) {
        image = image.scaled(requestedSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    if (size) {
        *size = image.size();
    }
    return image;
}

QUrl NewDiscoverImageProvider::source(const QUrl& file)
{
    return QUrl(QStringLiteral("image://%1/%2")
                    .arg(providerName, QString::fromLatin1(file.toString().toUtf8().toHex())));
}

void NewDiscoverImageProvider::install(QQmlEngine* engine)
{
    if (engine && !engine->imageProvider(providerName)) {
        engine->addImageProvider(providerName, new NewDiscoverImageProvider);
    }
}
