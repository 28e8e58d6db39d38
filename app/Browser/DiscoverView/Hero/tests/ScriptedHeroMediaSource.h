#pragma once

#include "DiscoverHeroMediaSource.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <coroutine>

// A catalog cache in memory: clips "in the cache" are answered at once; downloads wait until the test
// finishes them, and those still waiting when the source goes end with nothing, so that no load stays
// suspended for ever. Every lookup and download is recorded as "<kind>:<name>".
class ScriptedHeroMediaSource : public DiscoverHeroMediaSource {
public:
    ScriptedHeroMediaSource() = default;
    ~ScriptedHeroMediaSource() override;

    ScriptedHeroMediaSource(const ScriptedHeroMediaSource&) = delete;
    ScriptedHeroMediaSource& operator=(const ScriptedHeroMediaSource&) = delete;

    std::optional<QString> cachedPreviewURL(const QString& name) const override;
    std::optional<QString> cachedLargePreviewURL(const QString& name) const override;
    QCoro::Task<std::optional<QString>> fetchCatalogPreview(const QString& name) override;
    QCoro::Task<std::optional<QString>> fetchCatalogLargePreview(const QString& name) override;

    // Ends the downloads waiting for `key` ("standard:<name>" or "large:<name>") with `path`; their
    // loads go on before this returns.
    void finishDownload(const QString& key, const std::optional<QString>& path);

    QHash<QString, QString> cached; // key -> path
    mutable QStringList lookups;    // keys asked of the cache
    QStringList downloads;          // keys downloaded

private:
    // One download waiting for its answer.
    struct Waiting {
        QString key;
        std::optional<QString> path;
        std::coroutine_handle<> handle;
    };
    class Answer;

    QCoro::Task<std::optional<QString>> download(const QString& key);

    QList<Waiting*> waiting_;
};
