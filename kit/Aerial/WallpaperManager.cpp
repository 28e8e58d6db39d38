#include "WallpaperManager.h"

#include "AerialFileSystem.h"
#include "AppLogger.h"
#include "PropertyList.h"

#include <QFileInfo>
#include <QSet>
#include <csignal>

namespace {

const QString aerialProvider = QStringLiteral("com.apple.wallpaper.choice.aerials");
const QString nullMarker = QStringLiteral("$null");

QString thisFile()
{
    return QString::fromUtf8(std::source_location::current().file_name());
}

QString timestampDescription(const QDateTime& timestamp)
{
    return timestamp.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" +0000");
}

qsizetype dictionaryCount(const QVariantMap& root, const QString& key)
{
    const QVariant value = root.value(key);
    return value.typeId() == QMetaType::QVariantMap ? value.toMap().size() : 0;
}

// The user's own desktop choice: a desktop entry whose choices name providers other than the aerials.
bool isUsersDesktopEntry(const QVariantMap& entry)
{
    if (entry.value(QStringLiteral("Type")).toString() != QLatin1String("desktop") ||
        entry.value(QStringLiteral("Type")).typeId() != QMetaType::QString) {
        return false;
    }
    const QVariant desktop = entry.value(QStringLiteral("Desktop"));
    if (desktop.typeId() != QMetaType::QVariantMap) {
        return false;
    }
    const QVariant content = desktop.toMap().value(QStringLiteral("Content"));
    if (content.typeId() != QMetaType::QVariantMap || content.toMap().isEmpty()) {
        return false;
    }
    const QVariant choices = content.toMap().value(QStringLiteral("Choices"));
    if (choices.typeId() != QMetaType::QVariantList) {
        return false;
    }
    int providers = 0;
    for (const QVariant& choice : choices.toList()) {
        if (choice.typeId() != QMetaType::QVariantMap) {
            return false;
        }
        const QVariant provider = choice.toMap().value(QStringLiteral("Provider"));
        if (provider.typeId() != QMetaType::QString) {
            continue;
        }
        if (provider.toString() == aerialProvider) {
            return false;
        }
        ++providers;
    }
    return providers > 0;
}

} // namespace

WallpaperManager::WallpaperManager(AerialEnvironment environment, std::optional<QString> storePathOverride)
    : environment_(std::move(environment)), storePathOverride_(std::move(storePathOverride))
{
    AppLogger::setEmoji(QStringLiteral("🖼️"), thisFile());
}

QString WallpaperManager::storePath() const
{
    return storePathOverride_ ? *storePathOverride_
                              : AerialStorePaths(environment_.systemRoot).wallpaperStorePath;
}

QUrl WallpaperManager::storeURL() const
{
    return QUrl::fromLocalFile(storePath());
}

QUrl WallpaperManager::storeDirectoryURL() const
{
    return QUrl::fromLocalFile(QFileInfo(storePath()).absolutePath());
}

QString WallpaperManager::userChoicePath() const
{
    const QFileInfo store(storePath());
    return store.absolutePath() + QStringLiteral("/.") + store.fileName() +
           QStringLiteral(".vistrel-user-choice");
}

QVariant WallpaperManager::aerialChoice(const QString& aerialID)
{
    const QByteArray configuration = PropertyList::toData(QVariantMap{{QStringLiteral("assetID"), aerialID}},
                                                          PropertyList::Format::binary);
    return QVariantMap{{QStringLiteral("Provider"), aerialProvider},
                       {QStringLiteral("Files"), QVariantList()},
                       {QStringLiteral("Configuration"), configuration}};
}

