#include "UpdateEngine.h"

#include "Ed25519.h"
#include "Preferences.h"
#include "UpdateError.h"
#include "UpdateFeed.h"
#include "UpdateInstaller.h"
#include "UpdateScheduler.h"
#include "UpdateUserDriver.h"
#include "UpdaterDelegate.h"

#include <QCoroNetworkReply>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <algorithm>
#include <memory>

namespace {

QString notConfigured()
{
    return QStringLiteral("Updates are not configured for this build.");
}

std::unique_ptr<QNetworkReply> startGet(QNetworkAccessManager& network, const QUrl& url)
{
    QNetworkRequest request(url);
    // Redirects could lead to an address the feed rules do not allow.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(60000);
    return std::unique_ptr<QNetworkReply>(network.get(request));
}

void checkReply(QNetworkReply& reply, const QUrl& url)
{
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply.error() != QNetworkReply::NoError && status == 0) {
        throw UpdateError(QStringLiteral("%1: %2").arg(url.toString(), reply.errorString()));
    }
    if (status < 200 || status > 299) {
        throw UpdateError(QStringLiteral("%1 answered with status %2.").arg(url.toString()).arg(status));
    }
}

} // namespace

UpdateEngine::UpdateEngine(UpdateConfiguration configuration, Preferences& preferences,
                           UpdateScheduler& scheduler, UpdaterDelegate& delegate, QObject* parent)
    : QObject(parent), configuration_(std::move(configuration)), preferences_(preferences),
      scheduler_(scheduler), delegate_(delegate), network_(new QNetworkAccessManager(this))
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

QCoro::Task<QByteArray> UpdateEngine::fetch(const QUrl& url, qint64 maximumSize)
{
    const QUrl target = url;
    const qint64 limit = maximumSize;
    std::unique_ptr<QNetworkReply> reply = startGet(*network_, target);
    QNetworkReply* const watched = reply.get();
    bool tooLarge = false;
    QObject::connect(watched, &QNetworkReply::downloadProgress, watched,
                     [watched, limit, &tooLarge](qint64 received, qint64) {
                         if (received > limit && !tooLarge) {
                             tooLarge = true;
                             watched->abort();
                         }
                     });
    co_await watched;
    if (tooLarge) {
        throw UpdateError(QStringLiteral("%1 is larger than allowed.").arg(target.toString()));
    }
    checkReply(*reply, target);
    co_return reply->readAll();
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
    auto feedTask = fetch(feedUrl, UpdateFeed::maximumFeedSize);
    const QByteArray feed = co_await std::move(feedTask);
    auto signatureTask = fetch(signatureUrl, UpdateFeed::maximumSignatureSize);
    const QByteArray signature = co_await std::move(signatureTask);
    const QList<UpdateItem> items =
        UpdateFeed::verifiedItems(feed, signature, *configuration_.publicKey, feedUrl);
    co_return UpdateFeed::newestNewerThan(items, configuration_.version, configuration_.build);
}

QCoro::Task<void> UpdateEngine::checkForUpdates(bool userInitiated)
{
    const bool byUser = userInitiated;
    preferences_.setValue(lastCheckTimeKey, scheduler_.now());
    std::optional<UpdateItem> found;
    try {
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

QCoro::Task<QString> UpdateEngine::download(const UpdateItem& item)
{
    const UpdateItem expected = item;
    if (!configuration_.publicKey) {
        throw UpdateError(notConfigured());
    }
    if (!UpdateFeed::isAllowedAddress(expected.url) || expected.length <= 0 ||
        expected.length > maximumArchiveSize) {
        throw UpdateError(QStringLiteral("The update archive is not allowed: ") + expected.url.toString());
    }
    if (!QDir().mkpath(configuration_.downloadFolder) ||
        !QFile::setPermissions(configuration_.downloadFolder,
                               QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
        throw UpdateError(QStringLiteral("The download folder cannot be made: ") +
                          configuration_.downloadFolder);
    }
    const QString path = QDir(configuration_.downloadFolder)
                             .filePath(QStringLiteral("update-%1-%2.tar.xz")
                                           .arg(expected.version, expected.build)
                                           .replace(QLatin1Char('/'), QLatin1Char('_')));
    auto file = std::make_unique<QSaveFile>(path);
    if (!file->open(QIODevice::WriteOnly)) {
        throw UpdateError(QStringLiteral("The update cannot be written to ") + path);
    }
    QCryptographicHash hash(QCryptographicHash::Sha256);
    qint64 received = 0;
    bool failed = false;
    std::unique_ptr<QNetworkReply> reply = startGet(*network_, expected.url);
    QNetworkReply* const watched = reply.get();
    QSaveFile* const output = file.get();
    QObject::connect(watched, &QNetworkReply::readyRead, watched, [&, watched, output] {
        const QByteArray chunk = watched->readAll();
        received += chunk.size();
        if (failed || received > expected.length) {
            failed = true;
            watched->abort();
            return;
        }
        hash.addData(chunk);
        failed = output->write(chunk) != chunk.size();
    });
    co_await watched;
    if (failed || received > expected.length) {
        file->cancelWriting();
        throw UpdateError(QStringLiteral("The update archive is larger than announced."));
    }
    checkReply(*reply, expected.url);
    if (received != expected.length || hash.result() != expected.sha256) {
        file->cancelWriting();
        throw UpdateError(QStringLiteral("The update archive does not match its checksum."));
    }
    if (!Ed25519::verify(*configuration_.publicKey, hash.result(), expected.signature)) {
        file->cancelWriting();
        throw UpdateError(QStringLiteral("The update archive's signature does not verify."));
    }
    if (!file->commit()) {
        throw UpdateError(QStringLiteral("The update cannot be written to ") + path);
    }
    co_return path;
}

QCoro::Task<void> UpdateEngine::install(const UpdateItem& item)
{
    const UpdateItem update = item;
    auto downloading = download(update);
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
