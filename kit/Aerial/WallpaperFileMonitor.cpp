#include "WallpaperFileMonitor.h"

#include "AppLogger.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>
#include <cerrno>
#include <sys/inotify.h>
#include <unistd.h>

namespace {

constexpr quint32 eventMask = IN_MODIFY | IN_ATTRIB | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO |
                              IN_DELETE_SELF | IN_MOVE_SELF;

QString standardised(const QString& path)
{
    return QDir::cleanPath(path);
}

QString parentOf(const QString& path)
{
    return standardised(QFileInfo(path).absolutePath());
}

// The names of one event: a folder's entries changing is a write of the folder, and a sub-folder
// coming or going changes its link count.
QSet<QString> eventNames(quint32 mask)
{
    QSet<QString> names;
    if (mask & (IN_MODIFY | IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO)) {
        names.insert(QStringLiteral("write"));
    }
    if ((mask & IN_ISDIR) && (mask & (IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO))) {
        names.insert(QStringLiteral("link"));
    }
    if (mask & IN_ATTRIB) {
        names.insert(QStringLiteral("attrib"));
    }
    if (mask & IN_DELETE_SELF) {
        names.insert(QStringLiteral("delete"));
    }
    if (mask & IN_MOVE_SELF) {
        names.insert(QStringLiteral("rename"));
    }
    if (mask & IN_UNMOUNT) {
        names.insert(QStringLiteral("revoke"));
    }
    if (names.isEmpty()) {
        names.insert(QStringLiteral("unknown"));
    }
    return names;
}

} // namespace

WallpaperFileMonitor::WallpaperFileMonitor(QObject* callbackContext, double debounceInterval,
                                           std::function<void()> onChange, Clock& clock, QObject* parent)
    : QObject(parent), callbackContext_(callbackContext),
      debounceMilliseconds_(qint64(debounceInterval * 1000)), onChange_(std::move(onChange)), clock_(clock)
{
}

WallpaperFileMonitor::~WallpaperFileMonitor()
{
    stop();
}

void WallpaperFileMonitor::startMonitoring(const QList<QUrl>& urls)
{
    QMap<QString, QUrl> normalised;
    for (const QUrl& url : urls) {
        const QString path = standardised(url.toLocalFile());
        if (!normalised.contains(path)) {
            normalised.insert(path, QUrl::fromLocalFile(path));
        }
    }
    requestedURLs_ = normalised.values();
    debounceWorkItem_.reset();
    rearmWorkItem_.reset();
    pendingEvents_.clear();
    installWatches(requestedURLs_);
}

void WallpaperFileMonitor::stop()
{
    requestedURLs_.clear();
    debounceWorkItem_.reset();
    rearmWorkItem_.reset();
    pendingEvents_.clear();
    removeAllWatches();
}

QStringList WallpaperFileMonitor::watchedPaths() const
{
    QStringList paths;
    for (const WatchedItem& item : watchedItems_) {
        paths.append(item.path);
    }
    return paths;
}

QStringList WallpaperFileMonitor::watchCandidates(const QList<QUrl>& urls)
{
    QSet<QString> candidates;
    for (const QUrl& url : urls) {
        const QString path = standardised(url.toLocalFile());
        const QFileInfo info(path);
        if (info.exists()) {
            candidates.insert(path);
            if (!info.isDir()) {
                candidates.insert(parentOf(path));
            }
            continue;
        }
        std::optional<QString> existing;
        QString parent = parentOf(path);
        while (parent != QLatin1String("/")) {
            const QFileInfo parentInfo(parent);
            if (parentInfo.exists() && parentInfo.isDir()) {
                existing = parent;
                break;
            }
            const QString next = parentOf(parent);
            if (next == parent) {
                break;
            }
            parent = next;
        }
        if (existing) {
            candidates.insert(*existing);
            AppLogger::info(QStringLiteral("Wallpaper monitor using existing parent for missing path %1: %2")
                                .arg(path, *existing));
        } else {
            AppLogger::info(
                QStringLiteral("Wallpaper monitor skipping missing path with no existing parent: ") + path);
        }
    }
    QStringList sorted(candidates.cbegin(), candidates.cend());
    sorted.sort();
    return sorted;
}

