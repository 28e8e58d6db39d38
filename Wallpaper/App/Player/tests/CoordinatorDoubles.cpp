/*
 * Implements the fakes and the harness with which tests drive the player coordinator step by step.
 * Each fake records its requests and can be held at a co_await until the test emits the matching
 * signal, which lets a test act while a call is still pending. The harness wires the fakes, two
 * screens and a manual clock into one set of services.
 */
#include "CoordinatorDoubles.h"

#include "PlayerTestSupport.h"
#include "SharedSettings.h"

#include <QCoroSignal>

namespace CoordinatorDoubles {

QCoro::Task<QUrl> FakeCache::playableURL(PlaylistItem item)
{
    requests << item.vistrelId;
    // The flag is cleared as it is read, so only one request waits and later ones pass.
    if (std::exchange(holdNext, false)) {
        co_await qCoro(this, &FakeCache::released);
    }
    if (failing.contains(item.vistrelId)) {
        throw SimpleError(QStringLiteral("no file for ") + item.vistrelId);
    }
    co_return QUrl(QStringLiteral("file:///cache/%1.mov").arg(item.vistrelId));
}

QCoro::Task<AerialReconciliationResult>
FakeAerialManager::validateAndRepair(QList<CustomAerialDefinition> stagedAerials,
                                     QMap<QString, QString> screenWallpapers, AerialReconcileReason reason,
                                     bool, bool lockScreenEnabled, const CancellationToken& cancellation)
{
    // Thrown before the call is recorded; a cancellation during the hold below is not noticed.
    cancellation.throwIfCancelled();
    calls.append({stagedAerials, screenWallpapers, reason, lockScreenEnabled});
    if (hold) {
        co_await qCoro(this, &FakeAerialManager::finished);
    }
    if (fail) {
        throw SimpleError(QStringLiteral("staging refused"));
    }
    co_return AerialReconciliationResult{true, true, false, false, false, QStringLiteral("ok")};
}

QMetaObject::Connection FakeDaemonManager::subscribeStatus(QObject* context,
                                                           std::function<void(DaemonStatus)> receiver)
{
    // The subscriber gets the current status at once, before the receiver is moved into the
    // connection.
    receiver(status_);
    return connect(this, &FakeDaemonManager::statusAssigned, context, std::move(receiver));
}

QCoro::Task<> FakeDaemonManager::updateStatus()
{
    ++updates;
    if (holdUpdates) {
        co_await qCoro(this, &FakeDaemonManager::updateReleased);
    }
    // Read after the wait, so a test can still change the result during a hold.
    setStatus(nextStatus);
}

void FakeDaemonManager::setStatus(DaemonStatus status)
{
    status_ = status;
    emit statusAssigned(status);
}

CoordinatorHarness::CoordinatorHarness()
{
    // Defaults and screens are set before the manager is built on them.
    suite_ = std::make_unique<Preferences>(SharedSettings::suiteName());
    SharedSettings::registerDefaults(*suite_);
    screens_.setScreens({PlayerTestSupport::screenA, PlayerTestSupport::screenB});
    screens_.setMainScreen(PlayerTestSupport::screenA.name);
    manager_ = std::make_unique<PlayerManager>(*suite_, screens_, clock_);
}

PlayerCoordinator::Services
CoordinatorHarness::services(int systemMajorVersion, PlayerCoordinator::PlayerFactory createPlayer,
                             PlayerCoordinator::WallpaperMonitorFactory createMonitor, VideoCaching* cache)
{
    return PlayerCoordinator::Services{
        *manager_,
        screens_,
        *suite_,
        cache ? *cache : cache_,
        daemons_,
        [this](AerialSystemMode mode) -> AerialManaging& {
            // Each call replaces the previous fake, which ends references to it.
            aerial_ = std::make_unique<FakeAerialManager>(mode);
            return *aerial_;
        },
        systemMajorVersion,
        std::move(createPlayer),
        std::move(createMonitor),
        clock_,
    };
}

} // namespace CoordinatorDoubles
