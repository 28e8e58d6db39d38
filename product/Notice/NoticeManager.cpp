#include "NoticeManager.h"

#include "AppLogger.h"
#include "BackendTransport.h"
#include "GetNoticesRequest.h"
#include "GetNoticesResponse.h"
#include "PreferencesError.h"
#include "StandardPreferences.h"

#include <QJsonDocument>
#include <algorithm>

NoticeManager& NoticeManager::shared()
{
    // The application gives it its opener and, where the build can update, its update check.
    static NoticeManager* const instance = new NoticeManager(standardPreferences());
    return *instance;
}

NoticeManager::NoticeManager(Preferences& preferences, QObject* parent)
    : QObject(parent), preferences_(preferences)
{
}

void NoticeManager::setUrlOpener(UrlOpener opener)
{
    opener_ = std::move(opener);
}

void NoticeManager::setUpdateCheck(std::function<void()> check)
{
    updateCheck_ = std::move(check);
}

void NoticeManager::setHeld(bool held)
{
    held_ = held;
    setShowNotice(currentNotice_.has_value() && !held_);
}

QCoro::Task<QList<Notice>> NoticeManager::requestNotices(const QUrl& url, const QString& productId,
                                                         const QString& appVersion)
{
    const QByteArray body =
        QJsonDocument(GetNoticesRequest{productId, appVersion}.toJson()).toJson(QJsonDocument::Compact);
    const QUrl target = url;
    auto posting = BackendTransport::shared().post(target, body);
    const BackendReply reply = co_await std::move(posting);
    QList<Notice> notices = GetNoticesResponse::fromJson(reply.body).notices;
    std::stable_sort(notices.begin(), notices.end(),
                     [](const Notice& left, const Notice& right) { return left.priority > right.priority; });
    co_return notices;
}

QCoro::Task<void> NoticeManager::fetchAndShowNotice(const Api& api, const QString& productId,
                                                    const QString& appVersion)
{
    const Api environment = api;
    const QString product = productId;
    const QString version = appVersion;
    QList<Notice> fetched;
    try {
        const QUrl url = backendCallURL(environment, toRaw(ApiEndpoint::getAnnouncements), preferences_);
        auto requesting = requestNotices(url, product, version);
        fetched = co_await std::move(requesting);
    } catch (const Error& error) {
        AppLogger::warning(QStringLiteral("Failed to fetch remote notices: ") + error.localizedDescription());
        co_return;
    }
    notices_ = fetched;
    emit noticesChanged();
    for (const Notice& notice : std::as_const(notices_)) {
        if (isEligible(notice)) {
            present(notice);
            AppLogger::info(QStringLiteral("Showing remote notice: %1 - %2").arg(notice.id, notice.title));
            break;
        }
    }
}

bool NoticeManager::isEligible(const Notice& notice) const
{
    if (sessionDismissedIds_.contains(notice.id)) {
        return false;
    }
    if (notice.action == NoticeAction::checkForUpdates && !updateCheck_) {
        return false;
    }
    return notice.persistent || !preferences_.get(dismissedNoticeIdsKey).contains(notice.id);
}

void NoticeManager::present(const Notice& notice)
{
    setCurrentNotice(notice);
    setShowNotice(!held_);
}

void NoticeManager::dismissCurrentNotice()
{
    if (!currentNotice_) {
        return;
    }
    const Notice dismissed = *currentNotice_;
    if (dismissed.persistent) {
        sessionDismissedIds_.insert(dismissed.id);
        AppLogger::info(QStringLiteral("Dismissed persistent notice for session: ") + dismissed.id);
    } else {
        const bool stored = storeDismissedIds([this, &dismissed] {
            preferences_.update(dismissedNoticeIdsKey, [&dismissed](QStringList& ids) {
                if (!ids.contains(dismissed.id)) {
                    ids.append(dismissed.id);
                }
            });
        });
        if (!stored) {
            return;
        }
        AppLogger::info(QStringLiteral("Permanently dismissed notice: ") + dismissed.id);
    }
    setShowNotice(false);
    setCurrentNotice(std::nullopt);
    for (const Notice& notice : std::as_const(notices_)) {
        if (notice.id != dismissed.id && isEligible(notice)) {
            present(notice);
            AppLogger::info(QStringLiteral("Showing next notice: ") + notice.id);
            return;
        }
    }
}

bool NoticeManager::isOpenableActionUrl(const QUrl& url)
{
    return (url.scheme() == QLatin1String("https") && !url.host().isEmpty()) ||
           url.scheme() == QLatin1String("vistrel");
}

void NoticeManager::handleAction()
{
    if (!currentNotice_) {
        return;
    }
    const Notice notice = *currentNotice_;
    if (notice.action == NoticeAction::checkForUpdates) {
        if (updateCheck_) {
            updateCheck_();
        }
        AppLogger::info(QStringLiteral("Triggered check for updates from notice"));
    } else if (notice.buttonUrl) {
        const QUrl url(*notice.buttonUrl, QUrl::StrictMode);
        if (url.isValid() && !url.scheme().isEmpty()) {
            // Notices come from outside: only web pages and our own links are opened.
            if (isOpenableActionUrl(url) && opener_) {
                opener_(url);
                AppLogger::info(QStringLiteral("Opened notice action URL: ") + *notice.buttonUrl);
            } else if (isOpenableActionUrl(url)) {
                AppLogger::warning(QStringLiteral("No opener for notice action URL: ") + *notice.buttonUrl);
            } else {
                AppLogger::warning(QStringLiteral("Refused notice action URL: ") + *notice.buttonUrl);
            }
        }
    }
    dismissCurrentNotice();
}

void NoticeManager::clearDismissedNotices()
{
    if (!storeDismissedIds([this] { preferences_.set(dismissedNoticeIdsKey, QStringList()); })) {
        return;
    }
    sessionDismissedIds_.clear();
    AppLogger::info(QStringLiteral("Cleared all dismissed notices"));
}

bool NoticeManager::storeDismissedIds(const std::function<void()>& write)
{
    try {
        write();
        return true;
    } catch (const PreferencesError& error) {
        AppLogger::error(QStringLiteral("NoticeManager: failed to store the dismissed notices: ") +
                         error.localizedDescription());
        emit storeFailed(error.localizedDescription());
        return false;
    }
}

void NoticeManager::setShowNotice(bool show)
{
    if (showNotice_ != show) {
        showNotice_ = show;
        emit showNoticeChanged();
    }
}

void NoticeManager::setCurrentNotice(const std::optional<Notice>& notice)
{
    if (currentNotice_ != notice) {
        currentNotice_ = notice;
        emit currentNoticeChanged();
    }
}
