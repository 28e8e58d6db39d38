#include "VistrelThumbnailStore.h"

#include "HeifImageFormat.h"
#include "VistrelThumbnailProvider.h"

#include <QImageReader>
#include <QQmlEngine>
#include <qcoro/qcorosignal.h>

// One load in flight: every caller of the same key waits for its `done`.
class VistrelThumbnailStore::Load : public QObject {
    Q_OBJECT

public:
    std::shared_ptr<const CachedThumbnail> result;
    bool finished = false;

signals:
    void done();
};

VistrelThumbnailStore::VistrelThumbnailStore(int countLimit, qint64 totalCostLimit, QObject* parent)
    : QObject(parent), cache_(countLimit, totalCostLimit)
{
    HeifImageFormat::registerPlugin();
}

VistrelThumbnailStore::~VistrelThumbnailStore() = default;

VistrelThumbnailStore& VistrelThumbnailStore::shared()
{
    static VistrelThumbnailStore* const store = new VistrelThumbnailStore();
    return *store;
}

qint64 VistrelThumbnailStore::cost(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (size.width() > 0 && size.height() > 0) {
        return qint64(size.width()) * size.height() * 4;
    }
    return 1;
}

QCoro::Task<std::shared_ptr<const CachedThumbnail>> VistrelThumbnailStore::image(const QString& keyArgument)
{
    const QString key = keyArgument;
    if (key.isEmpty()) {
        co_return std::shared_ptr<const CachedThumbnail>();
    }
    if (std::shared_ptr<const CachedThumbnail> cached = cache_.object(key)) {
        co_return cached;
    }
    if (const std::shared_ptr<Load> running = loadingTasks_.value(key)) {
        if (!running->finished) {
            auto done = qCoro(running.get(), &Load::done);
            co_await done;
        }
        // Copied: co_return moves from an lvalue, and the other waiters need the result too.
        std::shared_ptr<const CachedThumbnail> shared = running->result;
        co_return shared;
    }
    // Registered before the first suspension, so every caller that comes meanwhile joins it.
    const auto load = std::make_shared<Load>();
    loadingTasks_.insert(key, load);
    QCoro::Task<std::shared_ptr<const CachedThumbnail>> loading = this->load(key);
    std::shared_ptr<const CachedThumbnail> result = co_await loading;
    loadingTasks_.remove(key);
    if (result) {
        cache_.insert(key, result);
    }
    load->result = result;
    load->finished = true;
    emit load->done();
    co_return result;
}

QCoro::Task<std::shared_ptr<const CachedThumbnail>> VistrelThumbnailStore::load(const QString& keyArgument)
{
    const QString key = keyArgument;
    if (!source_) {
        co_return std::shared_ptr<const CachedThumbnail>();
    }
    std::optional<QString> file = source_->localCachedFileURL(key);
    if (!file) {
        QCoro::Task<std::optional<QString>> fetch = source_->fetchCatalogThumbnail(key);
        file = co_await fetch;
    }
    if (!file) {
        co_return std::shared_ptr<const CachedThumbnail>();
    }
    co_return std::make_shared<const CachedThumbnail>(*file, cost(*file));
}

void VistrelThumbnailStore::installImageProvider(QQmlEngine& engine)
{
    engine.addImageProvider(providerName(), new VistrelThumbnailProvider(*this));
}

#include "VistrelThumbnailStore.moc"
