#include "VistrelCardSurface.h"

#include "VistrelThumbnailStore.h"

#include <QCoroTask>
#include <QPointer>

VistrelCardSurface::VistrelCardSurface(QObject* parent) : QObject(parent) {}

void VistrelCardSurface::setThumbnailId(const QString& thumbnailId)
{
    if (thumbnailId_ == thumbnailId) {
        return;
    }
    thumbnailId_ = thumbnailId;
    emit thumbnailIdChanged();
    publish();
    if (shown_) {
        loadThumbnail();
    }
}

QUrl VistrelCardSurface::thumbnail() const
{
    if (loadedThumbnailId_ == thumbnailId_) {
        return urlFor(thumbnailId_);
    }
    // Another view may have cached it already: drawn at once, no load needed.
    return !thumbnailId_.isEmpty() && isCached(thumbnailId_) ? urlFor(thumbnailId_) : QUrl();
}

void VistrelCardSurface::appear()
{
    shown_ = true;
    loadThumbnail();
}

void VistrelCardSurface::disappear()
{
    shown_ = false;
    ++generation_;
    setLoaded(std::nullopt);
}

void VistrelCardSurface::loadThumbnail()
{
    const quint64 generation = ++generation_;
    if (thumbnailId_.isEmpty()) {
        setLoaded(std::nullopt);
        return;
    }
    if (loadedThumbnailId_ == thumbnailId_) {
        return;
    }
    if (isCached(thumbnailId_)) {
        setLoaded(thumbnailId_);
        return;
    }
    setLoaded(std::nullopt);
    fetchThumbnail(thumbnailId_, generation);
}

QCoro::Task<> VistrelCardSurface::fetchThumbnail(const QString& thumbnailId, quint64 generation)
{
    const QPointer<VistrelCardSurface> self = this;
    const QString id = thumbnailId;
    const quint64 mine = generation;
    QCoro::Task<std::shared_ptr<const CachedThumbnail>> load = VistrelThumbnailStore::shared().image(id);
    const std::shared_ptr<const CachedThumbnail> image = co_await load;
    // Gone, hidden or moved on meanwhile: the image is someone else's now.
    if (image && self && self->generation_ == mine) {
        self->setLoaded(id, true);
    }
}

void VistrelCardSurface::setLoaded(const std::optional<QString>& thumbnailId, bool fadesIn)
{
    loadedThumbnailId_ = thumbnailId;
    fadesIn_ = fadesIn;
    publish();
}

void VistrelCardSurface::publish()
{
    // Against what the view was last told: the cache may have filled meanwhile without a word.
    const QUrl now = thumbnail();
    if (now != published_ || fadesIn() != publishedFadesIn_) {
        published_ = now;
        publishedFadesIn_ = fadesIn();
        emit thumbnailChanged();
    }
}

QUrl VistrelCardSurface::urlFor(const QString& thumbnailId)
{
    return QUrl(QStringLiteral("image://%1/%2").arg(VistrelThumbnailStore::providerName(), thumbnailId));
}

bool VistrelCardSurface::isCached(const QString& thumbnailId)
{
    return bool(VistrelThumbnailStore::shared().cache().object(thumbnailId));
}
