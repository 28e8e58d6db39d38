#include "VistrelThumbnailProvider.h"

#include "VistrelThumbnailStore.h"

#include <QMetaObject>
#include <QPointer>
#include <QQuickTextureFactory>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Lives on the store's thread, so the store's task may finish it and the engine delete it safely.
class ThumbnailResponse : public QQuickImageResponse {
public:
    QQuickTextureFactory* textureFactory() const override
    {
        return QQuickTextureFactory::textureFactoryForImage(image_);
    }
    QString errorString() const override { return error_; }

    void finish(const QImage& image, const QString& error)
    {
        image_ = image;
        error_ = error;
        emit finished();
    }

private:
    QImage image_;
    QString error_;
};

QCoro::Task<> respond(VistrelThumbnailStore* store, const QString& keyArgument, const QSize& sizeArgument,
                      const QPointer<ThumbnailResponse>& targetArgument)
{
    const QString key = keyArgument;
    const QSize size = sizeArgument;
    const QPointer<ThumbnailResponse> target = targetArgument;
    QCoro::Task<std::shared_ptr<const CachedThumbnail>> loading = store->image(key);
    const std::shared_ptr<const CachedThumbnail> entry = co_await loading;
    if (!entry) {
        if (target) {
            target->finish({}, QStringLiteral("No thumbnail for ") + key);
        }
        co_return;
    }
    // Decoding stays off the GUI thread; the answer comes back to the store's thread.
    (void)QtConcurrent::run([store, entry, size, target] {
        const QImage image = entry->image(size);
        QMetaObject::invokeMethod(store, [target, image] {
            if (target) {
                target->finish(image,
                               image.isNull() ? QStringLiteral("The thumbnail does not decode") : QString());
            }
        });
    });
}

} // namespace

QQuickImageResponse* VistrelThumbnailProvider::requestImageResponse(const QString& id,
                                                                    const QSize& requestedSize)
{
    auto* response = new ThumbnailResponse;
    response->moveToThread(store_.thread());
    VistrelThumbnailStore* store = &store_;
    QMetaObject::invokeMethod(store,
                              [store, id, requestedSize, target = QPointer<ThumbnailResponse>(response)] {
                                  respond(store, id, requestedSize, target);
                              });
    return response;
}
