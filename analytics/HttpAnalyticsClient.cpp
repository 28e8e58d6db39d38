/*
 * Queues analytics events in memory and posts them as JSON batches, one request at a time.
 * enqueue() stamps each event and calls flush() once enough wait; a repeating timer calls it too.
 * flush() copies the front of the queue into a request, and finished() removes those events, drops
 * them or schedules a retry according to the HTTP status. inFlight_ and retry_ act as gates that
 * hold back further batches, and generation_ ties an answer to the queue it was sent from.
 */
#include "HttpAnalyticsClient.h"

#include "Clock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTimer>
#include <QUuid>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Reads the install identifier, or makes a new random one and keeps it 0600.
QString loadInstallId(const QString& folder, const QString& instanceName)
{
    // An empty instance name reads and writes "default.install-id".
    const QString name = instanceName.isEmpty() ? QStringLiteral("default") : instanceName;
    const QString path = folder + QLatin1Char('/') + name + QStringLiteral(".install-id");
    QFile existing(path);
    if (existing.open(QIODevice::ReadOnly)) {
        const QString stored = QString::fromUtf8(existing.readAll()).trimmed();
        // Text that does not parse as a UUID gives a null one, so an empty or damaged file is
        // replaced by a new identifier.
        if (!QUuid::fromString(stored).isNull()) {
            return stored;
        }
    }
    const QString made = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QDir().mkpath(folder);
    // Written beside the target and then renamed over it, so a reader finds the old file or the
    // whole new one, never half of it.
    const QString temporary = path + QStringLiteral(".tmp");
    const int fd = ::open(QFile::encodeName(temporary).constData(),
                          O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        const QByteArray bytes = made.toUtf8();
        const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
        ::close(fd);
        if (written) {
            ::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData());
        } else {
            ::unlink(QFile::encodeName(temporary).constData());
        }
    }
    // Returned even when it could not be stored; the next start then makes a different one.
    return made;
}

} // namespace

// The configuration is moved into its member first, and the initialisers after it read that
// member, so it must stay declared before allowed_ and installId_.
HttpAnalyticsClient::HttpAnalyticsClient(AnalyticsConfiguration configuration, Clock& clock,
                                         QString installIdFolder)
    : configuration_(std::move(configuration)), clock_(clock),
      allowed_(isAllowedServer(configuration_.serverUrl)),
      installId_(loadInstallId(installIdFolder, configuration_.instanceName)),
      network_(new QNetworkAccessManager(this))
{
    if (!allowed_) {
        log(QStringLiteral("Analytics server %1 refused: only https, or http to this machine")
                .arg(configuration_.serverUrl.toDisplayString()));
    }
    if (QCoreApplication* application = QCoreApplication::instance()) {
        connect(application, &QCoreApplication::aboutToQuit, this, &HttpAnalyticsClient::flushBeforeQuit);
    }
    scheduleFlush();
}

HttpAnalyticsClient::~HttpAnalyticsClient() = default;

QString HttpAnalyticsClient::defaultInstallIdFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/vistrel/Analytics");
}

bool HttpAnalyticsClient::isAllowedServer(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty()) {
        return false;
    }
    if (url.scheme() == QStringLiteral("https")) {
        return true;
    }
    const QHostAddress address(url.host());
    return url.scheme() == QStringLiteral("http") && !address.isNull() && address.isLoopback();
}

void HttpAnalyticsClient::setUserProperties(const QVariantMap& properties)
{
    enqueue({{QStringLiteral("event_type"), QStringLiteral("$identify")},
             {QStringLiteral("user_properties"), QJsonObject::fromVariantMap(properties)}});
}

void HttpAnalyticsClient::setUserId(const std::optional<QString>& userId)
{
    // Applies to events queued from now on; those already waiting keep the user they were stamped
    // with.
    userId_ = userId;
}

void HttpAnalyticsClient::track(const QString& eventType, const std::optional<QVariantMap>& properties)
{
    QJsonObject event{{QStringLiteral("event_type"), eventType}};
    if (properties) {
        event.insert(QStringLiteral("event_properties"), QJsonObject::fromVariantMap(*properties));
    }
    enqueue(std::move(event));
}

void HttpAnalyticsClient::discardPending()
{
    queue_.clear();
    userId_.reset();
    // A request on its way is not aborted. Its answer carries the old number, and finished() then
    // removes nothing.
    ++generation_;
}

