#include "UpdateEngine.h"

#include "Preferences.h"
#include "UpdateDownloader.h"
#include "UpdateError.h"
#include "UpdateFeed.h"
#include "UpdateInstaller.h"
#include "UpdateScheduler.h"
#include "UpdateUserDriver.h"
#include "UpdaterDelegate.h"

#include <QFile>
#include <algorithm>
#include <memory>

namespace {

QString notConfigured()
{
    return QStringLiteral("Updates are not configured for this build.");
}

} // namespace

UpdateEngine::UpdateEngine(UpdateConfiguration configuration, Preferences& preferences,
                           UpdateScheduler& scheduler, UpdaterDelegate& delegate, QObject* parent)
    : QObject(parent), configuration_(std::move(configuration)), preferences_(preferences),
      scheduler_(scheduler), delegate_(delegate),
      downloader_(std::make_unique<UpdateDownloader>(this, configuration_.fetchDeadlineMilliseconds))
{
}

UpdateEngine::~UpdateEngine() = default;

bool UpdateEngine::automaticallyChecksForUpdates() const
{
    const QVariant value = preferences_.value(automaticChecksKey);
    return value.typeId() == QMetaType::Bool ? value.toBool() : true;
}

void UpdateEngine::setAutomaticallyChecksForUpdates(bool enabled)
{
    preferences_.setValue(automaticChecksKey, enabled);
}

bool UpdateEngine::automaticallyDownloadsUpdates() const
{
    const QVariant value = preferences_.value(automaticDownloadsKey);
    return value.typeId() == QMetaType::Bool && value.toBool();
}

void UpdateEngine::setAutomaticallyDownloadsUpdates(bool enabled)
{
    preferences_.setValue(automaticDownloadsKey, enabled);
}

double UpdateEngine::updateCheckInterval() const
{
    const QVariant value = preferences_.value(checkIntervalKey);
    const bool isNumber = value.typeId() == QMetaType::Double || value.typeId() == QMetaType::LongLong;
    return isNumber && value.toDouble() > 0 ? value.toDouble() : defaultCheckInterval;
}

void UpdateEngine::setUpdateCheckInterval(double seconds)
{
    preferences_.setValue(checkIntervalKey, seconds);
    if (started_) {
        scheduleNext();
    }
}

std::optional<QDateTime> UpdateEngine::lastUpdateCheckDate() const
{
    const QVariant value = preferences_.value(lastCheckTimeKey);
    if (value.typeId() != QMetaType::QDateTime || !value.toDateTime().isValid()) {
        return std::nullopt;
    }
    return value.toDateTime();
}

void UpdateEngine::start()
{
    started_ = true;
    scheduleNext();
}

void UpdateEngine::scheduleNext()
{
    if (!automaticallyChecksForUpdates()) {
        return;
    }
    const qint64 interval = qint64(updateCheckInterval() * 1000.0);
    const std::optional<QDateTime> last = lastUpdateCheckDate();
    const qint64 sinceLast = last ? last->msecsTo(scheduler_.now()) : interval;
    scheduler_.schedule(std::clamp<qint64>(interval - sinceLast, 0, interval),
                        [this] { runScheduledCheck(); });
}

void UpdateEngine::runScheduledCheck()
{
    if (!automaticallyChecksForUpdates()) {
        return;
    }
    checkForUpdates(false);
    scheduleNext();
}

QCoro::Task<std::optional<UpdateItem>> UpdateEngine::findUpdate()
{
    if (!configuration_.publicKey) {
        throw UpdateError(notConfigured());
    }
    const QUrl feedUrl = configuration_.feedUrl;
    if (!UpdateFeed::isAllowedAddress(feedUrl)) {
        throw UpdateError(QStringLiteral("The update feed address is not allowed: ") + feedUrl.toString());
    }
    const QUrl signatureUrl = UpdateFeed::signatureUrl(feedUrl);
    auto feedTask = downloader_->fetch(feedUrl, UpdateFeed::maximumFeedSize);
    const QByteArray feed = co_await std::move(feedTask);
    auto signatureTask = downloader_->fetch(signatureUrl, UpdateFeed::maximumSignatureSize);
    const QByteArray signature = co_await std::move(signatureTask);
    const QList<UpdateItem> items =
        UpdateFeed::verifiedItems(feed, signature, *configuration_.publicKey, feedUrl);
    co_return UpdateFeed::newestNewerThan(items, configuration_.version, configuration_.build);
}

QCoro::Task<void> UpdateEngine::checkForUpdates(bool userInitiated)
{
    const bool byUser = userInitiated;
    std::optional<UpdateItem> found;
    try {
        // A check whose time cannot be stored ends as a failed one, its cause shown to a user who asked.
        preferences_.setValue(lastCheckTimeKey, scheduler_.now());
        auto finding = findUpdate();
        found = co_await std::move(finding);
        const QVariant skipped = preferences_.value(skippedVersionKey);
        if (found && !byUser && skipped.typeId() == QMetaType::QString &&
            skipped.toString() == found->version) {
            found.reset();
        }
        if (!found) {
            delegate_.didNotFindUpdate();
            if (byUser && driver_) {
                driver_->showUpdateNotFound();
            }
            co_return;
        }
        const UpdateItem item = *found;
        delegate_.didFindValidUpdate(item);
        if (!driver_) {
            co_return;
        }
        const bool canInstall = UpdateInstaller(configuration_.bundlePath).canInstall();
        auto choosing = driver_->chooseUpdate(item, canInstall);
        const UpdateUserDriver::Choice choice = co_await std::move(choosing);
        if (choice == UpdateUserDriver::Choice::skip) {
            preferences_.setValue(skippedVersionKey, item.version);
        } else if (choice == UpdateUserDriver::Choice::install && canInstall) {
            auto installing = install(item);
            co_await std::move(installing);
        }
    } catch (const Error& error) {
        delegate_.didAbortWithError(error);
        if (byUser && driver_) {
            driver_->showUpdateError(error.localizedDescription());
        }
    }
}

QCoro::Task<void> UpdateEngine::install(const UpdateItem& item)
{
    const UpdateItem update = item;
    if (!configuration_.publicKey) {
        throw UpdateError(notConfigured());
    }
    auto downloading = downloader_->download(update, configuration_.publicKey.value_or(QByteArray()),
                                             configuration_.downloadFolder);
    const QString archive = co_await std::move(downloading);
    UpdateInstaller installer(configuration_.bundlePath);
    try {
        auto staging = installer.stage(archive, update);
        const QString staged = co_await std::move(staging);
        delegate_.willInstallUpdate(update);
        installer.swap(staged);
        QFile::remove(archive);
        installer.relaunch();
    } catch (...) {
        QFile::remove(archive);
        throw;
    }
    emit relaunched();
}
