#include "ScriptedHeroMediaSource.h"

// Suspends a download until finishDownload() or the source's end resumes it with its path.
class ScriptedHeroMediaSource::Answer {
public:
    Answer(ScriptedHeroMediaSource& source, Waiting& waiting) : source_(source), waiting_(waiting) {}

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        waiting_.handle = handle;
        source_.waiting_.append(&waiting_);
    }
    std::optional<QString> await_resume() const { return waiting_.path; }

private:
    ScriptedHeroMediaSource& source_;
    Waiting& waiting_;
};

ScriptedHeroMediaSource::~ScriptedHeroMediaSource()
{
    // Resuming may start new downloads: take the waiting ones out first, until none are left.
    while (!waiting_.isEmpty()) {
        for (Waiting* waiting : std::exchange(waiting_, {})) {
            waiting->path.reset();
            waiting->handle.resume();
        }
    }
}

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
    Waiting waiting{keyArgument, std::nullopt, {}};
    downloads.append(waiting.key);
    co_return co_await Answer(*this, waiting);
}

void ScriptedHeroMediaSource::finishDownload(const QString& key, const std::optional<QString>& path)
{
    QList<Waiting*> finished;
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        if ((*it)->key == key) {
            finished.append(*it);
            it = waiting_.erase(it);
        } else {
            ++it;
        }
    }
    for (Waiting* waiting : finished) {
        waiting->path = path;
        waiting->handle.resume();
    }
}
