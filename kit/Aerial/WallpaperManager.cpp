#include "WallpaperManager.h"

#include "AerialFileSystem.h"
#include "AerialIdentifiers.h"
#include "AppLogger.h"
#include "PropertyList.h"

#include <QFileInfo>
#include <QSet>
#include <csignal>
#include <functional>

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

QVariantMap mapOrEmpty(const QVariant& value)
{
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

// An array whose every element is a dictionary, else none.
std::optional<QList<QVariantMap>> dictionaryArray(const QVariant& value)
{
    if (value.typeId() != QMetaType::QVariantList) {
        return std::nullopt;
    }
    QList<QVariantMap> result;
    for (const QVariant& element : value.toList()) {
        if (element.typeId() != QMetaType::QVariantMap) {
            return std::nullopt;
        }
        result.append(element.toMap());
    }
    return result;
}

// Calls `visit` for every dictionary reachable from `value` through dictionaries and arrays.
void forEachDictionary(const QVariant& value, const std::function<void(const QVariantMap&)>& visit)
{
    if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        visit(map);
        for (const QVariant& child : map) {
            forEachDictionary(child, visit);
        }
    } else if (value.typeId() == QMetaType::QVariantList) {
        for (const QVariant& child : value.toList()) {
            forEachDictionary(child, visit);
        }
    }
}

