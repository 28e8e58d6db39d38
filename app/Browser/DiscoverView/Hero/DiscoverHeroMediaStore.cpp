#include "DiscoverHeroMediaStore.h"

#include "AppLogger.h"
#include "Clock.h"
#include "DiscoverHeroMediaSource.h"
#include "VistrelThumbnailStore.h"

#include <QFileInfo>
#include <QPointer>
#include <algorithm>

// The staggered background preload: every other page from the cache, nearest first, one wait apart; then
// the clips of the nearest two, downloaded. Cancelling it during a wait still runs that page's loads.
class DiscoverHeroMediaStore::DeferredPreload {
public:
    DeferredPreload(DiscoverHeroMediaStore& store, QList<DiscoverHeroItem> rest,
                    QList<DiscoverHeroItem> nearest)
        : store_(store), rest_(std::move(rest)), nearest_(std::move(nearest))
    {
    }

    void next()
    {
        const bool cachedPhase = position_ < rest_.size();
        if (!cachedPhase && position_ >= rest_.size() + nearest_.size()) {
            return;
        }
        const qint64 wait = cachedPhase ? deferredThumbnailInterval : deferredDownloadInterval;
        wait_ = store_.clock_.schedule(wait, &store_, [this] {
            wait_.reset();
            runLoads();
            ++position_;
            next();
        });
    }

    void cancel()
    {
        if (wait_ && wait_->isPending()) {
            wait_->cancel();
            wait_.reset();
            runLoads();
        }
    }

private:
    void runLoads()
    {
        if (position_ < rest_.size()) {
            const DiscoverHeroItem& page = rest_.at(position_);
            store_.loadThumbnail(page.thumbnailId, Priority::low);
            store_.loadPreview(page.previewAsset, Priority::low, false);
        } else {
            store_.loadPreview(nearest_.at(position_ - rest_.size()).previewAsset, Priority::low, true);
        }
    }

    DiscoverHeroMediaStore& store_;
    QList<DiscoverHeroItem> rest_;
    QList<DiscoverHeroItem> nearest_;
    qsizetype position_ = 0;
    std::unique_ptr<ScheduledCall> wait_;
};

DiscoverHeroMediaStore::DiscoverHeroMediaStore(QObject* parent)
    : DiscoverHeroMediaStore(Environment{}, parent)
{
}

DiscoverHeroMediaStore::DiscoverHeroMediaStore(const Environment& environment, QObject* parent)
    : QObject(parent),
      thumbnailStore_(environment.thumbnails ? *environment.thumbnails : VistrelThumbnailStore::shared()),
      media_(environment.media ? *environment.media : DiscoverHeroMediaSource::catalogManager()),
      clock_(environment.clock ? *environment.clock : Clock::system()),
      controller_(std::make_unique<DiscoverHeroPreviewPlaybackController>())
{
    connect(controller_.get(), &DiscoverHeroPreviewPlaybackController::failed, this,
            [this](const QString& assetID, const QString& url, const QString& message) {
                forgetPreview(assetID, url, message);
            });
}

DiscoverHeroMediaStore::~DiscoverHeroMediaStore()
{
    deferred_.reset();
    lowPriorityStarts_.clear();
    controller_->stop();
}

QList<int> DiscoverHeroMediaStore::mediaWindow(int around, int count)
{
    if (count <= 0) {
        return {};
    }
    const int current = std::clamp(around, 0, count - 1);
    QList<int> window;
    if (current > 0) {
        window.append(current - 1);
    }
    window.append(current);
    if (current + 1 < count) {
        window.append(current + 1);
    }
    return window;
}

std::optional<DiscoverHeroItem>
DiscoverHeroMediaStore::resolvedCurrentItem(const QList<DiscoverHeroItem>& items,
                                            const std::optional<QString>& initialItemID) const
{
    for (const std::optional<QString>& wanted : {desiredItemID_, initialItemID}) {
        if (!wanted) {
            continue;
        }
        const auto found = std::find_if(items.begin(), items.end(), [&wanted](const DiscoverHeroItem& item) {
            return item.id == *wanted;
        });
        if (found != items.end()) {
            return *found;
        }
    }
    if (items.isEmpty()) {
        return std::nullopt;
    }
    return items.first();
}

