#include "HeifImagePlugin.h"

#include "HeifImageHandler.h"

QImageIOPlugin::Capabilities HeifImagePlugin::capabilities(QIODevice* device, const QByteArray& format) const
{
    if (format == "heic" || format == "heif") {
        return CanRead | CanWrite;
    }
    if (!format.isEmpty() || !device || !device->isOpen()) {
        return {};
    }
    Capabilities capabilities;
    if (device->isReadable() && HeifImageHandler::canRead(device)) {
        capabilities |= CanRead;
    }
    if (device->isWritable()) {
        capabilities |= CanWrite;
    }
    return capabilities;
}

QImageIOHandler* HeifImagePlugin::create(QIODevice* device, const QByteArray& format) const
{
    auto* handler = new HeifImageHandler;
    handler->setDevice(device);
    // Qt passes a file's suffix here when it probes by content, so only the two names are kept.
    handler->setFormat(format == "heif" ? QByteArray("heif") : QByteArray("heic"));
    return handler;
}
