#include "PlayerManager.h"

#include "AppLogger.h"
#include "DictionaryBridge.h"
#include "GuiScreenProvider.h"
#include "SharedJson.h"
#include "SharedSettings.h"

#include <QJsonDocument>
#include <QRandomGenerator>
#include <algorithm>

namespace {

constexpr qint64 screenDebounceMilliseconds = 200;

QString shortForm(const std::optional<QUuid>& id)
{
    return id ? SharedJson::uuidString(*id).left(8) : QStringLiteral("nil");
}

QString describe(const PlayerConfiguration& configuration)
{
    return QString::fromUtf8(QJsonDocument(configuration.toJson()).toJson(QJsonDocument::Compact));
}

// Removes every item of `vistrelId`. The index is only clamped to the items left, never moved back:
// removing an item before the current one makes the next item current.
bool removeFromQueue(PlayerQueue& queue, const QString& vistrelId)
{
    QList<PlaylistItem> kept;
    for (const PlaylistItem& item : std::as_const(queue.items)) {
        if (item.vistrelId != vistrelId) {
            kept << item;
        }
    }
    if (kept.size() == queue.items.size()) {
        return false;
    }
    queue.items = kept;
    queue.index = std::min<qint64>(queue.index, std::max<qint64>(kept.size() - 1, 0));
    return true;
}

} // namespace

PlayerManager::PlayerManager(Preferences& suite, ScreenProvider& screens, Clock& clock, QObject* parent)
    : QObject(parent), suite_(suite), screens_(screens), clock_(clock)
{
    configuration_ = suite_.get(SharedSettings::playerConfiguration());
    setupObservers();
    update();
}

PlayerManager::~PlayerManager() = default;

PlayerManager& PlayerManager::shared()
{
    static GuiScreenProvider* screens = new GuiScreenProvider();
    static PlayerManager* manager = new PlayerManager(SharedSettings::suite(), *screens);
    return *manager;
}

void PlayerManager::setConfiguration(const PlayerConfiguration& configuration)
{
    configuration_ = configuration;
    emit configurationChanged(configuration_);
}

void PlayerManager::setSelectedPlayerID(std::optional<QUuid> id)
{
    selectedPlayerID_ = id;
    emit selectedPlayerIDChanged(selectedPlayerID_);
}

void PlayerManager::setCurrent(const PlayerArrangement& arrangement)
{
    current_ = arrangement;
    emit currentChanged(current_);
}

void PlayerManager::setCurrentlyPlaying(const QSet<QString>& vistrelIds)
{
    currentlyPlaying_ = vistrelIds;
    emit currentlyPlayingChanged(currentlyPlaying_);
}

void PlayerManager::setupObservers()
{
    connect(&suite_, &Preferences::changed, this, [this](const QString& key) {
        if (key == SharedSettings::error().name) {
            emit playbackFailureChanged();
            return;
        }
        if (key != SharedSettings::playerConfiguration().name) {
            return;
        }
        AppLogger::info(QStringLiteral("Player configuration changed"));
        const PlayerConfiguration stored = suite_.get(SharedSettings::playerConfiguration());
        AppLogger::info(QStringLiteral("PlayerManager: About to update configuration from %1 to %2")
                            .arg(toRaw(configuration_.playbackState), toRaw(stored.playbackState)));
        const PlaybackState before = configuration_.playbackState;
        QMetaObject::invokeMethod(
            this,
            [this, stored, before] {
                setConfiguration(stored);
                AppLogger::info(
                    QStringLiteral("PlayerManager: @Published configuration updated from %1 to %2")
                        .arg(toRaw(before), toRaw(configuration_.playbackState)));
                update();
            },
            Qt::QueuedConnection);
    });

    connect(&screens_, &ScreenProvider::screenParametersChanged, this, [this] {
        // Each notice restarts the wait; a burst costs one update.
        screenDebounce_ = clock_.schedule(screenDebounceMilliseconds, this, [this] {
            AppLogger::info(QStringLiteral("Screen configuration changed"));
            update();
        });
    });
}