QVariantMap WallpaperManager::aerialEntry(const QString& aerialID, const QDateTime& timestamp) const
{
    const QVariantList choices{aerialChoice(aerialID)};
    if (environment_.isAtLeast27()) {
        const QVariantMap record{
            {QStringLiteral("Content"), QVariantMap{{QStringLiteral("Choices"), choices},
                                                    {QStringLiteral("EncodedOptionValues"), nullMarker},
                                                    {QStringLiteral("Shuffle"), nullMarker}}},
            {QStringLiteral("LastSet"), timestamp},
            {QStringLiteral("LastUse"), timestamp}};
        return {{QStringLiteral("Desktop"), record},
                {QStringLiteral("Idle"), record},
                {QStringLiteral("Type"), QStringLiteral("individual")}};
    }
    return {{QStringLiteral("Linked"),
             QVariantMap{{QStringLiteral("Content"), QVariantMap{{QStringLiteral("Choices"), choices},
                                                                 {QStringLiteral("Shuffle"), nullMarker}}},
                         {QStringLiteral("LastSet"), timestamp},
                         {QStringLiteral("LastUse"), timestamp}}},
            {QStringLiteral("Type"), QStringLiteral("linked")}};
}

QVariantMap WallpaperManager::defaultDesktopEntry(const QDateTime& timestamp) const
{
    const QVariantMap choice{{QStringLiteral("Provider"), QStringLiteral("default")},
                             {QStringLiteral("Files"), QVariantList()},
                             {QStringLiteral("Configuration"), QByteArray("")}};
    const QByteArray options = PropertyList::toData(QVariantMap{{QStringLiteral("values"), QVariantMap()}},
                                                    PropertyList::Format::binary);
    return {{QStringLiteral("Desktop"),
             QVariantMap{
                 {QStringLiteral("Content"), QVariantMap{{QStringLiteral("Choices"), QVariantList{choice}},
                                                         {QStringLiteral("EncodedOptionValues"), options},
                                                         {QStringLiteral("Shuffle"), nullMarker}}},
                 {QStringLiteral("LastSet"), timestamp},
                 {QStringLiteral("LastUse"), timestamp}}},
            {QStringLiteral("Type"), QStringLiteral("desktop")}};
}

QVariantMap WallpaperManager::emptyDefaultRoot()
{
    return {{QStringLiteral("AllSpacesAndDisplays"), nullMarker},
            {QStringLiteral("SystemDefault"), QVariantMap()},
            {QStringLiteral("Spaces"), QVariantMap()},
            {QStringLiteral("Displays"), QVariantMap()}};
}

QVariant WallpaperManager::keptOrDefault(const QVariant& current, const QDateTime& timestamp) const
{
    if (current.typeId() != QMetaType::QVariantMap || current.toMap().isEmpty()) {
        return nullMarker;
    }
    if (isUsersDesktopEntry(current.toMap())) {
        return current;
    }
    return defaultDesktopEntry(timestamp);
}

void WallpaperManager::keepUserChoice()
{
    // The first takeover keeps what the user had, so that a reset can give it back.
    if (AerialFileSystem::exists(userChoicePath()) || !AerialFileSystem::exists(storePath())) {
        return;
    }
    const QByteArray data = AerialFileSystem::read(storePath());
    if (PropertyList::fromData(data).typeId() != QMetaType::QVariantMap) {
        return;
    }
    AerialFileSystem::writeReplacing(userChoicePath(), data);
    AppLogger::info(QStringLiteral("Kept the user's wallpaper choice before the first Vistrel write: ") +
                    userChoicePath());
}

void WallpaperManager::writeTail(const QVariantMap& root, bool isReset)
{
    const QByteArray data = PropertyList::toData(root, PropertyList::Format::binary);
    const QString temporary = AerialFileSystem::temporaryPathBeside(storePath());
    AppLogger::info(isReset ? QStringLiteral("Writing default plist to temp file")
                            : QStringLiteral("Writing plist to temp file: ") + temporary);
    AppLogger::info(QStringLiteral("Replacing plist file"));
    AerialFileSystem::writeReplacing(storePath(), data, temporary);
    const QByteArray written = AerialFileSystem::read(storePath());
    AppLogger::info(QStringLiteral("Verified plist file size: %1 bytes").arg(written.size()));
}