void DiscoverHeroMediaStore::activate(const QList<DiscoverHeroItem>& items,
                                      const std::optional<QString>& initialItemID)
{
    isPlaybackVisible_ = true;
    if (items.isEmpty()) {
        isPlaybackVisible_ = false;
        setActivePreviewAssetID(std::nullopt);
        pendingPreviewAssetID_.reset();
        controller_->stop();
        return;
    }
    const DiscoverHeroItem current = *resolvedCurrentItem(items, initialItemID);
    focus(items, current.id);
    desiredItemID_ = current.id;
    activatePreview(current.previewAsset);
}

void DiscoverHeroMediaStore::refresh(const QList<DiscoverHeroItem>& items,
                                     const std::optional<QString>& initialItemID)
{
    const std::optional<DiscoverHeroItem> current = resolvedCurrentItem(items, initialItemID);
    focus(items, current ? std::optional<QString>(current->id) : std::nullopt);
    if (isPlaybackVisible_) {
        desiredItemID_ = current ? std::optional<QString>(current->id) : std::nullopt;
        activatePreview(current ? current->previewAsset : std::nullopt);
    }
}

void DiscoverHeroMediaStore::focus(const QList<DiscoverHeroItem>& items,
                                   const std::optional<QString>& currentItemID)
{
    if (items.isEmpty()) {
        cancelDeferredPreload();
        return;
    }
    int index = 0;
    if (currentItemID) {
        for (int position = 0; position < items.size(); ++position) {
            if (items.at(position).id == *currentItemID) {
                index = position;
                break;
            }
        }
    }
    preload(items, index);
    QSet<QString> excluded;
    for (int position : mediaWindow(index, int(items.size()))) {
        excluded.insert(items.at(position).id);
    }
    scheduleDeferredPreload(items, index, excluded);
}

void DiscoverHeroMediaStore::preload(const QList<DiscoverHeroItem>& items, int around)
{
    const QList<int> window = mediaWindow(around, int(items.size()));
    QStringList keys;
    for (int position : window) {
        keys.append(items.at(position).mediaKey());
    }
    if (keys == lastVisibleMediaIDs_) {
        return;
    }
    lastVisibleMediaIDs_ = keys;
    for (int position : window) {
        const Priority priority = position == around ? Priority::high : Priority::low;
        loadThumbnail(items.at(position).thumbnailId, priority);
        loadPreview(items.at(position).previewAsset, priority, true);
    }
}

void DiscoverHeroMediaStore::scheduleDeferredPreload(const QList<DiscoverHeroItem>& items, int currentIndex,
                                                     const QSet<QString>& excludingIDs)
{
    cancelDeferredPreload();
    QList<int> remaining;
    for (int position = 0; position < items.size(); ++position) {
        if (!excludingIDs.contains(items.at(position).id)) {
            remaining.append(position);
        }
    }
    std::stable_sort(remaining.begin(), remaining.end(), [currentIndex](int left, int right) {
        const int leftDistance = std::abs(left - currentIndex);
        const int rightDistance = std::abs(right - currentIndex);
        return leftDistance != rightDistance ? leftDistance < rightDistance : left < right;
    });
    if (remaining.isEmpty()) {
        return;
    }
    QList<DiscoverHeroItem> rest;
    for (int position : remaining) {
        rest.append(items.at(position));
    }
    deferred_ = std::make_unique<DeferredPreload>(*this, rest, rest.mid(0, 2));
    deferred_->next();
}

void DiscoverHeroMediaStore::cancelDeferredPreload()
{
    // Taken out first: the loads a cut-short wait still runs may not reach this preload again.
    if (std::unique_ptr<DeferredPreload> deferred = std::move(deferred_)) {
        deferred->cancel();
    }
}

void DiscoverHeroMediaStore::start(Priority priority, std::function<void()> work)
{
    if (priority == Priority::high) {
        work();
        return;
    }
    // Low priority: after the work of this turn, the page in view's loads first.
    const quint64 key = ++nextGeneration_;
    lowPriorityStarts_.insert(key, clock_.schedule(0, this, [this, key, work = std::move(work)] {
        const std::shared_ptr<ScheduledCall> keep = lowPriorityStarts_.take(key);
        work();
    }));
}

void DiscoverHeroMediaStore::loadThumbnail(const std::optional<QString>& thumbnailId, Priority priority)
{
    if (!thumbnailId || thumbnailId->isEmpty() || thumbnails_.contains(*thumbnailId)) {
        return;
    }
    const QString id = *thumbnailId;
    if (std::shared_ptr<const CachedThumbnail> cached = thumbnailStore_.cache().object(id)) {
        thumbnails_.insert(id, cached);
        raiseImageRevision();
        return;
    }
    if (thumbnailTasks_.contains(id)) {
        return;
    }
    const quint64 generation = ++nextGeneration_;
    thumbnailTasks_.insert(id, generation);
    start(priority, [this, id, generation] {
        if (thumbnailTasks_.value(id) == generation) {
            runThumbnailLoad(id, generation);
        }
    });
}

