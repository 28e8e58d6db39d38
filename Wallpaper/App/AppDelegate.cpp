#include "AppDelegate.h"

#include "AerialManagerHandOff.h"
#include "Analytics.h"
#include "AppLogger.h"
#include "AutostartLoginItem.h"
#include "Bundle.h"
#include "CacheManager.h"
#include "CacheManagerAdapter.h"
#include "DaemonCoordinator.h"
#include "DaemonCoordinatorAdapter.h"
#include "Diagnostics.h"
#include "GuiScreenProvider.h"
#include "IdleHeapTrimmer.h"
#include "PlayerCoordinator.h"
#include "PlayerManager.h"
#include "PreferencesError.h"
#include "SessionMonitor.h"
#include "SharedSettings.h"
#include "SnapshotManager.h"
#include "SnapshotManagerApplier.h"
#include "StatusItem.h"
#include "TerminateClientListener.h"
#include "VistrelPlayerAdapter.h"
#include "WallpaperFileMonitor.h"
#include "WindowCoverageMonitor.h"

#include <QApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <unistd.h>

#ifndef VISTREL_CRASH_REPORTING_DSN
#define VISTREL_CRASH_REPORTING_DSN ""
#endif

namespace {

QScreen* qtScreen(const ScreenInfo& screen)
{
    for (QScreen* candidate : QGuiApplication::screens()) {
        if (candidate->name() == screen.name) {
            return candidate;
        }
    }
    return QGuiApplication::primaryScreen();
}

} // namespace

ScreenProvider& AppDelegate::clientScreens()
{
    static GuiScreenProvider* screens = new GuiScreenProvider();
    return *screens;
}

DaemonCoordinating& AppDelegate::clientDaemonCoordinator()
{
    static DaemonCoordinatorAdapter* coordinator = new DaemonCoordinatorAdapter(DaemonCoordinator::shared());
    return *coordinator;
}

AppDelegate::AppDelegate() : AppDelegate(SharedSettings::suite(), Bundle::main(), clientLaunch()) {}

AppDelegate::AppDelegate(Preferences& suite, const Bundle& bundle, Launch launch)
    : suite_(suite), bundle_(std::make_unique<Bundle>(bundle)), launch_(std::move(launch))
{
}

AppDelegate::~AppDelegate() = default;

AppDelegate::Launch AppDelegate::clientLaunch()
{
    Launch launch;
    launch.startCrashReporting = [] {
        Diagnostics::start(QStringLiteral(VISTREL_CRASH_REPORTING_DSN), false, SharedSettings::suite());
    };
    launch.configureAnalytics = [] {
        AnalyticsConfiguration configuration =
            AnalyticsConfiguration::fromBuild(QStringLiteral("VistrelWallpaper"));
        configuration.flushQueueSize = 30;
        configuration.flushIntervalMillis = 30000;
        configuration.logger = [](const QString& message) { AppLogger::debug(message); };
        Analytics::configure(configuration, SharedSettings::suite());
    };
    launch.trackLaunch = [] { Analytics::track(AnalyticsEvent::appLaunched); };
    launch.startDaemonCoordinator = [] { DaemonCoordinator::shared().start(); };
    launch.createSnapshotManager = [] { SnapshotManager::shared(); };
    launch.createPlayerManager = [] { PlayerManager::shared(); };
    launch.createPlayerCoordinator = [] {
        static CacheManagerAdapter* cache = new CacheManagerAdapter(CacheManager::shared());
        PlayerCoordinator::createShared({
            PlayerManager::shared(),
            clientScreens(),
            SharedSettings::suite(),
            *cache,
            clientDaemonCoordinator(),
            [](AerialSystemMode mode) -> AerialManaging& { return AerialManagerHandOff::shared(mode); },
            AerialEnvironment::emulatedSystemMajorVersion(),
            [](const ScreenInfo& screen, std::shared_ptr<PlayerModel> model, bool isPrimary) {
                static SnapshotManagerApplier* snapshots =
                    new SnapshotManagerApplier(SnapshotManager::shared());
                auto player = std::make_unique<VistrelPlayer>(
                    qtScreen(screen), std::move(model), isPrimary,
                    VistrelPlayer::Services{SharedSettings::suite(), PlayerManager::shared(), Clock::system(),
                                            &SessionMonitor::shared(), &WindowCoverageMonitor::shared(),
                                            snapshots});
                return std::make_unique<VistrelPlayerAdapter>(std::move(player));
            },
            [](double debounceSeconds, std::function<void()> handler,
               QList<QUrl> urls) -> std::unique_ptr<QObject> {
                auto monitor =
                    std::make_unique<WallpaperFileMonitor>(qApp, debounceSeconds, std::move(handler));
                monitor->startMonitoring(urls);
                return monitor;
            },
        });
        static IdleHeapTrimmer* trimmer = new IdleHeapTrimmer();
        trimHeapAfterPlayerChanges(*PlayerCoordinator::shared(), *trimmer);
    };
    launch.createStatusItem = [] {
        const Bundle bundle = Bundle::main();
        static AutostartLoginItem* loginItem = new AutostartLoginItem(
            bundle.bundleIdentifier().value_or(QStringLiteral("com.norvane.Vistrel.Wallpaper")),
            QStringLiteral("Vistrel Wallpaper"),
            bundle.executablePath().isEmpty() ? QCoreApplication::applicationFilePath()
                                              : bundle.executablePath());
        StatusItem::createShared({
            PlayerManager::shared(),
            *loginItem,
            Clock::system(),
            PerformanceMonitor::systemSource(),
            [](const QUrl& url) { return QDesktopServices::openUrl(url); },
            [](const QString& title, const QString& text) { QMessageBox::warning(nullptr, title, text); },
            [] { QCoreApplication::quit(); },
        });
    };
    launch.listenForTermination = [](AppDelegate& delegate) {
        QPointer<AppDelegate> target(&delegate);
        return std::make_unique<TerminateClientListener>(QDBusConnection::sessionBus(),
                                                         [target](const QVariant& object) {
                                                             if (target) {
                                                                 target->handleTerminationRequest(object);
                                                             }
                                                         });
    };
    launch.terminate = [] { QCoreApplication::quit(); };
    launch.stopPlayers = [] {
        if (PlayerCoordinator* coordinator = PlayerCoordinator::shared()) {
            for (WallpaperPlaying* player : coordinator->players()) {
                player->destroy();
            }
        }
    };
    return launch;
}

