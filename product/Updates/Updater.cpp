#include "Updater.h"

#include "AppLogger.h"
#include "Bundle.h"
#include "ClockUpdateScheduler.h"
#include "Preferences.h"
#include "StandardPreferences.h"
#include "UpdateController.h"
#include "UpdateEngine.h"
#include "UpdateFeed.h"
#include "UpdaterDelegateImpl.h"
#include "VersionComparator.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QTimer>

namespace {

std::optional<QString> storedText(const Preferences& preferences, const QString& key)
{
    const QVariant value = preferences.value(key);
    return value.typeId() == QMetaType::QString ? std::optional<QString>(value.toString()) : std::nullopt;
}

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

Updater& Updater::shared()
{
    static Updater* const instance = [] {
        const Bundle bundle = Bundle::main();
        Preferences& preferences = standardPreferences();
        const QString downloads = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                                  QLatin1Char('/') + bundle.bundleName().value_or(QStringLiteral("Vistrel")) +
                                  QStringLiteral("/Updates");
        auto* updater = new Updater(preferences,
                                    UpdateConfiguration::fromBundle(bundle.bundlePath(), feedUrlInfoKey,
                                                                    publicKeyInfoKey, preferences, downloads),
                                    Clock::system(), nullptr);
        QObject::connect(updater, &Updater::relaunched, QCoreApplication::instance(),
                         &QCoreApplication::quit);
        return updater;
    }();
    return *instance;
}

Updater::Updater(Preferences& preferences, UpdateConfiguration configuration, Clock& clock,
                 UpdateUserDriver* userDriver, QObject* parent)
    : QObject(parent), preferences_(preferences), runningVersion_(configuration.version),
      runningBuild_(configuration.build),
      canCheckForUpdates_(configuration.publicKey.has_value() &&
                          UpdateFeed::isAllowedAddress(configuration.feedUrl))
{
    AppLogger::debug(QStringLiteral("Initializing update controller"));
    delegate_ = std::make_unique<UpdaterDelegateImpl>(*this);
    scheduler_ = std::make_unique<ClockUpdateScheduler>(clock);
    controller_ = std::make_unique<UpdateController>(std::move(configuration), preferences, *scheduler_,
                                                     *delegate_, userDriver);
    connect(&controller_->updater(), &UpdateEngine::relaunched, this, &Updater::relaunched);
    AppLogger::debug(QStringLiteral("Update controller initialized"));
    restorePendingUpdate();
}

Updater::~Updater() = default;

void Updater::restorePendingUpdate()
{
    const std::optional<QString> version = storedText(preferences_, availableVersionKey);
    if (!version) {
        return;
    }
    const std::optional<QString> build = storedText(preferences_, availableBuildKey);
    if (!build) {
        return;
    }
    if (VersionComparator::isNewer(*version, *build, runningVersion_, runningBuild_)) {
        setAvailable(true, *version);
        AppLogger::info(QStringLiteral("Restored available update: %1 (%2) (current: %3 (%4))")
                            .arg(*version, *build, runningVersion_, runningBuild_));
        return;
    }
    preferences_.removeValue(availableVersionKey);
    preferences_.removeValue(availableBuildKey);
    AppLogger::debug(
        QStringLiteral("Cleared update notification - already on version %1 (%2) (stored: %3 (%4))")
            .arg(runningVersion_, runningBuild_, *version, *build));
}

void Updater::start()
{
    AppLogger::info(QStringLiteral("Starting updater"));
    shared().startUpdater();
}

void Updater::startUpdater()
{
    UpdateEngine& engine = controller_->updater();
    controller_->startUpdater();
    AppLogger::info(QStringLiteral("Updater started"));
    engine.setAutomaticallyChecksForUpdates(true);
    engine.setAutomaticallyDownloadsUpdates(false);
    engine.setUpdateCheckInterval(updateCheckInterval);
    AppLogger::debug(QStringLiteral("Automatic checks enabled: ") +
                     boolText(engine.automaticallyChecksForUpdates()));
    AppLogger::debug(QStringLiteral("Automatic downloads enabled: ") +
                     boolText(engine.automaticallyDownloadsUpdates()));
    AppLogger::debug(QStringLiteral("Update check interval: %1 seconds")
                         .arg(QString::asprintf("%.1f", engine.updateCheckInterval())));
    QTimer::singleShot(0, this, [this] {
        const std::optional<QDateTime> last = controller_->updater().lastUpdateCheckDate();
        AppLogger::debug(QStringLiteral("Last update check date: ") +
                         (last ? last->toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss +0000"))
                               : QStringLiteral("never")));
        const QVariant stored = preferences_.value(UpdateEngine::lastCheckTimeKey);
        if (stored.isValid()) {
            AppLogger::debug(QStringLiteral("Stored last check time: ") + stored.toString());
        }
    });
}

bool Updater::automaticChecksEnabled()
{
    return shared().controller().updater().automaticallyChecksForUpdates();
}

void Updater::setAutomaticChecksEnabled(bool enabled)
{
    shared().controller().updater().setAutomaticallyChecksForUpdates(enabled);
}

void Updater::setUserDriver(UpdateUserDriver* driver)
{
    controller_->updater().setUserDriver(driver);
}

void Updater::checkForUpdates()
{
    AppLogger::info(QStringLiteral("Manual update check requested"));
    controller_->checkForUpdates();
}

void Updater::advertise(const QString& version, const QString& build)
{
    setAvailable(true, version);
    preferences_.setValue(availableVersionKey, version);
    preferences_.setValue(availableBuildKey, build);
}

void Updater::clearAvailableUpdate()
{
    setAvailable(false, std::nullopt);
    preferences_.removeValue(availableVersionKey);
    preferences_.removeValue(availableBuildKey);
}

void Updater::setAvailable(bool available, const std::optional<QString>& version)
{
    if (isUpdateAvailable_ != available) {
        isUpdateAvailable_ = available;
        emit isUpdateAvailableChanged();
    }
    if (availableVersion_ != version) {
        availableVersion_ = version;
        emit availableVersionChanged();
    }
}