void PlayerManager::update()
{
    const QList<ScreenInfo> screens = screens_.screens();
    AppLogger::info(QStringLiteral("Update triggered"));
    const PlayerArrangement next = PlayerArrangement::build(configuration_, screens, current_);
    if (!(next == current_)) {
        AppLogger::info(QStringLiteral("PlayerArrangement changed, updating to %1 for %2")
                            .arg(next.description(), caseName(configuration_.mode)));
        setCurrent(next);
        updateSelection();
    }
    refreshCurrentlyPlaying();
}

void PlayerManager::refreshCurrentlyPlaying()
{
    QSet<QString> playing;
    for (const PlayerItem& item : current_.items(screens_)) {
        if (item.state.currentItem) {
            playing.insert(item.state.currentItem->vistrelId);
        }
    }
    setCurrentlyPlaying(playing);
}

void PlayerManager::updateSelection()
{
    const QList<PlayerItem> items = current_.items(screens_);
    QStringList ids;
    for (const PlayerItem& item : items) {
        ids << QStringLiteral("\"%1\"").arg(shortForm(item.id));
    }
    AppLogger::info(QStringLiteral("UpdateSelection: mode=%1, currentSelection=%2, newItemIDs=[%3]")
                        .arg(caseName(configuration_.mode), shortForm(selectedPlayerID_),
                             ids.join(QStringLiteral(", "))));
    const std::optional<QUuid> first = items.isEmpty() ? std::nullopt : std::optional(items.first().id);
    if (configuration_.mode == DisplayMode::mirrored) {
        setSelectedPlayerID(first);
        AppLogger::info(
            QStringLiteral("Mirrored mode: selecting mirrored item: %1").arg(shortForm(selectedPlayerID_)));
        return;
    }
    const bool remembered =
        lastSelectedPlayerID_ && std::any_of(items.begin(), items.end(), [this](const PlayerItem& item) {
            return item.id == *lastSelectedPlayerID_;
        });
    if (remembered) {
        AppLogger::info(
            QStringLiteral("Restoring individual selection: %1").arg(shortForm(lastSelectedPlayerID_)));
        setSelectedPlayerID(lastSelectedPlayerID_);
    } else {
        AppLogger::info(QStringLiteral("No valid last selection, picking first: %1").arg(shortForm(first)));
        setSelectedPlayerID(first);
    }
}

// --- Queue options

void PlayerManager::setPlaybackModeForSelection(const PlaybackMode& mode)
{
    const std::optional<QUuid> selected = selectedPlayerID_;
    store([mode, selected](PlayerConfiguration& configuration) {
        if (configuration.mode == DisplayMode::mirrored) {
            configuration.mirrored.playbackMode = mode;
            return;
        }
        if (configuration.individual.isEmpty() && !selected) {
            return;
        }
        const QUuid target = selected.value_or(configuration.individual.firstKey());
        const auto queue = configuration.individual.find(target);
        if (queue != configuration.individual.end()) {
            queue->playbackMode = mode;
        }
    });
}

void PlayerManager::setPlaybackMode(const PlaybackMode& mode, const QUuid& display)
{
    store([mode, display](PlayerConfiguration& configuration) {
        const auto queue = configuration.individual.find(display);
        if (queue != configuration.individual.end()) {
            queue->playbackMode = mode;
        }
    });
}

void PlayerManager::setShuffledForAll(bool shuffled)
{
    store([this, shuffled](PlayerConfiguration& configuration) {
        if (configuration.mode == DisplayMode::mirrored) {
            applyShuffle(configuration.mirrored, shuffled);
            return;
        }
        for (PlayerQueue& queue : configuration.individual) {
            applyShuffle(queue, shuffled);
        }
    });
}

void PlayerManager::setShuffled(bool shuffled, const QUuid& display)
{
    store([this, shuffled, display](PlayerConfiguration& configuration) {
        const auto queue = configuration.individual.find(display);
        if (queue != configuration.individual.end()) {
            applyShuffle(*queue, shuffled);
        }
    });
}

