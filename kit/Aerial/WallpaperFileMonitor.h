#pragma once

#include "Clock.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QUrl>
#include <functional>
#include <memory>

class QSocketNotifier;

// Tells its owner, once per quiet period, that something touched the watched files or folders. Paths
// that do not exist yet are followed through their nearest existing folder; after every burst all
// watches are opened afresh, so replaced, deleted and new files stay covered. Runs on the thread that
// created it (inotify through the event loop); the callback is queued to `callbackContext`'s thread.
class WallpaperFileMonitor : public QObject {
    Q_OBJECT

public:
    WallpaperFileMonitor(QObject* callbackContext, double debounceInterval, std::function<void()> onChange,
                         Clock& clock = Clock::system(), QObject* parent = nullptr);
    ~WallpaperFileMonitor() override;

    void startMonitoring(const QList<QUrl>& urls);
    void stop();

    QList<QUrl> requestedURLs() const { return requestedURLs_; }
    // The paths watched now, in candidate order.
    QStringList watchedPaths() const;

    // The paths actually opened for `urls`: existing items, the folder of each file, and the nearest
    // existing folder (never "/") of each missing item; sorted, each once.
    static QStringList watchCandidates(const QList<QUrl>& urls);
    // "none", or "<item>=<event>+<event>, …" with items and events sorted.
    static QString eventSummary(const QMap<QString, QSet<QString>>& pendingEvents);

private:
    struct WatchedItem {
        QString path;
        int descriptor;
    };

    void installWatches(const QList<QUrl>& urls);
    void removeAllWatches();
    void readEvents();
    void recordEvent(const QString& path, quint32 mask);
    void scheduleDebouncedCallback();
    void scheduleRearm();

    QPointer<QObject> callbackContext_;
    qint64 debounceMilliseconds_;
    std::function<void()> onChange_;
    Clock& clock_;
    QList<QUrl> requestedURLs_;
    QList<WatchedItem> watchedItems_;
    int inotify_ = -1; // one descriptor holds every watch
    std::unique_ptr<QSocketNotifier> notifier_;
    std::unique_ptr<ScheduledCall> debounceWorkItem_;
    std::unique_ptr<ScheduledCall> rearmWorkItem_;
    QMap<QString, QSet<QString>> pendingEvents_;
};
