/*
 * Enabling and disabling log the attempt first, then throw if unreachability or their own failure
 * switch is set, and change the state hash only after both checks pass. States are keyed by unit
 * name, so what one call stores the next query finds.
 */
#include "SystemdDouble.h"

#include "ServiceError.h"

#include <QFileInfo>

void SystemdDouble::failIfUnreachable() const
{
    if (unreachable_) {
        throw ServiceError(ServiceError::Code::commandFailed,
                           QStringLiteral("The system bus is not reachable"));
    }
}

std::optional<QString> SystemdDouble::unitFileState(const QString& unitName)
{
    failIfUnreachable();
    const auto it = states_.constFind(unitName);
    if (it == states_.constEnd()) {
        return std::nullopt;
    }
    return *it;
}

QCoro::Task<> SystemdDouble::enableUnitFile(const QString& unitFilePath)
{
    // Logged before the checks, so an attempt that throws still shows in calls().
    calls_ << QStringLiteral("enable ") + unitFilePath;
    failIfUnreachable();
    if (enableFails_) {
        throw ServiceError(ServiceError::Code::commandFailed, QStringLiteral("systemctl enable failed"));
    }
    // The key drops the folder: after enabling "/a/x.service", the state is found under
    // "x.service", the form disableUnit takes.
    states_.insert(QFileInfo(unitFilePath).fileName(), stateAfterEnable_);
    co_return;
}

QCoro::Task<> SystemdDouble::disableUnit(const QString& unitName)
{
    calls_ << QStringLiteral("disable ") + unitName;
    failIfUnreachable();
    if (disableFails_) {
        throw ServiceError(ServiceError::Code::commandFailed, QStringLiteral("systemctl disable failed"));
    }
    states_.remove(unitName);
    co_return;
}

void SystemdDouble::setUnitFileState(const QString& unitName, const std::optional<QString>& state)
{
    if (state) {
        states_.insert(unitName, *state);
    } else {
        states_.remove(unitName);
    }
}