// --- Commands

void PlayerManager::setDisplayMode(DisplayMode mode)
{
    if (configuration_.mode == mode) {
        return;
    }
    // Which queue is carried over, and to where, is settled now; the change reads the queue itself
    // from whatever configuration it is applied to.
    std::optional<QUuid> source;
    if (mode == DisplayMode::mirrored) {
        const QList<PlayerItem> items = current_.items(screens_);
        const bool present =
            selectedPlayerID_ && std::any_of(items.begin(), items.end(), [this](const PlayerItem& item) {
                return item.id == *selectedPlayerID_;
            });
        if (present) {
            source = selectedPlayerID_;
        }
    }
    const std::optional<QUuid> target = lastSelectedPlayerID_;
    QList<QUuid> connected;
    for (const ScreenInfo& screen : screens_.screens()) {
        if (screen.uuid) {
            connected << *screen.uuid;
        }
    }
    const Change change = [mode, source, target, connected](PlayerConfiguration& configuration) {
        configuration.mode = mode;
        if (mode == DisplayMode::mirrored) {
            if (source && configuration.individual.contains(*source)) {
                configuration.mirrored = configuration.individual.value(*source);
            }
            return;
        }
        if (configuration.mirrored.items.isEmpty()) {
            return;
        }
        if (target) {
            configuration.individual.insert(*target, configuration.mirrored);
        } else if (!configuration.individual.isEmpty()) {
            configuration.individual.insert(configuration.individual.firstKey(), configuration.mirrored);
        }
        // Every display showed the mirrored queue; one with nothing of its own keeps playing it rather
        // than going blank, with its own on/off setting.
        for (const QUuid& display : connected) {
            const auto own = configuration.individual.constFind(display);
            if (own != configuration.individual.cend() && !own->items.isEmpty()) {
                continue;
            }
            PlayerQueue carried = configuration.mirrored;
            carried.isDisabled = own != configuration.individual.cend() && own->isDisabled;
            configuration.individual.insert(display, carried);
        }
    };

    PlayerConfiguration next = configuration_;
    change(next);
    if (!isStorable(next)) {
        return;
    }
    if (source) {
        // Remembered so the selection can come back when the user returns to per-display mode.
        lastSelectedPlayerID_ = source;
    }
    const bool carries = mode == DisplayMode::mirrored ? source && configuration_.individual.contains(*source)
                                                       : !configuration_.mirrored.items.isEmpty();
    const PlayerConfiguration before = configuration_;
    PlayerConfiguration modeOnly = configuration_;
    modeOnly.mode = mode;
    setConfiguration(modeOnly);
    update();
    if (carries) {
        setConfiguration(next);
    }
    if (!persistCurrentState(change)) {
        setConfiguration(before);
        update();
    }
}

void PlayerManager::play(const PlaylistItem& item, std::optional<QUuid> player)
{
    std::optional<QUuid> target = player ? player : selectedPlayerID_;
    if (!target) {
        const QList<PlayerItem> items = current_.items(screens_);
        if (!items.isEmpty()) {
            target = items.first().id;
        }
    }
    if (!target) {
        AppLogger::warning(QStringLiteral("No available player found for playback."));
        return;
    }
    AppLogger::info(
        QStringLiteral("Playing %1 on player %2").arg(item.title, SharedJson::uuidString(*target)));
    const QUuid display = *target;
    commit([item, display](PlayerConfiguration& configuration) {
        configuration.playbackState = PlaybackState::playing;
        PlayerQueue queue = PlayerQueue::empty();
        queue.items = {item};
        if (configuration.mode == DisplayMode::mirrored) {
            configuration.mirrored = queue;
        } else {
            configuration.individual.insert(display, queue);
        }
    });
}

