#include "StatusItem.h"

#include "AppLogger.h"
#include "AppService.h"
#include "Error.h"
#include "PlayerManager.h"

#include <QAction>
#include <QMenu>
#include <QSystemTrayIcon>

namespace {

StatusItem*& sharedInstance()
{
    static StatusItem* instance = nullptr;
    return instance;
}

} // namespace

StatusItem::StatusItem(Services services, QObject* parent)
    : QObject(parent), playerManager_(services.playerManager), loginItem_(services.loginItem),
      clock_(services.clock), openURL_(std::move(services.openURL)),
      showAlert_(std::move(services.showAlert)), quit_(std::move(services.quit)),
      menu_(std::make_unique<QMenu>()), item_(std::make_unique<QSystemTrayIcon>()),
      performanceMonitor_(std::move(services.performance))
{
    item_->setIcon(view_.icon());
    item_->setContextMenu(menu_.get());
    connect(menu_.get(), &QMenu::aboutToShow, this, &StatusItem::menuWillOpen);
    connect(menu_.get(), &QMenu::aboutToHide, this, &StatusItem::menuDidClose);
    // A plain click opens the menu as well, as a menu-bar item does.
    connect(item_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger) {
            menu_->popup(QCursor::pos());
        }
    });

    connect(&playerManager_, &PlayerManager::configurationChanged, this, &StatusItem::followPlayback);
    connect(&playerManager_, &PlayerManager::playbackFailureChanged, this, &StatusItem::followPlayback);
    followPlayback();
    item_->show();
}

StatusItem::~StatusItem()
{
    if (sharedInstance() == this) {
        sharedInstance() = nullptr;
    }
}

std::optional<QString> StatusItem::playbackFailure() const
{
    if (playerManager_.configuration().playbackState != PlaybackState::playing) {
        return std::nullopt;
    }
    return playerManager_.playbackFailure();
}

void StatusItem::followPlayback()
{
    // A wallpaper the agent cannot play is not shown as playing, whatever was asked for.
    const std::optional<QString> failure = playbackFailure();
    const PlaybackState shown =
        failure ? PlaybackState::stopped : playerManager_.configuration().playbackState;
    if (view_.setPlaybackState(shown)) {
        item_->setIcon(view_.icon());
    }
    item_->setToolTip(failure.value_or(QStringLiteral("Vistrel Wallpaper")));
}

StatusItem* StatusItem::shared()
{
    return sharedInstance();
}

StatusItem& StatusItem::createShared(Services services)
{
    auto* item = new StatusItem(std::move(services));
    sharedInstance() = item;
    return *item;
}

void StatusItem::menuWillOpen()
{
    buildMenu();
    startPerformanceTimer();
}

void StatusItem::menuDidClose()
{
    performanceTimer_.reset();
}

void StatusItem::buildMenu()
{
    const bool playing = playerManager_.configuration().playbackState == PlaybackState::playing;
    const bool runsAtLogin = loginItem_.status() == ServiceStatus::enabled;
    const std::optional<QString> failure = playbackFailure();

    menu_->clear();
    menu_->addSection(QStringLiteral("Wallpaper"));
    menu_->addAction(playing ? QStringLiteral("Stop Wallpaper") : QStringLiteral("Start Wallpaper"), this,
                     &StatusItem::togglePlayback);
    if (failure) {
        menu_->addAction(*failure)->setEnabled(false);
    }
    menu_->addSeparator();
    menu_->addSection(QStringLiteral("Performance"));
    QAction* cpu = menu_->addAction(QStringLiteral("CPU: --"));
    cpu->setEnabled(false);
    QAction* memory = menu_->addAction(QStringLiteral("Memory: --"));
    memory->setEnabled(false);
    menu_->addSeparator();
    menu_->addAction(QStringLiteral("Open Vistrel..."), this, &StatusItem::openVistrel);
    menu_->addSeparator();
    QAction* login = menu_->addAction(QStringLiteral("Run at Login"), this, [this] { toggleRunAtLogin(); });
    login->setCheckable(true);
    login->setChecked(runsAtLogin);
    menu_->addSeparator();
    QAction* quitItem = menu_->addAction(QStringLiteral("Quit Vistrel Wallpaper"), this, &StatusItem::quit);
    quitItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quitItem->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    cpuMenuItem_ = cpu;
    memoryMenuItem_ = memory;
}

void StatusItem::startPerformanceTimer()
{
    performanceTimer_.reset();
    performanceMonitor_.reset();
    updatePerformanceItems();
    scheduleRefresh();
}

void StatusItem::scheduleRefresh()
{
    QPointer<StatusItem> self(this);
    performanceTimer_ = clock_.schedule(refreshMilliseconds, this, [self] {
        if (self) {
            self->updatePerformanceItems();
            self->scheduleRefresh();
        }
    });
}

void StatusItem::updatePerformanceItems()
{
    const PerformanceMonitor::Reading reading = performanceMonitor_.measure();
    if (cpuMenuItem_) {
        cpuMenuItem_->setText(QStringLiteral("CPU: ") + PerformanceMonitor::cpuText(reading.cpuPercentage));
    }
    if (memoryMenuItem_) {
        memoryMenuItem_->setText(QStringLiteral("Memory: ") +
                                 PerformanceMonitor::memoryText(reading.memoryFootprintBytes));
    }
}

void StatusItem::togglePlayback()
{
    playerManager_.toggleGlobalPlayback();
}

void StatusItem::openVistrel()
{
    const QUrl url(QStringLiteral("vistrel://library"));
    AppLogger::info(QStringLiteral("Opening main app at ") + url.toString());
    if (openURL_) {
        openURL_(url);
    }
}

QCoro::Task<> StatusItem::toggleRunAtLogin()
{
    QPointer<StatusItem> self(this);
    AppService& loginItem = loginItem_;
    const bool enabled = loginItem.status() == ServiceStatus::enabled;
    try {
        if (enabled) {
            co_await loginItem.unregister();
        } else {
            co_await loginItem.registerService();
        }
    } catch (const Error& error) {
        if (self && self->showAlert_) {
            self->showAlert_(enabled ? QStringLiteral("Could not turn off Run at Login")
                                     : QStringLiteral("Could not turn on Run at Login"),
                             error.localizedDescription());
        }
    }
}

void StatusItem::quit()
{
    if (quit_) {
        quit_();
    }
}