QSet<QString> spaceDisplayUnion(const WallpaperConfigurationSnapshot& snapshot, const QString& display)
{
    QSet<QString> ids;
    for (const auto& displays : snapshot.spaceDisplayAerialIDs) {
        ids |= displays.value(display);
    }
    return ids;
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

QVariantMap WallpaperManager::defaultDesktopEntry(const QDateTime& timestamp)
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
        AppLogger::info(QStringLiteral("Wallpaper plist summary after display write: ") +
                        configurationSummary(aerialIDsByDisplay));
        const bool matches = isConfiguredForAerials(aerialIDsByDisplay);
        AppLogger::info(QStringLiteral("Immediate wallpaper plist match after display write: ") +
                        (matches ? QStringLiteral("true") : QStringLiteral("false")));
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

// ---- Reading side

WallpaperManager::StoreRead WallpaperManager::readStore() const
{
    StoreRead read;
    if (!AerialFileSystem::exists(storePath())) {
        read.missing = true;
        return read;
    }
    try {
        const QByteArray data = AerialFileSystem::read(storePath());
        read.dataSize = data.size();
        read.root = mapOrEmpty(PropertyList::fromData(data));
    } catch (const Error& error) {
        read.error = error.localizedDescription();
    }
    return read;
}

QSet<QString> WallpaperManager::aerialAssetIDs(const QVariant& content)
{
    QSet<QString> ids;
    for (const QVariantMap& choice : dictionaryArray(mapOrEmpty(content).value(QStringLiteral("Choices")))
                                         .value_or(QList<QVariantMap>())) {
        if (const auto assetID = aerialChoiceAssetID(choice)) {
            ids.insert(*assetID);
        }
    }
    return ids;
}

std::optional<QString> WallpaperManager::aerialChoiceAssetID(const QVariantMap& choice)
{
    const QVariant provider = choice.value(QStringLiteral("Provider"));
    const QVariant configuration = choice.value(QStringLiteral("Configuration"));
    if (provider.typeId() != QMetaType::QString || provider.toString() != aerialProvider ||
        configuration.typeId() != QMetaType::QByteArray) {
        return std::nullopt;
    }
    try {
        const QVariant assetID =
            mapOrEmpty(PropertyList::fromData(configuration.toByteArray())).value(QStringLiteral("assetID"));
        if (assetID.typeId() == QMetaType::QString) {
            return assetID.toString();
        }
    } catch (const Error&) {
    }
    return std::nullopt;
}

QSet<QString> WallpaperManager::aerialIDs(const QVariant& node)
{
    if (node.typeId() != QMetaType::QVariantMap) {
        return {};
    }
    const QVariantMap map = node.toMap();
    QSet<QString> ids = aerialAssetIDs(map.value(QStringLiteral("Content")));
    for (const char* key : {"Linked", "Desktop", "Idle"}) {
        ids |= aerialIDs(map.value(QLatin1String(key)));
    }
    return ids;
}

QSet<QString> WallpaperManager::desktopAerialIDs(const QVariant& entry)
{
    if (entry.typeId() != QMetaType::QVariantMap) {
        return {};
    }
    const QVariantMap map = entry.toMap();
    const QVariant type = map.value(QStringLiteral("Type"));
    const auto present = [&](const char* key) {
        return map.value(QLatin1String(key)).typeId() == QMetaType::QVariantMap;
    };
    if (type.typeId() == QMetaType::QString && type.toString() == QLatin1String("individual")) {
        return aerialIDs(map.value(QStringLiteral("Desktop")));
    }
    if (present("Linked")) {
        return aerialIDs(map.value(QStringLiteral("Linked")));
    }
    if (present("Desktop")) {
        return aerialIDs(map.value(QStringLiteral("Desktop")));
    }
    return aerialIDs(entry);
}

QSet<QString> WallpaperManager::deepAerialIDs(const QVariant& value)
{
    QSet<QString> ids;
    forEachDictionary(
        value, [&](const QVariantMap& map) { ids |= aerialAssetIDs(map.value(QStringLiteral("Content"))); });
    return ids;
}

QSet<QString> WallpaperManager::nonAerialProviders(const QVariant& choices)
{
    QSet<QString> providers;
    for (const QVariantMap& choice : dictionaryArray(choices).value_or(QList<QVariantMap>())) {
        const QVariant provider = choice.value(QStringLiteral("Provider"));
        if (provider.typeId() == QMetaType::QString && provider.toString() != aerialProvider &&
            provider.toString() != QLatin1String("default")) {
            providers.insert(provider.toString());
        }
    }
    return providers;
}

QSet<QString> WallpaperManager::outsideProviders(const QVariant& value)
{
    QSet<QString> providers;
    forEachDictionary(value, [&](const QVariantMap& map) {
        providers |= nonAerialProviders(
            mapOrEmpty(map.value(QStringLiteral("Content"))).value(QStringLiteral("Choices")));
    });
    return providers;
}

WallpaperConfigurationSnapshot WallpaperManager::makeConfigurationSnapshot(const QVariantMap& plist,
                                                                           qint64 dataSize, bool version27)
{
    const QVariantMap displays = mapOrEmpty(plist.value(QStringLiteral("Displays")));
    const QVariantMap spaces = mapOrEmpty(plist.value(QStringLiteral("Spaces")));
    const QVariant allSpaces = plist.value(QStringLiteral("AllSpacesAndDisplays"));
    const QVariant systemDefault = plist.value(QStringLiteral("SystemDefault"));
    WallpaperConfigurationSnapshot snapshot;
    snapshot.dataSize = dataSize;
    snapshot.displayCount = displays.size();
    snapshot.spaceCount = spaces.size();
    snapshot.allSpacesAerialIDs = desktopAerialIDs(allSpaces);
    snapshot.systemDefaultAerialIDs = desktopAerialIDs(systemDefault);
    for (auto it = displays.cbegin(); it != displays.cend(); ++it) {
        if (it.value().typeId() == QMetaType::QVariantMap) {
            snapshot.displayAerialIDs.insert(it.key(), desktopAerialIDs(it.value()));
        }
    }
    for (auto it = spaces.cbegin(); it != spaces.cend(); ++it) {
        const QVariantMap space = mapOrEmpty(it.value());
        if (version27) {
            const QVariant defaultEntry = space.value(QStringLiteral("Default"));
            snapshot.spaceAerialIDs.insert(it.key(), defaultEntry.typeId() == QMetaType::QVariantMap
                                                         ? desktopAerialIDs(defaultEntry)
                                                         : QSet<QString>());
        } else {
            snapshot.spaceAerialIDs.insert(it.key(), deepAerialIDs(it.value()));
        }
        const QVariant spaceDisplays = space.value(QStringLiteral("Displays"));
        if (!space.isEmpty() && spaceDisplays.typeId() == QMetaType::QVariantMap) {
            QMap<QString, QSet<QString>> perDisplay;
            const QVariantMap map = spaceDisplays.toMap();
            for (auto display = map.cbegin(); display != map.cend(); ++display) {
                if (display.value().typeId() == QMetaType::QVariantMap) {
                    perDisplay.insert(display.key(), desktopAerialIDs(display.value()));
                }
            }
            snapshot.spaceDisplayAerialIDs.insert(it.key(), perDisplay);
        }
    }
    if (version27) {
        snapshot.referencedAerialIDs = aerialIDs(allSpaces) | aerialIDs(systemDefault);
        for (const QVariant& value : displays) {
            snapshot.referencedAerialIDs |= deepAerialIDs(value);
        }
        for (const QVariant& value : spaces) {
            snapshot.referencedAerialIDs |= deepAerialIDs(value);
        }
    }
    snapshot.nonVistrelProviders = outsideProviders(allSpaces) | outsideProviders(systemDefault);
    for (const QVariant& value : displays) {
        snapshot.nonVistrelProviders |= outsideProviders(value);
    }
    for (const QVariant& value : spaces) {
        snapshot.nonVistrelProviders |= outsideProviders(value);
    }
    return snapshot;
}

bool WallpaperManager::configurationMatches(const WallpaperConfigurationSnapshot& snapshot,
                                            const QMap<QString, QString>& expected, bool version27)
{
    if (expected.isEmpty()) {
        return true;
    }
    const QList<QString> values = expected.values();
    const QSet<QString> desired(values.cbegin(), values.cend());
    if (version27 && desired.size() == 1) {
        const QString& only = *desired.cbegin();
        return snapshot.allSpacesAerialIDs.contains(only) && snapshot.systemDefaultAerialIDs.contains(only);
    }
    if (snapshot.allSpacesAerialIDs.contains(desired) || snapshot.systemDefaultAerialIDs.contains(desired)) {
        return true;
    }
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const QString& display = it.key();
        const QString& aerial = it.value();
        bool recorded = false;
        for (const auto& perDisplay : snapshot.spaceDisplayAerialIDs) {
            if (perDisplay.isEmpty() || !perDisplay.contains(display)) {
                continue;
            }
            recorded = true;
            if (!perDisplay.value(display).contains(aerial)) {
                return false;
            }
        }
        if (recorded) {
            continue;
        }
        if (!snapshot.spaceAerialIDs.isEmpty() && (expected.size() == 1 || desired.size() == 1)) {
            for (const QSet<QString>& ids : snapshot.spaceAerialIDs) {
                if (!ids.contains(aerial)) {
                    return false;
                }
            }
            continue;
        }
        if (!snapshot.displayAerialIDs.contains(display) ||
            !snapshot.displayAerialIDs.value(display).contains(aerial)) {
            return false;
        }
    }
    return true;
}