void PlayerManager::removeItem(const QString& vistrelId)
{
    AppLogger::info(QStringLiteral("Removing item %1").arg(vistrelId));
    const auto change = [vistrelId](PlayerConfiguration& configuration) {
        bool removed = removeFromQueue(configuration.mirrored, vistrelId);
        for (PlayerQueue& queue : configuration.individual) {
            removed = removeFromQueue(queue, vistrelId) || removed;
        }
        if (!removed) {
            return false;
        }
        const bool anyCurrent =
            configuration.mirrored.currentItem() ||
            std::any_of(configuration.individual.begin(), configuration.individual.end(),
                        [](const PlayerQueue& queue) { return queue.currentItem().has_value(); });
        if (!anyCurrent) {
            configuration.playbackState = PlaybackState::stopped;
        }
        return true;
    };
    PlayerConfiguration probe = configuration_;
    if (!change(probe)) {
        AppLogger::info(QStringLiteral("No players were using item: %1").arg(vistrelId));
        return;
    }
    commit([change](PlayerConfiguration& configuration) { change(configuration); });
    AppLogger::info(QStringLiteral("Removed item %1").arg(vistrelId));
}

void PlayerManager::togglePlayerDisabled(const QUuid& display)
{
    if (configuration_.mode == DisplayMode::mirrored) {
        return;
    }
    const QList<QUuid> displays = arrangementDisplays();
    const auto change = [display, displays](PlayerConfiguration& configuration) {
        PlayerQueue& queue = configuration.individual[display];
        queue.isDisabled = !queue.isDisabled;
        const bool allDisabled =
            !displays.isEmpty() && std::all_of(displays.begin(), displays.end(), [&](const QUuid& id) {
                const auto found = configuration.individual.constFind(id);
                return found != configuration.individual.constEnd() && found->isDisabled;
            });
        if (allDisabled) {
            configuration.playbackState = PlaybackState::stopped;
        }
        return allDisabled;
    };
    PlayerConfiguration probe = configuration_;
    if (change(probe)) {
        AppLogger::info(QStringLiteral("All displays disabled — stopping playback"));
    }
    commit([change](PlayerConfiguration& configuration) { change(configuration); });
}

void PlayerManager::toggleGlobalPlayback()
{
    const bool playing = configuration_.playbackState == PlaybackState::playing;
    const PlaybackState state = playing ? PlaybackState::stopped : PlaybackState::playing;
    PlayerConfiguration next = playing ? configuration_ : ensureEnabledDisplay(configuration_);
    next.playbackState = state;
    const Change change = [this, state](PlayerConfiguration& configuration) {
        if (state == PlaybackState::playing) {
            if (const std::optional<QUuid> display = displayToEnable(configuration)) {
                configuration.individual[*display].isDisabled = false;
            }
        }
        configuration.playbackState = state;
    };
    if (!isStorable(next)) {
        return;
    }
    const PlayerConfiguration before = configuration_;
    setConfiguration(next);
    if (!persistCurrentState(change)) {
        setConfiguration(before);
        return;
    }
    AppLogger::info(playing ? QStringLiteral("Stopped all players") : QStringLiteral("Resumed all players"));
}

PlayerConfiguration PlayerManager::ensureEnabledDisplay(const PlayerConfiguration& configuration) const
{
    const std::optional<QUuid> display = displayToEnable(configuration);
    if (!display) {
        return configuration;
    }
    PlayerConfiguration copy = configuration;
    copy.individual[*display].isDisabled = false;
    AppLogger::info(
        QStringLiteral("Re-enabled display %1 to allow playback").arg(SharedJson::uuidString(*display)));
    return copy;
}

std::optional<QUuid> PlayerManager::displayToEnable(const PlayerConfiguration& configuration) const
{
    if (configuration.mode == DisplayMode::mirrored) {
        return std::nullopt;
    }
    const QList<QUuid> displays = arrangementDisplays();
    if (displays.isEmpty()) {
        return std::nullopt;
    }
    for (const QUuid& id : displays) {
        const auto queue = configuration.individual.constFind(id);
        if (queue == configuration.individual.constEnd() || !queue->isDisabled) {
            return std::nullopt;
        }
    }
    const std::optional<ScreenInfo> main = screens_.mainScreen();
    if (main && main->uuid && displays.contains(*main->uuid)) {
        return main->uuid;
    }
    return displays.first();
}

