#include "ScriptedHeroMediaSource.h"

#include <QCoroSignal>

std::optional<QString> ScriptedHeroMediaSource::cachedPreviewURL(const QString& name) const
{
    const QString key = QStringLiteral("standard:") + name;
    lookups.append(key);
    return cached.contains(key) ? std::optional<QString>(cached.value(key)) : std::nullopt;
}

std::optional<QString> ScriptedHeroMediaSource::cachedLargePreviewURL(const QString& name) const
{
    const QString key = QStringLiteral("large:") + name;
    lookups.append(key);
    return cached.contains(key) ? std::optional<QString>(cached.value(key)) : std::nullopt;
}

QCoro::Task<std::optional<QString>> ScriptedHeroMediaSource::fetchCatalogPreview(const QString& name)
{
    return download(QStringLiteral("standard:") + name);
}

QCoro::Task<std::optional<QString>> ScriptedHeroMediaSource::fetchCatalogLargePreview(const QString& name)
{
    return download(QStringLiteral("large:") + name);
}

QCoro::Task<std::optional<QString>> ScriptedHeroMediaSource::download(const QString& keyArgument)
{
    const QString key = keyArgument;
    downloads.append(key);
    while (true) {
        auto finished = qCoro(this, &ScriptedHeroMediaSource::downloadFinished);
        const std::tuple<QString, std::optional<QString>> result = co_await finished;
        if (std::get<0>(result) == key) {
            co_return std::get<1>(result);
        }
    }
}

void ScriptedHeroMediaSource::finishDownload(const QString& key, const std::optional<QString>& path)
{
    emit downloadFinished(key, path);
}
