#pragma once

#include <QQuickAsyncImageProvider>

class VistrelThumbnailStore;

// "image://vistrelthumb/<key>": asks the store on its thread, decodes off the GUI thread.
class VistrelThumbnailProvider : public QQuickAsyncImageProvider {
public:
    explicit VistrelThumbnailProvider(VistrelThumbnailStore& store) : store_(store) {}
    QQuickImageResponse* requestImageResponse(const QString& id, const QSize& requestedSize) override;

private:
    VistrelThumbnailStore& store_;
};
