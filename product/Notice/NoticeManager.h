#pragma once

#include "Api.h"
#include "Notice.h"
#include "Preferences.h"
#include "StringListBridge.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QUrl>
#include <functional>
#include <optional>

// Fetches the product's remote notices, picks the first one the user has not dismissed and publishes
// it for the notice overlay; records dismissals and runs a notice's action.
class NoticeManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(Notice currentNotice READ currentNoticeValue NOTIFY currentNoticeChanged)
    Q_PROPERTY(bool hasCurrentNotice READ hasCurrentNotice NOTIFY currentNoticeChanged)
    Q_PROPERTY(bool showNotice READ showNotice NOTIFY showNoticeChanged)

public:
    // Opens an https address or hands a "vistrel://" link to the shell's link handling.
    using UrlOpener = std::function<void(const QUrl&)>;

    static inline const Preferences::Key<QStringList, StringListBridge> dismissedNoticeIdsKey{
        QStringLiteral("NorvaneKit.dismissedNoticeIds"), {}};

    static NoticeManager& shared();

    explicit NoticeManager(Preferences& preferences, QObject* parent = nullptr);

    std::optional<Notice> currentNotice() const { return currentNotice_; }
    Notice currentNoticeValue() const { return currentNotice_.value_or(Notice()); }
    bool hasCurrentNotice() const { return currentNotice_.has_value(); }
    bool showNotice() const { return showNotice_; }
    QList<Notice> notices() const { return notices_; }
    QSet<QString> sessionDismissedIds() const { return sessionDismissedIds_; }

    // Without an opener a notice's address is logged and dropped.
    void setUrlOpener(UrlOpener opener);
    // What a "checkForUpdates" notice starts: the updater's manual check. A build that cannot check
    // sets none, and its update notices are never shown, as their button could only fail.
    void setUpdateCheck(std::function<void()> check);

    // While held (the welcome tour is on the screen) the current notice waits with `showNotice`
    // false, and it shows once released.
    void setHeld(bool held);
    bool isHeld() const { return held_; }

    // Never throws: a failure is logged and leaves the state as it was.
    QCoro::Task<void> fetchAndShowNotice(const Api& api, const QString& productId, const QString& appVersion);
    // These three never throw: a dismissal that cannot be written leaves the notice and what is stored
    // as they were, is logged and is announced by storeFailed.
    Q_INVOKABLE void dismissCurrentNotice();
    Q_INVOKABLE void handleAction();
    Q_INVOKABLE void clearDismissedNotices();

    // The "getAnnouncements" call, its notices sorted by priority, highest first, equal ones in order.
    static QCoro::Task<QList<Notice>> requestNotices(const QUrl& url, const QString& productId,
                                                     const QString& appVersion);

    // Whether a notice may open `url`: https with a host, or one of our own "vistrel://" links.
    static bool isOpenableActionUrl(const QUrl& url);

signals:
    void currentNoticeChanged();
    void showNoticeChanged();
    void noticesChanged();
    void storeFailed(const QString& description);

private:
    bool isEligible(const Notice& notice) const;
    void present(const Notice& notice);
    void setShowNotice(bool show);
    void setCurrentNotice(const std::optional<Notice>& notice);
    bool storeDismissedIds(const std::function<void()>& write);

    Preferences& preferences_;
    std::optional<Notice> currentNotice_;
    bool showNotice_ = false;
    QList<Notice> notices_;
    QSet<QString> sessionDismissedIds_;
    UrlOpener opener_;
    std::function<void()> updateCheck_;
    bool held_ = false;
};