void WallpaperManager::setWallpaperForAllSpacesAndDisplays(const QString& aerialID)
{
    try {
        AppLogger::info(QStringLiteral("Setting aerial wallpaper: ") + aerialID);
        const QDateTime timestamp = environment_.clock->now();
        AppLogger::info(QStringLiteral("Creating fresh plist with timestamp: ") +
                        timestampDescription(timestamp));
        const QVariantMap entry = aerialEntry(aerialID, timestamp);
        const QVariantMap root{{QStringLiteral("AllSpacesAndDisplays"), entry},
                               {QStringLiteral("SystemDefault"), entry},
                               {QStringLiteral("Spaces"), QVariantMap()},
                               {QStringLiteral("Displays"), QVariantMap()}};
        AppLogger::info(QStringLiteral("Created fresh plist with AllSpacesAndDisplays and SystemDefault"));
        keepUserChoice();
        writeTail(root, false);
        AppLogger::info(QStringLiteral("Successfully set wallpaper with aerial ID: ") + aerialID);
    } catch (const Error& error) {
        AppLogger::error(QStringLiteral("Failed to set wallpaper: ") + error.localizedDescription());
        throw;
    }
}

void WallpaperManager::setWallpapersForDisplays(const QMap<QString, QString>& aerialIDsByDisplay)
{
    const qsizetype count = aerialIDsByDisplay.size();
    try {
        AppLogger::info(QStringLiteral("Setting aerial wallpapers for %1 displays").arg(count));
        QVariantMap root;
        if (AerialFileSystem::exists(storePath())) {
            const QByteArray data = AerialFileSystem::read(storePath());
            const QVariant parsed = PropertyList::fromData(data);
            root = parsed.typeId() == QMetaType::QVariantMap ? parsed.toMap() : QVariantMap();
            AppLogger::info(QStringLiteral("Loaded existing wallpaper plist before display update: bytes=%1, "
                                           "displayCount=%2, spaceCount=%3")
                                .arg(data.size())
                                .arg(dictionaryCount(root, QStringLiteral("Displays")))
                                .arg(dictionaryCount(root, QStringLiteral("Spaces"))));
        } else {
            root = emptyDefaultRoot();
            AppLogger::info(
                QStringLiteral("Wallpaper plist did not exist before display update; creating new plist"));
        }
        const QDateTime timestamp = environment_.clock->now();
        if (environment_.isAtLeast27()) {
            const QList<QString> values = aerialIDsByDisplay.values();
            const QSet<QString> distinct(values.cbegin(), values.cend());
            if (distinct.size() == 1) {
                const QString aerialID = *distinct.cbegin();
                root.insert(QStringLiteral("AllSpacesAndDisplays"), aerialEntry(aerialID, timestamp));
                root.insert(QStringLiteral("SystemDefault"), aerialEntry(aerialID, timestamp));
            } else {
                root.insert(QStringLiteral("AllSpacesAndDisplays"),
                            keptOrDefault(root.value(QStringLiteral("AllSpacesAndDisplays")), timestamp));
            }
        } else {
            root.insert(QStringLiteral("AllSpacesAndDisplays"), nullMarker);
        }
        const QVariant displaysValue = root.value(QStringLiteral("Displays"));
        QVariantMap displays =
            displaysValue.typeId() == QMetaType::QVariantMap ? displaysValue.toMap() : QVariantMap();
        const QVariant spacesValue = root.value(QStringLiteral("Spaces"));
        QVariantMap spaces =
            spacesValue.typeId() == QMetaType::QVariantMap ? spacesValue.toMap() : QVariantMap();

        for (auto it = aerialIDsByDisplay.cbegin(); it != aerialIDsByDisplay.cend(); ++it) {
            const QString& display = it.key();
            const QString& aerialID = it.value();
            AppLogger::info(QStringLiteral("Setting aerial %1 for display %2").arg(aerialID, display));
            displays.insert(display, aerialEntry(aerialID, timestamp));
            for (auto space = spaces.begin(); space != spaces.end(); ++space) {
                if (space.value().typeId() != QMetaType::QVariantMap) {
                    continue;
                }
                QVariantMap record = space.value().toMap();
                const QVariant spaceDisplays = record.value(QStringLiteral("Displays"));
                if (spaceDisplays.typeId() != QMetaType::QVariantMap ||
                    !spaceDisplays.toMap().contains(display)) {
                    continue;
                }
                QVariantMap updated = spaceDisplays.toMap();
                updated.insert(display, aerialEntry(aerialID, timestamp));
                record.insert(QStringLiteral("Displays"), updated);
                record.insert(QStringLiteral("Default"), aerialEntry(aerialID, timestamp));
                space.value() = record;
                AppLogger::info(QStringLiteral("Updated space %1 Default and Displays[%2] for aerial %3")
                                    .arg(space.key(), display, aerialID));
            }
        }

        QVariantMap keptSpaces;
        for (auto space = spaces.cbegin(); space != spaces.cend(); ++space) {
            const QVariantMap record =
                space.value().typeId() == QMetaType::QVariantMap ? space.value().toMap() : QVariantMap();
            const QVariant spaceDisplays = record.value(QStringLiteral("Displays"));
            if (record.isEmpty() || spaceDisplays.typeId() != QMetaType::QVariantMap) {
                AppLogger::info(QStringLiteral("Removing space %1 - no displays section").arg(space.key()));
                continue;
            }
            bool managed = false;
            for (const QString& display : spaceDisplays.toMap().keys()) {
                managed = managed || aerialIDsByDisplay.contains(display);
            }
            if (managed) {
                AppLogger::info(
                    QStringLiteral("Keeping space %1 - belongs to managed displays").arg(space.key()));
                keptSpaces.insert(space.key(), space.value());
            } else {
                AppLogger::info(QStringLiteral("Removing space %1 - doesn't belong to any managed display")
                                    .arg(space.key()));
            }
        }
        root.insert(QStringLiteral("Displays"), displays);
        root.insert(QStringLiteral("Spaces"), keptSpaces);
        AppLogger::info(
            QStringLiteral("Updated plist with display-specific wallpapers for %1 displays").arg(count));
        keepUserChoice();
        writeTail(root, false);
        AppLogger::info(QStringLiteral("Successfully set wallpapers for %1 displays").arg(count));
    } catch (const Error& error) {
        AppLogger::error(QStringLiteral("Failed to set wallpapers for displays: ") +
                         error.localizedDescription());
        throw;
    }
}