bool WallpaperManager::isConfiguredForAerials(const QMap<QString, QString>& expected) const
{
    if (expected.isEmpty()) {
        AppLogger::info(
            QStringLiteral("Wallpaper configuration check failed: no expected display wallpapers"));
        return false;
    }
    const StoreRead read = readStore();
    if (read.missing) {
        AppLogger::info(QStringLiteral("Wallpaper configuration check failed: Index.plist missing at ") +
                        storePath());
        return false;
    }
    if (read.error) {
        AppLogger::warning(
            QStringLiteral(
                "Wallpaper configuration check failed: could not read/decode Index.plist at %1: %2")
                .arg(storePath(), *read.error));
        return false;
    }
    AppLogger::info(QStringLiteral("Checking wallpaper plist configuration: ") +
                    configurationDetail(read.root, read.dataSize, expected));
    const bool version27 = environment_.isAtLeast27();
    const WallpaperConfigurationSnapshot snapshot =
        makeConfigurationSnapshot(read.root, read.dataSize, version27);
    QStringList parts;
    if (configurationMatches(snapshot, expected, version27)) {
        for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
            parts.append(it.key() + QLatin1Char('=') + it.value());
        }
        AppLogger::info(QStringLiteral("Wallpaper configuration check passed for displays: ") +
                        parts.join(QStringLiteral(", ")));
        return true;
    }
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        parts.append(QStringLiteral("%1:top=%2,spaces=%3,expected=%4")
                         .arg(it.key(), aerialIDListDescription(snapshot.displayAerialIDs.value(it.key())),
                              aerialIDListDescription(spaceDisplayUnion(snapshot, it.key())), it.value()));
    }
    AppLogger::info(QStringLiteral("Wallpaper configuration check failed: ") +
                    parts.join(QStringLiteral("; ")));
    return false;
}

