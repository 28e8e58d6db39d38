#include "CoordinatorDoubles.h"

#include <QCoroSignal>

namespace CoordinatorDoubles {

QCoro::Task<QUrl> FakeCache::playableURL(PlaylistItem item)
{
    requests << item.vistrelId;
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
                                     bool, bool lockScreenEnabled)
{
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
    receiver(status_);
    return connect(this, &FakeDaemonManager::statusAssigned, context, std::move(receiver));
}

QCoro::Task<> FakeDaemonManager::updateStatus()
{
    ++updates;
    if (holdUpdates) {
        co_await qCoro(this, &FakeDaemonManager::updateReleased);
    }
    setStatus(nextStatus);
}

void FakeDaemonManager::setStatus(DaemonStatus status)
{
    status_ = status;
    emit statusAssigned(status);
}

} // namespace CoordinatorDoubles