void WallpaperManager::resetToDefaults()
{
    try {
        AppLogger::info(QStringLiteral("Resetting wallpaper settings to defaults"));
        const std::optional<QByteArray> kept = AerialFileSystem::readIfPresent(userChoicePath());
        bool restored = false;
        if (kept) {
            try {
                if (PropertyList::fromData(*kept).typeId() == QMetaType::QVariantMap) {
                    AppLogger::info(
                        QStringLiteral("Restoring the user's wallpaper choice kept before Vistrel's "
                                       "first write"));
                    AerialFileSystem::writeReplacing(storePath(), *kept);
                    restored = true;
                }
            } catch (const Error& error) {
                AppLogger::warning(QStringLiteral("Kept wallpaper choice is unreadable; using defaults: ") +
                                   error.localizedDescription());
            }
        }
        if (!restored) {
            writeTail(emptyDefaultRoot(), true);
        }
        if (kept) {
            AerialFileSystem::remove(userChoicePath());
        }
        AppLogger::info(QStringLiteral("Successfully reset wallpaper settings to defaults"));
    } catch (const Error& error) {
        AppLogger::error(QStringLiteral("Failed to reset wallpaper settings: ") +
                         error.localizedDescription());
        throw;
    }
}

void WallpaperManager::restartWallpaperAgent()
{
    try {
        const SystemProcesses::SignalOutcome outcome =
            environment_.processes->signalProcesses(QStringLiteral("WallpaperAgent"), SIGTERM);
        if (!outcome.failures.isEmpty()) {
            AppLogger::warning(QStringLiteral("Failed to kill WallpaperAgent: ") +
                               outcome.failures.join(QStringLiteral("; ")));
        } else if (outcome.signalled == 0) {
            AppLogger::info(QStringLiteral("WallpaperAgent was not running (status: 1)"));
        } else {
            AppLogger::info(QStringLiteral("Successfully killed WallpaperAgent (status: 0)"));
        }
    } catch (const Error& error) {
        AppLogger::warning(QStringLiteral("Failed to kill WallpaperAgent: ") + error.localizedDescription());
    }
}