void HttpAnalyticsClient::enqueue(QJsonObject event)
{
    if (!allowed_) {
        return;
    }
    event.insert(QStringLiteral("device_id"), installId_);
    if (userId_) {
        event.insert(QStringLiteral("user_id"), *userId_);
    }
    event.insert(QStringLiteral("time"), clock_.now().toMSecsSinceEpoch());
    // Made once when the event is queued, so a batch sent again carries the same identifiers and a
    // receiver can recognise repeats. The time above is likewise that of queueing, not of sending.
    event.insert(QStringLiteral("insert_id"), QUuid::createUuid().toString(QUuid::WithoutBraces));
    queue_.push_back(std::move(event));
    while (queue_.size() > size_t(maximumQueuedEvents)) {
        queue_.pop_front();
    }
    // A size of 0 or less makes this true for each event, and flush() then raises the batch size
    // to 1.
    if (int(queue_.size()) >= configuration_.flushQueueSize) {
        flush();
    }
}

void HttpAnalyticsClient::scheduleFlush()
{
    if (configuration_.flushIntervalMillis <= 0) {
        return;
    }
    // One call is scheduled at a time, and it schedules the next after flushing.
    timer_ = clock_.schedule(configuration_.flushIntervalMillis, this, [this] {
        flush();
        scheduleFlush();
    });
}

void HttpAnalyticsClient::flush()
{
    if (!allowed_ || queue_.empty() || inFlight_ || retry_) {
        return;
    }
    // With 25 events waiting and a flush size of 10, this takes 10. They stay in the queue until
    // the server has answered.
    const int batchSize = std::min(int(queue_.size()), std::max(1, configuration_.flushQueueSize));
    QJsonArray events;
    for (int index = 0; index < batchSize; ++index) {
        events.append(queue_[size_t(index)]);
    }
    QNetworkRequest request(configuration_.serverUrl);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    request.setRawHeader("X-Api-Key", configuration_.apiKey.toUtf8());
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    const QByteArray body =
        QJsonDocument(QJsonObject{{QStringLiteral("events"), events}}).toJson(QJsonDocument::Compact);
    QNetworkReply* reply = network_->post(request, body);
    inFlight_ = reply;
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, batchSize, generation = generation_] { finished(reply, batchSize, generation); });
}

void HttpAnalyticsClient::finished(QNetworkReply* reply, int batchSize, int generation)
{
    // This runs inside the reply's own signal, so the reply may only be deleted later. The pointer
    // is cleared at once, or flush() below would refuse to send.
    reply->deleteLater();
    inFlight_.clear();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const size_t sent = generation == generation_ ? std::min(size_t(batchSize), queue_.size()) : 0;
    if (status >= 200 && status < 300) {
        queue_.erase(queue_.begin(), queue_.begin() + qsizetype(sent));
        retryDelay_ = firstRetryMillis;
        // Works off a backlog batch by batch; a remainder below the flush size waits for the timer
        // or for more events.
        if (int(queue_.size()) >= configuration_.flushQueueSize) {
            flush();
        }
        return;
    }
    if (status >= 400 && status < 500) {
        log(QStringLiteral("Analytics server refused %1 events (HTTP %2); dropped").arg(sent).arg(status));
        queue_.erase(queue_.begin(), queue_.begin() + qsizetype(sent));
        return;
    }
    // Reached by network errors, where the status is 0, by 5xx and also by 3xx, since redirects
    // are not followed. The batch stays at the front of the queue.
    log(QStringLiteral("Analytics upload failed (%1); retrying in %2 ms")
            .arg(status ? QStringLiteral("HTTP %1").arg(status) : reply->errorString())
            .arg(retryDelay_));
    retry_ = clock_.schedule(retryDelay_, this, [this] {
        retry_.reset();
        flush();
    });
    // The waits run 1, 2, 4 and so on up to 256 seconds, then stay at 300; a 2xx answer goes back
    // to 1.
    retryDelay_ = std::min(retryDelay_ * 2, longestRetryMillis);
}

void HttpAnalyticsClient::flushBeforeQuit()
{
    // flush() does nothing while a retry waits, so the wait is dropped to give the batch another
    // try now.
    retry_.reset();
    const QDeadlineTimer deadline(quitFlushMillis);
    while (!deadline.hasExpired()) {
        flush();
        if (!inFlight_) {
            return;
        }
        QEventLoop loop;
        QTimer::singleShot(deadline.remainingTime(), &loop, &QEventLoop::quit);
        // flush() connected finished() to this signal earlier, so it has run by the time the loop
        // quits, and inFlight_ and retry_ show the outcome.
        connect(inFlight_.data(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        if (retry_) {
            return;
        }
    }
}

void HttpAnalyticsClient::log(const QString& message) const
{
    if (configuration_.logger) {
        configuration_.logger(message);
    }
}
