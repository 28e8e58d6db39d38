#pragma once

#include <QImageIOPlugin>

// Qt's image I/O for HEIC/HEIF files through libheif, so QImage, QImageReader, QImageWriter and
// QML Image read and write them. Built in statically; HeifImageFormat::registerPlugin() enables it.
class HeifImagePlugin : public QImageIOPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QImageIOHandlerFactoryInterface_iid FILE "heif.json")

public:
    Capabilities capabilities(QIODevice* device, const QByteArray& format) const override;
    QImageIOHandler* create(QIODevice* device, const QByteArray& format = QByteArray()) const override;
};