QCoro::Task<> DiscoverHeroMediaStore::runThumbnailLoad(const QString& thumbnailIdArgument, quint64 generation)
{
    const QString thumbnailId = thumbnailIdArgument;
    const QPointer<DiscoverHeroMediaStore> self(this);
    QCoro::Task<std::shared_ptr<const CachedThumbnail>> loading = thumbnailStore_.image(thumbnailId);
    const std::shared_ptr<const CachedThumbnail> image = co_await loading;
    if (!self || thumbnailTasks_.value(thumbnailId) != generation) {
        co_return;
    }
    thumbnailTasks_.remove(thumbnailId);
    if (image) {
        thumbnails_.insert(thumbnailId, image);
        raiseImageRevision();
    }
}

void DiscoverHeroMediaStore::loadPreview(const std::optional<DiscoverHeroPreviewAsset>& asset,
                                         Priority priority, bool fetchIfMissing)
{
    if (!asset) {
        return;
    }
    const QString key = asset->assetID();
    if (previewURLs_.contains(key)) {
        return;
    }
    const std::optional<QString> cached = asset->kind == DiscoverHeroPreviewAsset::Kind::large
                                              ? media_.cachedLargePreviewURL(asset->name)
                                              : media_.cachedPreviewURL(asset->name);
    if (cached) {
        previewURLs_.insert(key, *cached);
        return;
    }
    if (!fetchIfMissing || previewTasks_.contains(key)) {
        return;
    }
    const quint64 generation = ++nextGeneration_;
    previewTasks_.insert(key, generation);
    const DiscoverHeroPreviewAsset wanted = *asset;
    start(priority, [this, wanted, key, generation] {
        if (previewTasks_.value(key) == generation) {
            runPreviewLoad(wanted, generation);
        }
    });
}

QCoro::Task<> DiscoverHeroMediaStore::runPreviewLoad(const DiscoverHeroPreviewAsset& assetArgument,
                                                     quint64 generation)
{
    const DiscoverHeroPreviewAsset asset = assetArgument;
    const QString key = asset.assetID();
    const QPointer<DiscoverHeroMediaStore> self(this);
    QCoro::Task<std::optional<QString>> fetch = asset.kind == DiscoverHeroPreviewAsset::Kind::large
                                                    ? media_.fetchCatalogLargePreview(asset.name)
                                                    : media_.fetchCatalogPreview(asset.name);
    const std::optional<QString> url = co_await fetch;
    if (!self || previewTasks_.value(key) != generation) {
        co_return;
    }
    previewTasks_.remove(key);
    if (url) {
        previewURLs_.insert(key, *url);
        if (pendingPreviewAssetID_ == key) {
            startPendingPreviewIfReady(asset);
        }
    }
}

void DiscoverHeroMediaStore::activatePreview(const std::optional<DiscoverHeroPreviewAsset>& asset)
{
    pendingPreviewAssetID_ = asset ? std::optional<QString>(asset->assetID()) : std::nullopt;
    if (!asset) {
        setActivePreviewAssetID(std::nullopt);
        pendingPreviewAssetID_.reset();
        controller_->stop();
        return;
    }
    if (activePreviewAssetID_ == asset->assetID()) {
        if (isPlaybackVisible_ && controller_->currentAssetID()) {
            controller_->resume();
        }
        return;
    }
    loadPreview(asset, Priority::high, true);
    startPendingPreviewIfReady(*asset);
}

void DiscoverHeroMediaStore::startPendingPreviewIfReady(const DiscoverHeroPreviewAsset& asset)
{
    const QString key = asset.assetID();
    if (pendingPreviewAssetID_ != key || !previewURLs_.contains(key) || !isPlaybackVisible_) {
        return;
    }
    const QString url = previewURLs_.value(key);
    if (!QFileInfo::exists(url)) {
        // Gone since it was found: forgotten, and fetched again once (a later download retries too).
        const bool firstTime = !warnedFiles_.contains(url);
        forgetPreview(key, url, QStringLiteral("the file is gone"));
        if (firstTime) {
            loadPreview(asset, Priority::high, true);
        }
        return;
    }
    controller_->play(key, url);
    setActivePreviewAssetID(key);
}

