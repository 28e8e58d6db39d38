#include "UpdaterDelegateImpl.h"

#include "AppLogger.h"
#include "Error.h"
#include "Updater.h"

UpdaterDelegateImpl::UpdaterDelegateImpl(Updater& updater) : updater_(updater) {}

void UpdaterDelegateImpl::didFindValidUpdate(const UpdateItem& item)
{
    QMetaObject::invokeMethod(
        &updater_,
        [updater = &updater_, item] {
            AppLogger::info(QStringLiteral("Found update: ") + item.version);
            updater->advertise(item.version, item.build);
        },
        Qt::QueuedConnection);
}

void UpdaterDelegateImpl::didNotFindUpdate()
{
    QMetaObject::invokeMethod(
        &updater_,
        [updater = &updater_] {
            AppLogger::debug(QStringLiteral("No update found"));
            updater->clearAvailableUpdate();
        },
        Qt::QueuedConnection);
}

void UpdaterDelegateImpl::willInstallUpdate(const UpdateItem& item)
{
    QMetaObject::invokeMethod(
        &updater_,
        [updater = &updater_, item] {
            AppLogger::info(QStringLiteral("Installing update: ") + item.version);
            updater->clearAvailableUpdate();
        },
        Qt::QueuedConnection);
}

void UpdaterDelegateImpl::didAbortWithError(const Error& error)
{
    AppLogger::warning(QStringLiteral("Update check failed: ") + error.localizedDescription());
}
