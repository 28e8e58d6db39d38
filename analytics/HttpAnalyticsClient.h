#pragma once

#include "AnalyticsClient.h"
#include "AnalyticsConfiguration.h"

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <deque>
#include <memory>

class Clock;
class QNetworkAccessManager;
class QNetworkReply;
class ScheduledCall;

// Sends events in batches as one JSON POST each to the configured server, with the key in the
// "X-Api-Key" header. A batch goes when `flushQueueSize` events wait, every `flushIntervalMillis`
// and at quit (for 2 s at most). At most 1,000 events are kept (the oldest go first); a network
// error or a 5xx keeps the batch and retries it with a growing delay, a 4xx drops it. Only https is
// used, or http to a loopback address; any other server sends nothing.
//
// Events carry a random install identifier kept 0600 in `installIdFolder` (never a hardware one).
class HttpAnalyticsClient : public QObject, public AnalyticsClient {
    Q_OBJECT

public:
    static constexpr int maximumQueuedEvents = 1000;
    static constexpr qint64 firstRetryMillis = 1000;
    static constexpr qint64 longestRetryMillis = 300000;
    static constexpr int quitFlushMillis = 2000;

    HttpAnalyticsClient(AnalyticsConfiguration configuration, Clock& clock, QString installIdFolder);
    ~HttpAnalyticsClient() override;

    // The folder the programs keep their install identifiers in.
    static QString defaultInstallIdFolder();
    // https, or http to a loopback address.
    static bool isAllowedServer(const QUrl& url);

    void setUserProperties(const QVariantMap& properties) override;
    void setUserId(const std::optional<QString>& userId) override;
    void track(const QString& eventType, const std::optional<QVariantMap>& properties) override;
    void discardPending() override;

    // Sends the next batch now unless one is on its way or a retry is waiting.
    void flush();
    // Sends batch after batch of what waits, for 2 s at most; a failed batch ends it.
    void flushBeforeQuit();

    QString installId() const { return installId_; }
    int queuedCount() const { return int(queue_.size()); }

private:
    void enqueue(QJsonObject event);
    void scheduleFlush();
    void finished(QNetworkReply* reply, int batchSize, int generation);
    void log(const QString& message) const;

    AnalyticsConfiguration configuration_;
    Clock& clock_;
    bool allowed_ = false;
    QString installId_;
    std::optional<QString> userId_;
    std::deque<QJsonObject> queue_;
    QNetworkAccessManager* network_ = nullptr;
    QPointer<QNetworkReply> inFlight_;
    std::unique_ptr<ScheduledCall> timer_;
    std::unique_ptr<ScheduledCall> retry_;
    qint64 retryDelay_ = firstRetryMillis;
    // Counts discards, so that an answer for a discarded batch removes nothing queued after it.
    int generation_ = 0;
};
