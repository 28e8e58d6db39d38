/*
 * Registers the daemon carried by an application bundle as a systemd unit and reports its state.
 * Everything derives from the property list's path: the unit file lies beside it under the same
 * base name, and its file name is the unit name. Registering requires both files and checks
 * ownership up to the root folder before it hands the unit file to the Systemd object. Status
 * queries turn every ServiceError into notFound, while registering and unregistering let it
 * through.
 */
#include "SystemdDaemonService.h"

#include "LaunchDaemonDescription.h"
#include "ServiceError.h"

#include <QDir>
#include <QFileInfo>
#include <sys/stat.h>

namespace {

// systemd runs the unit as root: a unit file or folder that anyone but root may change would hand
// root to that account. A sticky folder (such as /tmp) lets others add entries but never replace ours.
void requireRootOwned(const QString& unitFilePath)
{
    // Resolves symbolic links first, so the walk below checks the real file and the folders that
    // really hold it.
    QString path = QFileInfo(unitFilePath).canonicalFilePath();
    if (path.isEmpty()) {
        throw ServiceError(ServiceError::Code::launchDaemonMissing,
                           QStringLiteral("%1 does not exist").arg(unitFilePath));
    }
    // Checks the file and then each parent: for /opt/a/d.service that is the file, /opt/a, /opt
    // and finally / itself, which is tested before the loop ends.
    while (true) {
        struct stat info {};
        const bool found = ::lstat(QFile::encodeName(path).constData(), &info) == 0;
        const bool sticky = S_ISDIR(info.st_mode) && (info.st_mode & S_ISVTX) != 0;
        // Root must own every step, sticky or not. A root-owned folder with mode 0775 is refused
        // and one with 1777 passes; the sticky bit does not excuse a writable regular file.
        if (!found || info.st_uid != 0 || ((info.st_mode & (S_IWGRP | S_IWOTH)) != 0 && !sticky)) {
            throw ServiceError(
                ServiceError::Code::unsafeUnitFile,
                QStringLiteral("%1 cannot be registered: %2 may be changed by others than root")
                    .arg(unitFilePath, path));
        }
        if (path == QStringLiteral("/")) {
            return;
        }
        path = QFileInfo(path).absolutePath();
    }
}

} // namespace

// Keeps a reference to the Systemd object, which therefore has to outlive the service.
SystemdDaemonService::SystemdDaemonService(QString propertyListPath, Systemd& systemd)
    : propertyListPath_(std::move(propertyListPath)), systemd_(systemd)
{
}

std::unique_ptr<SystemdDaemonService> SystemdDaemonService::daemon(const QString& propertyListName,
                                                                   Systemd& systemd)
{
    // The link /proc/self/exe leads to the running executable. Outside a bundle the path stays
    // empty, which is no error yet: status reports notFound, and registering or unregistering
    // throws.
    const QString bundle = LaunchDaemonDescription::outermostBundle(
        QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath());
    const QString path = bundle.isEmpty() ? QString()
                                          : LaunchDaemonDescription::launchDaemonsFolder(bundle) +
                                                QLatin1Char('/') + propertyListName;
    return std::make_unique<SystemdDaemonService>(path, systemd);
}

QString SystemdDaemonService::unitFilePath() const
{
    if (propertyListPath_.isEmpty()) {
        return {};
    }
    QString path = propertyListPath_;
    if (path.endsWith(QStringLiteral(".plist"))) {
        // Removes the six characters of ".plist", so "com.example.d.plist" leads to
        // "com.example.d.service".
        path.chop(6);
    }
    return path + QStringLiteral(".service");
}

QString SystemdDaemonService::unitName() const
{
    return QFileInfo(unitFilePath()).fileName();
}

bool SystemdDaemonService::bundleCarriesService() const
{
    return !propertyListPath_.isEmpty() && QFileInfo(propertyListPath_).isFile() &&
           QFileInfo(unitFilePath()).isFile();
}

ServiceStatus SystemdDaemonService::statusForUnitFileState(const std::optional<QString>& state)
{
    if (!state) {
        return ServiceStatus::notRegistered;
    }
    if (*state == QStringLiteral("enabled") || *state == QStringLiteral("enabled-runtime")) {
        return ServiceStatus::enabled;
    }
    // In these states systemd knows the unit but it is not enabled, so an administrator still has
    // to act. States not listed, such as "static", count as not registered.
    static const QStringList awaitingAdministrator{QStringLiteral("linked"), QStringLiteral("linked-runtime"),
                                                   QStringLiteral("disabled"), QStringLiteral("masked"),
                                                   QStringLiteral("masked-runtime")};
    if (awaitingAdministrator.contains(*state)) {
        return ServiceStatus::requiresApproval;
    }
    return ServiceStatus::notRegistered;
}

ServiceStatus SystemdDaemonService::status()
{
    if (!bundleCarriesService()) {
        return ServiceStatus::notFound;
    }
    try {
        // A unit unknown to systemd comes back as an empty optional and reads as notRegistered,
        // whereas a manager that cannot be asked throws and reads as notFound.
        return statusForUnitFileState(systemd_.unitFileState(unitName()));
    } catch (const ServiceError&) {
        return ServiceStatus::notFound;
    }
}

QCoro::Task<> SystemdDaemonService::registerService()
{
    if (!bundleCarriesService()) {
        throw ServiceError(
            ServiceError::Code::launchDaemonMissing,
            QStringLiteral("The bundle carries no launch daemon %1 with its unit")
                .arg(propertyListPath_.isEmpty() ? QStringLiteral("(no bundle)") : propertyListPath_));
    }
    // Comes before the systemctl call, so a refused unit file does not lead to an authorisation
    // prompt.
    requireRootOwned(unitFilePath());
    co_await systemd_.enableUnitFile(unitFilePath());
}

QCoro::Task<> SystemdDaemonService::unregister()
{
    // Only the unit's name is needed here, so the daemon can be unregistered even after its files
    // have left the bundle.
    if (propertyListPath_.isEmpty()) {
        throw ServiceError(ServiceError::Code::launchDaemonMissing,
                           QStringLiteral("The running program is not inside an application bundle"));
    }
    co_await systemd_.disableUnit(unitName());
}
