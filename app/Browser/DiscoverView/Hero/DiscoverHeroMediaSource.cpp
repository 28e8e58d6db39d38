#include "DiscoverHeroMediaSource.h"

#include "CatalogManager.h"

namespace {

class CatalogManagerMediaSource final : public DiscoverHeroMediaSource {
public:
    std::optional<QString> cachedPreviewURL(const QString& name) const override
    {
        CatalogManager* manager = CatalogManager::shared();
        return manager ? manager->cachedPreviewURL(name) : std::nullopt;
    }
    std::optional<QString> cachedLargePreviewURL(const QString& name) const override
    {
        CatalogManager* manager = CatalogManager::shared();
        return manager ? manager->cachedLargePreviewURL(name) : std::nullopt;
    }
    QCoro::Task<std::optional<QString>> fetchCatalogPreview(const QString& name) override
    {
        return fetch(&CatalogManager::fetchCatalogPreview, name);
    }
    QCoro::Task<std::optional<QString>> fetchCatalogLargePreview(const QString& name) override
    {
        return fetch(&CatalogManager::fetchCatalogLargePreview, name);
    }

private:
    using Fetch = QCoro::Task<std::optional<QString>> (CatalogManager::*)(const QString&);

    static QCoro::Task<std::optional<QString>> fetch(Fetch download, const QString& nameArgument)
    {
        const QString name = nameArgument;
        CatalogManager* manager = CatalogManager::shared();
        if (!manager) {
            co_return std::nullopt;
        }
        QCoro::Task<std::optional<QString>> fetching = (manager->*download)(name);
        co_return co_await fetching;
    }
};

} // namespace

DiscoverHeroMediaSource& DiscoverHeroMediaSource::catalogManager()
{
    static CatalogManagerMediaSource source;
    return source;
}
