#pragma once

#include <QBuffer>
#include <QImage>
#include <QString>

// A picture held in memory as a URL an Image shows ("data:image/png;base64,…"); empty for none.
inline QString imageDataUrl(const QImage& image)
{
    if (image.isNull()) {
        return {};
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QStringLiteral("data:image/png;base64,") + QString::fromLatin1(bytes.toBase64());
}
