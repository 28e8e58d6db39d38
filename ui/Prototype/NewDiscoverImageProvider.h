#pragma once

#include <QQuickImageProvider>
#include <QUrl>

class QQmlEngine;

// Serves the shared discover image cache to Image items as "image://newdiscover/<hex of the file URL>";
// it only reads the cache, never the disk.
class NewDiscoverImageProvider : public QQuickImageProvider {
public:
    NewDiscoverImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;

    static QUrl source(const QUrl& file);
    // Adds the provider to the engine unless it has it already.
    static void install(QQmlEngine* engine);
};