QString WallpaperFileMonitor::eventSummary(const QMap<QString, QSet<QString>>& pendingEvents)
{
    if (pendingEvents.isEmpty()) {
        return QStringLiteral("none");
    }
    QStringList entries;
    for (auto it = pendingEvents.cbegin(); it != pendingEvents.cend(); ++it) {
        QStringList names(it.value().cbegin(), it.value().cend());
        names.sort();
        entries.append(it.key() + QLatin1Char('=') + names.join(QLatin1Char('+')));
    }
    return entries.join(QStringLiteral(", "));
}

void WallpaperFileMonitor::removeAllWatches()
{
    notifier_.reset();
    if (inotify_ >= 0) {
        ::close(inotify_); // drops every watch and every unread event with it
        inotify_ = -1;
    }
    watchedItems_.clear();
}

void WallpaperFileMonitor::installWatches(const QList<QUrl>& urls)
{
    removeAllWatches();
    inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (inotify_ < 0) {
        AppLogger::warning(QStringLiteral("Wallpaper monitor could not create an inotify instance: ") +
                           QString::fromLocal8Bit(strerror(errno)));
        return;
    }
    notifier_ = std::make_unique<QSocketNotifier>(inotify_, QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &WallpaperFileMonitor::readEvents);
    for (const QString& path : watchCandidates(urls)) {
        const int descriptor = ::inotify_add_watch(inotify_, QFile::encodeName(path).constData(), eventMask);
        if (descriptor < 0) {
            AppLogger::warning(QStringLiteral("Wallpaper monitor could not open path: ") + path);
            continue;
        }
        watchedItems_.append({path, descriptor});
        AppLogger::info(QStringLiteral("Wallpaper monitor watching: ") + path);
    }
}

void WallpaperFileMonitor::readEvents()
{
    alignas(struct inotify_event) char buffer[16 * 1024];
    bool any = false;
    while (true) {
        const ssize_t length = ::read(inotify_, buffer, sizeof buffer);
        if (length <= 0) {
            break;
        }
        for (ssize_t offset = 0; offset < length;) {
            const auto* event = reinterpret_cast<const struct inotify_event*>(buffer + offset);
            offset += ssize_t(sizeof(struct inotify_event) + event->len);
            if (event->mask & IN_IGNORED) {
                continue; // the kernel dropped a watch whose item went; the re-arm opens it again
            }
            for (const WatchedItem& item : watchedItems_) {
                if (item.descriptor == event->wd) {
                    recordEvent(item.path, event->mask);
                    any = true;
                }
            }
        }
    }
    if (any) {
        scheduleDebouncedCallback();
        scheduleRearm();
    }
}

void WallpaperFileMonitor::recordEvent(const QString& path, quint32 mask)
{
    const QString name = QFileInfo(path).fileName();
    pendingEvents_[name.isEmpty() ? path : name] |= eventNames(mask);
}

void WallpaperFileMonitor::scheduleDebouncedCallback()
{
    debounceWorkItem_ = clock_.schedule(debounceMilliseconds_, this, [this] {
        const auto running = std::move(debounceWorkItem_);
        const QString summary = eventSummary(pendingEvents_);
        pendingEvents_.clear();
        AppLogger::info(QStringLiteral("Wallpaper monitor observed changes: ") + summary);
        QMetaObject::invokeMethod(
            callbackContext_ ? callbackContext_.data() : this, [callback = onChange_] { callback(); },
            Qt::QueuedConnection);
    });
}

void WallpaperFileMonitor::scheduleRearm()
{
    rearmWorkItem_ = clock_.schedule(debounceMilliseconds_, this, [this] {
        const auto running = std::move(rearmWorkItem_);
        if (!requestedURLs_.isEmpty()) {
            installWatches(requestedURLs_);
        }
    });
}
