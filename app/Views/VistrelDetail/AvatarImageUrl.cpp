#include "AvatarImageUrl.h"

#include <QBuffer>

QUrl avatarImageUrl(const std::optional<QImage>& image)
{
    if (!image || image->isNull()) {
        return {};
    }
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    image->save(&png, "PNG");
    return QUrl(QStringLiteral("data:image/png;base64,") + QString::fromLatin1(png.data().toBase64()));
}