void DiscoverHeroMediaStore::forgetPreview(const QString& assetID, const QString& url, const QString& reason)
{
    if (previewURLs_.value(assetID) == url) {
        previewURLs_.remove(assetID);
    }
    if (controller_->currentAssetID() == assetID) {
        controller_->stop();
    }
    if (activePreviewAssetID_ == assetID) {
        setActivePreviewAssetID(std::nullopt);
    }
    if (!warnedFiles_.contains(url)) {
        warnedFiles_.insert(url);
        AppLogger::warning(QStringLiteral("Hero preview not played: ") + url + QStringLiteral(": ") + reason);
    }
}

void DiscoverHeroMediaStore::pausePlayback()
{
    isPlaybackVisible_ = false;
    controller_->pause();
}

void DiscoverHeroMediaStore::reset()
{
    isPlaybackVisible_ = false;
    setActivePreviewAssetID(std::nullopt);
    pendingPreviewAssetID_.reset();
    desiredItemID_.reset();
    lastVisibleMediaIDs_.clear();
    cancelDeferredPreload();
    thumbnailTasks_.clear();
    previewTasks_.clear();
    lowPriorityStarts_.clear();
    thumbnails_.clear();
    previewURLs_.clear();
    controller_->stop();
    raiseImageRevision();
}

std::shared_ptr<const CachedThumbnail> DiscoverHeroMediaStore::thumbnail(const QString& thumbnailId) const
{
    if (const auto found = thumbnails_.constFind(thumbnailId); found != thumbnails_.constEnd()) {
        return *found;
    }
    if (thumbnailId.isEmpty()) {
        return {};
    }
    return thumbnailStore_.cache().object(thumbnailId);
}

bool DiscoverHeroMediaStore::isPreviewActive(const std::optional<DiscoverHeroPreviewAsset>& asset) const
{
    return asset && activePreviewAssetID_ == asset->assetID();
}

void DiscoverHeroMediaStore::setActivePreviewAssetID(const std::optional<QString>& assetID)
{
    if (activePreviewAssetID_ != assetID) {
        activePreviewAssetID_ = assetID;
        emit activePreviewAssetIDChanged();
    }
}

void DiscoverHeroMediaStore::raiseImageRevision()
{
    ++imageRevision_;
    emit imageRevisionChanged();
}

namespace {

std::optional<QString> presentText(const QString& text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

void DiscoverHeroMediaStore::activate(const QVariantList& items, const QString& initialItemID)
{
    activate(DiscoverHeroItem::fromVariantList(items), presentText(initialItemID));
}

void DiscoverHeroMediaStore::refresh(const QVariantList& items, const QString& initialItemID)
{
    refresh(DiscoverHeroItem::fromVariantList(items), presentText(initialItemID));
}

void DiscoverHeroMediaStore::focus(const QVariantList& items, const QString& currentItemID)
{
    focus(DiscoverHeroItem::fromVariantList(items), presentText(currentItemID));
}

void DiscoverHeroMediaStore::preload(const QVariantList& items, int around)
{
    preload(DiscoverHeroItem::fromVariantList(items), around);
}

void DiscoverHeroMediaStore::activatePreview(const QString& assetID)
{
    activatePreview(DiscoverHeroPreviewAsset::fromAssetID(assetID));
}

void DiscoverHeroMediaStore::setDesiredItemID(const QString& id)
{
    desiredItemID_ = presentText(id);
}

void DiscoverHeroMediaStore::loadThumbnail(const QString& thumbnailId, bool highPriority)
{
    loadThumbnail(presentText(thumbnailId), highPriority ? Priority::high : Priority::low);
}

QString DiscoverHeroMediaStore::resolvedCurrentItemID(const QVariantList& items,
                                                      const QString& initialItemID) const
{
    const std::optional<DiscoverHeroItem> item =
        resolvedCurrentItem(DiscoverHeroItem::fromVariantList(items), presentText(initialItemID));
    return item ? item->id : QString();
}

QString DiscoverHeroMediaStore::thumbnailSource(const QString& thumbnailId) const
{
    if (!thumbnail(thumbnailId)) {
        return {};
    }
    return QStringLiteral("image://") + VistrelThumbnailStore::providerName() + QLatin1Char('/') +
           thumbnailId;
}

bool DiscoverHeroMediaStore::isPreviewActive(const QString& assetID) const
{
    return isPreviewActive(DiscoverHeroPreviewAsset::fromAssetID(assetID));
}