WallpaperConfigurationSnapshot WallpaperManager::configurationSnapshot() const
{
    const StoreRead read = readStore();
    if (read.missing) {
        return WallpaperConfigurationSnapshot::unreadableSnapshot();
    }
    if (read.error) {
        AppLogger::warning(QStringLiteral("Wallpaper configuration snapshot failed at %1: %2")
                               .arg(storePath(), *read.error));
        return WallpaperConfigurationSnapshot::unreadableSnapshot();
    }
    return makeConfigurationSnapshot(read.root, read.dataSize, environment_.isAtLeast27());
}

QString WallpaperManager::configurationSummary(const QMap<QString, QString>& expected) const
{
    const StoreRead read = readStore();
    if (read.missing) {
        return QStringLiteral("Index.plist missing at ") + storePath();
    }
    if (read.error) {
        return QStringLiteral("Index.plist unreadable at %1: %2").arg(storePath(), *read.error);
    }
    return configurationDetail(read.root, read.dataSize, expected);
}

QString WallpaperManager::configurationDetail(const QVariantMap& plist, qint64 dataSize,
                                              const QMap<QString, QString>& expected) const
{
    const bool version27 = environment_.isAtLeast27();
    const WallpaperConfigurationSnapshot snapshot = makeConfigurationSnapshot(plist, dataSize, version27);
    QStringList displays;
    for (const QString& display : mapOrEmpty(plist.value(QStringLiteral("Displays"))).keys()) {
        displays.append(display + QLatin1Char('=') +
                        aerialIDListDescription(snapshot.displayAerialIDs.value(display)));
    }
    QStringList spaces;
    for (auto it = snapshot.spaceAerialIDs.cbegin(); it != snapshot.spaceAerialIDs.cend(); ++it) {
        spaces.append(it.key() + QLatin1Char('=') + aerialIDListDescription(it.value()));
    }
    QStringList expectations;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const bool matches = configurationMatches(snapshot, {{it.key(), it.value()}}, version27);
        expectations.append(QStringLiteral("%1:expected=%2,actual=%3,spaces=%4,matches=%5")
                                .arg(it.key(), it.value(),
                                     aerialIDListDescription(snapshot.displayAerialIDs.value(it.key())),
                                     aerialIDListDescription(spaceDisplayUnion(snapshot, it.key())),
                                     matches ? QStringLiteral("true") : QStringLiteral("false")));
    }
    const QString separator = QStringLiteral("; ");
    return QStringLiteral("bytes=%1, displayCount=%2, spaceCount=%3, allSpacesIDs=%4, systemDefaultIDs=%5, "
                          "nonVistrelProviders=%6, displays=[%7], spaces=[%8], expected=[%9]")
        .arg(dataSize)
        .arg(snapshot.displayCount)
        .arg(snapshot.spaceCount)
        .arg(aerialIDListDescription(snapshot.allSpacesAerialIDs),
             aerialIDListDescription(snapshot.systemDefaultAerialIDs),
             aerialIDListDescription(snapshot.nonVistrelProviders), displays.join(separator),
             spaces.join(separator), expectations.join(separator));
}

