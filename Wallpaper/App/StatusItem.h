#pragma once

#include "Clock.h"
#include "PerformanceMonitor.h"
#include "StatusItemView.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class AppService;
class PlayerManager;
class QAction;
class QMenu;
class QSystemTrayIcon;

// The client's only user interface: the tray icon and its menu, rebuilt each time it opens, with the
// client's own CPU and memory use refreshed every second while it is open.
class StatusItem : public QObject {
    Q_OBJECT

public:
    struct Services {
        PlayerManager& playerManager;
        // The client's own login item.
        AppService& loginItem;
        Clock& clock = Clock::system();
        PerformanceMonitor::Source performance = PerformanceMonitor::systemSource();
        std::function<bool(const QUrl&)> openURL;
        // Shows a modal alert for a failed login-item change.
        std::function<void(const QString& title, const QString& text)> showAlert;
        std::function<void()> quit;
    };

    static constexpr qint64 refreshMilliseconds = 1000;

    explicit StatusItem(Services services, QObject* parent = nullptr);
    ~StatusItem() override;

    // The instance the client made at launch, or null.
    static StatusItem* shared();
    static StatusItem& createShared(Services services);

    QSystemTrayIcon* item() const { return item_.get(); }
    QMenu* menu() const { return menu_.get(); }
    const StatusItemView& view() const { return view_; }
    bool isRefreshing() const { return bool(performanceTimer_); }

    void menuWillOpen();
    void menuDidClose();

    void buildMenu();
    void startPerformanceTimer();
    void updatePerformanceItems();

    void togglePlayback();
    void openVistrel();
    QCoro::Task<> toggleRunAtLogin();
    void quit();

    // The agent's "Cannot play …" text while the wallpapers should play, otherwise nothing.
    std::optional<QString> playbackFailure() const;

private:
    void followPlayback();
    void scheduleRefresh();

    PlayerManager& playerManager_;
    AppService& loginItem_;
    Clock& clock_;
    std::function<bool(const QUrl&)> openURL_;
    std::function<void(const QString&, const QString&)> showAlert_;
    std::function<void()> quit_;

    StatusItemView view_;
    std::unique_ptr<QMenu> menu_;
    std::unique_ptr<QSystemTrayIcon> item_;
    PerformanceMonitor performanceMonitor_;
    QPointer<QAction> cpuMenuItem_;
    QPointer<QAction> memoryMenuItem_;
    std::unique_ptr<ScheduledCall> performanceTimer_;
};
