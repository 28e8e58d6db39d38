#include "PreviewManager.h"

#include "CloudKitManager.h"
#include "IdentifierValidator.h"
#include "SimpleError.h"
#include "URL.h"
#include "VideoPlayer.h"

#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>
#include <cstdio>
#include <exception>

// One download in flight: every caller of the same record waits for its `done`.
class PreviewManager::Download : public QObject {
    Q_OBJECT

public:
    QString url;
    std::exception_ptr error;
    bool finished = false;

signals:
    void done();
};

PreviewManager::PreviewManager(CloudKitManager& cloud, QString cacheFolder, QObject* parent)
    : QObject(parent), cloud_(cloud), cacheFolder_(std::move(cacheFolder))
{
}

PreviewManager::~PreviewManager() = default;

PreviewManager& PreviewManager::shared()
{
    static PreviewManager* manager = new PreviewManager(CloudKitManager::shared(), defaultCacheFolder());
    return *manager;
}

QString PreviewManager::defaultCacheFolder()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
        .filePath(QStringLiteral("Vistrel/PreviewCache"));
}

QCoro::Task<VideoPlayer*> PreviewManager::player(const QString& recordName)
{
    const QString name = recordName;
    validateIdentifier(name);
    removeEarlierRunsFiles();
    const QString cached = cachedPreviewURL(name);
    if (!cached.isEmpty()) {
        co_return makeLoopingPlayer(cached);
    }
    if (const std::shared_ptr<Download> running = downloadTasks_.value(name)) {
        if (!running->finished) {
            auto done = qCoro(running.get(), &Download::done);
            co_await done;
        }
        if (running->error) {
            std::rethrow_exception(running->error);
        }
        co_return makeLoopingPlayer(running->url);
    }
    // Registered before the first suspension, so every caller that comes meanwhile joins it.
    const auto download = std::make_shared<Download>();
    downloadTasks_.insert(name, download);
    try {
        QCoro::Task<QString> fetching = downloadPreview(name);
        QString url = co_await fetching;
        download->url = url;
        cachedPreviewURLs_.insert(name, url);
    } catch (...) {
        download->error = std::current_exception();
    }
    downloadTasks_.remove(name);
    download->finished = true;
    emit download->done();
    if (download->error) {
        std::rethrow_exception(download->error);
    }
    co_return makeLoopingPlayer(download->url);
}

QString PreviewManager::cachedPreviewURL(const QString& recordName)
{
    const QString url = cachedPreviewURLs_.value(recordName);
    if (!url.isEmpty() && !QFileInfo(url).isFile()) {
        cachedPreviewURLs_.remove(recordName);
        return {};
    }
    return url;
}

QCoro::Task<QString> PreviewManager::downloadPreview(const QString& recordName)
{
    const QString name = recordName;
    QCoro::Task<CloudRecord> fetch = cloud_.database().fetch(CloudRecordID{name});
    const CloudRecord record = co_await fetch;
    const std::optional<CloudAsset> asset = record.get<CloudAsset>(QStringLiteral("resource"));
    if (!asset || !QFileInfo(asset->localPath()).isFile()) {
        throw SimpleError(QStringLiteral("Failed to fetch preview video"));
    }
    URL::createDirectoryIfNeeded(cacheFolder_);
    const QString destination = QDir(cacheFolder_).filePath(name + QStringLiteral(".mov"));
    const QString temporary =
        QDir(cacheFolder_)
            .filePath(QStringLiteral(".") + QUuid::createUuid().toString(QUuid::WithoutBraces) +
                      QStringLiteral(".part"));
    // The fetch handed this caller a copy of its own: moved, not copied again, then renamed into place.
    if (!QFile::rename(asset->localPath(), temporary) ||
        std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(destination).constData()) !=
            0) {
        QFile::remove(temporary);
        QFile::remove(asset->localPath());
        throw SimpleError(QStringLiteral("Could not write ") + destination);
    }
    co_return destination;
}

void PreviewManager::removeEarlierRunsFiles()
{
    if (cleaned_) {
        return;
    }
    cleaned_ = true;
    if (QFileInfo(cacheFolder_).isDir()) {
        try {
            URL::removeDirectoryContents(cacheFolder_);
        } catch (const std::exception&) {
            // What cannot go now is replaced by the next download of its record.
        }
    }
}

VideoPlayer* PreviewManager::makeLoopingPlayer(const QString& file)
{
    VideoPlayer::Options options;
    options.loop = true;
    options.audio = false;
    options.scaling = VideoPlayer::Scaling::fill;
    options.render = true;
    auto* made = new VideoPlayer(options);
    made->load(file);
    made->pause();
    return made;
}

void PreviewManager::releasePlayer(VideoPlayer* player)
{
    if (!player) {
        return;
    }
    player->stop();
    player->deleteLater();
}

#include "PreviewManager.moc"