// ---- Classification of outside changes

WallpaperExternalChangeClassification WallpaperManager::classifyExternalChange(
    const WallpaperConfigurationSnapshot& snapshot, const QMap<QString, QString>& screenWallpapers,
    const QSet<QString>& knownVistrelIDs, const QSet<QString>& validManifestIDs, bool playbackActive,
    bool lockScreenEnabled, bool recentWrite, bool ambiguousRepairAttempted, bool version27)
{
    using Classification = WallpaperExternalChangeClassification;
    const QString ambiguous = QStringLiteral(
        "Ambiguous external wallpaper change repeated or occurred outside a Vistrel write window");
    if (screenWallpapers.isEmpty() || configurationMatches(snapshot, screenWallpapers, version27)) {
        return Classification::expectedState();
    }
    if (!playbackActive || !lockScreenEnabled) {
        return Classification::likelyUserIntent(
            QStringLiteral("Vistrel playback or Lock Screen Support is inactive"));
    }
    if (snapshot.unreadable) {
        return recentWrite
                   ? Classification::likelySystemRewrite(
                         QStringLiteral("Index.plist became unreadable shortly after a Vistrel write"))
                   : Classification::likelyUserIntent(
                         QStringLiteral("Index.plist is unreadable outside a recent Vistrel write window"));
    }
    if (snapshot.isEmptyOrDefaultShape()) {
        return Classification::likelySystemRewrite(
            QStringLiteral("Index.plist reverted to an empty/default shape"));
    }
    if (!snapshot.nonVistrelProviders.isEmpty()) {
        QStringList providers(snapshot.nonVistrelProviders.cbegin(), snapshot.nonVistrelProviders.cend());
        providers.sort();
        return Classification::likelyUserIntent(
            QStringLiteral("Wallpaper provider changed outside Vistrel: ") +
            providers.join(QStringLiteral(", ")));
    }
    const QSet<QString> referenced = snapshot.allReferencedAerialIDs();
    if (!validManifestIDs.isEmpty()) {
        const QSet<QString> absent = referenced - validManifestIDs;
        if (!absent.isEmpty()) {
            return Classification::likelySystemRewrite(
                QStringLiteral("Index.plist references aerial IDs absent from active manifest: ") +
                aerialIDListDescription(absent));
        }
    }
    if (knownVistrelIDs.isEmpty()) {
        return recentWrite && !ambiguousRepairAttempted
                   ? Classification::likelySystemRewrite(
                         QStringLiteral("Ambiguous wallpaper rewrite occurred shortly after a Vistrel write"))
                   : Classification::likelyUserIntent(ambiguous);
    }
    if (!knownVistrelIDs.intersects(referenced)) {
        return recentWrite ? Classification::likelySystemRewrite(QStringLiteral(
                                 "Vistrel assets are staged but Index.plist stopped referencing them after a "
                                 "recent write"))
                           : Classification::likelyUserIntent(ambiguous);
    }
    return ambiguousRepairAttempted
               ? Classification::likelyUserIntent(
                     QStringLiteral("Index.plist changed away from Vistrel's desired asset after one repair"))
               : Classification::likelySystemRewrite(
                     QStringLiteral("Index.plist references stale Vistrel asset IDs"));
}

WallpaperExternalChangeClassification WallpaperManager::classifyExternalChange(
    const QMap<QString, QString>& screenWallpapers, const QSet<QString>& knownVistrelIDs,
    const QSet<QString>& validManifestIDs, bool playbackActive, bool lockScreenEnabled, bool recentWrite,
    bool ambiguousRepairAttempted) const
{
    return classifyExternalChange(configurationSnapshot(), screenWallpapers, knownVistrelIDs,
                                  validManifestIDs, playbackActive, lockScreenEnabled, recentWrite,
                                  ambiguousRepairAttempted, environment_.isAtLeast27());
}
