#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

// Where a hero finds its preview clips: the catalog cache, and the download into it. Paths answered are
// local files. The application's source is the shared catalog manager's; tests give their own.
class DiscoverHeroMediaSource {
public:
    virtual ~DiscoverHeroMediaSource() = default;

    // "<name>-preview.mov" and "<name>-preview-large.mov" when in the cache; nothing otherwise.
    virtual std::optional<QString> cachedPreviewURL(const QString& name) const = 0;
    virtual std::optional<QString> cachedLargePreviewURL(const QString& name) const = 0;
    // The cached file, else downloaded into the cache; nothing on any failure.
    virtual QCoro::Task<std::optional<QString>> fetchCatalogPreview(const QString& name) = 0;
    virtual QCoro::Task<std::optional<QString>> fetchCatalogLargePreview(const QString& name) = 0;

    // Over the process's catalog manager, looked up on every call; finds nothing before one exists.
    static DiscoverHeroMediaSource& catalogManager();
};