bool PlayerManager::persistCurrentState()
{
    const PlayerConfiguration value = configuration_;
    return persistCurrentState([value](PlayerConfiguration& configuration) { configuration = value; });
}

void PlayerManager::updateStoredConfiguration(const std::function<void(PlayerConfiguration&)>& change)
{
    commit(change);
}

bool PlayerManager::updateStoredConfigurationIf(const std::function<bool(PlayerConfiguration&)>& change)
{
    return suite_.updateIf(SharedSettings::playerConfiguration(), [&](PlayerConfiguration& configuration) {
        return change(configuration) && isStorable(configuration);
    });
}

bool PlayerManager::persistCurrentState(const Change& change)
{
    AppLogger::info(QStringLiteral("Saving player configuration: %1").arg(describe(configuration_)));
    return store(change);
}

bool PlayerManager::store(const Change& change)
{
    try {
        suite_.update(SharedSettings::playerConfiguration(), change);
        return true;
    } catch (const PreferencesError& error) {
        AppLogger::error(QStringLiteral("PlayerManager: failed to store the player configuration: ") +
                         error.localizedDescription());
        emit storeFailed(error.localizedDescription());
        return false;
    }
}

void PlayerManager::commit(const Change& change)
{
    PlayerConfiguration next = configuration_;
    change(next);
    if (!isStorable(next)) {
        return;
    }
    const PlayerConfiguration before = configuration_;
    setConfiguration(next);
    if (!persistCurrentState(change)) {
        setConfiguration(before);
    }
}

bool PlayerManager::isStorable(const PlayerConfiguration& configuration) const
{
    try {
        DictionaryCoding::toDictionary(configuration.toJson());
        return true;
    } catch (const PreferencesError& error) {
        AppLogger::warning(QStringLiteral("Refused a player configuration that cannot be stored: %1")
                               .arg(error.localizedDescription()));
        return false;
    }
}

void PlayerManager::selectPlayer(std::optional<QUuid> id)
{
    if (id == selectedPlayerID_ || !id) {
        return;
    }
    const QList<PlayerItem> items = current_.items(screens_);
    if (std::none_of(items.begin(), items.end(), [&](const PlayerItem& item) { return item.id == *id; })) {
        return;
    }
    if (configuration_.mode == DisplayMode::individual) {
        lastSelectedPlayerID_ = id;
    }
    setSelectedPlayerID(id);
}

void PlayerManager::applyShuffle(PlayerQueue& queue, bool shuffled) const
{
    queue.isShuffled = shuffled;
    const std::optional<PlaylistItem> current = queue.currentItem();
    if (shuffled) {
        std::shuffle(queue.items.begin(), queue.items.end(), *QRandomGenerator::global());
    } else if (queue.sourcePlaylistId) {
        const PlaylistsStore store = suite_.get(SharedSettings::playlists());
        const auto playlist =
            std::find_if(store.playlists.begin(), store.playlists.end(),
                         [&](const Playlist& p) { return p.id == *queue.sourcePlaylistId; });
        if (playlist != store.playlists.end()) {
            queue.items = playlist->items;
        }
    }
    queue.index = 0;
    if (current) {
        for (qsizetype i = 0; i < queue.items.size(); ++i) {
            if (queue.items[i].vistrelId == current->vistrelId) {
                queue.index = i;
                break;
            }
        }
    }
}

QList<QUuid> PlayerManager::arrangementDisplays() const
{
    QList<QUuid> displays;
    for (const PlayerItem& item : current_.items(screens_)) {
        if (item.screen.uuid) {
            displays << *item.screen.uuid;
        }
    }
    return displays;
}
