#pragma once

#include <QCoroTask>
#include <QString>
#include <optional>

// Where the thumbnail store finds a thumbnail's file: on disk first, else fetched. The catalog manager
// registers itself as the source.
class ThumbnailFileSource {
public:
    virtual ~ThumbnailFileSource() = default;
    virtual std::optional<QString> localCachedFileURL(const QString& key) const = 0;
    virtual QCoro::Task<std::optional<QString>> fetchCatalogThumbnail(const QString& key) = 0;
};