void AppDelegate::trimHeapAfterPlayerChanges(PlayerCoordinator& coordinator, IdleHeapTrimmer& trimmer)
{
    QObject::connect(&coordinator, &PlayerCoordinator::playersChanged, &trimmer, &IdleHeapTrimmer::activity);
}

void AppDelegate::applicationDidFinishLaunching()
{
    launch_.startCrashReporting();
    launch_.configureAnalytics();
    AppLogger::info(QStringLiteral("Vistrel Wallpaper ") + bundle_->info().versionDescription() +
                    QStringLiteral(" launched."));
    // The main application reads these; a suite that cannot be written (a full disk) must not keep the
    // wallpapers from playing.
    try {
        suite_.set(SharedSettings::clientInfo(), std::optional<BundleInfo>(bundle_->info()));
        suite_.set(SharedSettings::error(), std::nullopt);
    } catch (const PreferencesError& error) {
        AppLogger::error(QStringLiteral("Could not store the client's information: ") +
                         error.localizedDescription());
    }
    launch_.trackLaunch();
    launch_.startDaemonCoordinator();
    launch_.createSnapshotManager();
    launch_.createPlayerManager();
    launch_.createPlayerCoordinator();
    launch_.createStatusItem();
    cancellables_ = launch_.listenForTermination(*this);
}

void AppDelegate::applicationWillTerminate()
{
    AppLogger::info(QStringLiteral("Vistrel Wallpaper ") + bundle_->info().versionDescription() +
                    QStringLiteral(" quitting."));
    launch_.stopPlayers();
}

QList<qint32> AppDelegate::processIdentifiers(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("\\A[+-]?[0-9]+\\z"));
    QList<qint32> identifiers;
    for (const QString& part : text.split(QLatin1Char(','))) {
        if (!number.match(part).hasMatch()) {
            continue;
        }
        bool ok = false;
        const qint32 value = part.toInt(&ok, 10);
        if (ok) {
            identifiers.append(value);
        }
    }
    return identifiers;
}

void AppDelegate::handleTerminationRequest(const QVariant& object)
{
    handleTerminationRequest(object, ::getpid());
}

void AppDelegate::handleTerminationRequest(const QVariant& object, qint64 processIdentifier)
{
    if (object.typeId() != QMetaType::QString) {
        const QString description =
            object.isValid()
                ? QStringLiteral("%1(%2)").arg(QString::fromLatin1(object.typeName()), object.toString())
                : QStringLiteral("nil");
        AppLogger::warning(QStringLiteral("Client invalid notification message: ") + description);
        return;
    }
    const QList<qint32> identifiers = processIdentifiers(object.toString());
    AppLogger::info(QStringLiteral("Received termination request in %1").arg(processIdentifier));
    if (!identifiers.contains(qint32(processIdentifier))) {
        return;
    }
    AppLogger::info(QStringLiteral("Terminating client on request by main app"));
    QTimer::singleShot(0, this, [this] { launch_.terminate(); });
}
