#pragma once

#include "DiscoverHeroMediaSource.h"

#include <QHash>
#include <QObject>
#include <QStringList>

// A catalog cache in memory: clips "in the cache" are answered at once; downloads wait until the test
// finishes them. Every lookup and download is recorded as "<kind>:<name>".
class ScriptedHeroMediaSource : public QObject, public DiscoverHeroMediaSource {
    Q_OBJECT

public:
    std::optional<QString> cachedPreviewURL(const QString& name) const override;
    std::optional<QString> cachedLargePreviewURL(const QString& name) const override;
    QCoro::Task<std::optional<QString>> fetchCatalogPreview(const QString& name) override;
    QCoro::Task<std::optional<QString>> fetchCatalogLargePreview(const QString& name) override;

    // Ends the downloads waiting for `key` ("standard:<name>" or "large:<name>") with `path`.
    void finishDownload(const QString& key, const std::optional<QString>& path);

    QHash<QString, QString> cached; // key -> path
    mutable QStringList lookups;    // keys asked of the cache
    QStringList downloads;          // keys downloaded

signals:
    void downloadFinished(const QString& key, const std::optional<QString>& path);

private:
    QCoro::Task<std::optional<QString>> download(const QString& key);
};
