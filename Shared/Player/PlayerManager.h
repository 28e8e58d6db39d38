#pragma once

#include "Clock.h"
#include "PlayerArrangement.h"
#include "PlayerConfiguration.h"
#include "SharedSettings.h"

#include <QObject>
#include <QSet>
#include <functional>
#include <memory>

class Preferences;
class ScreenProvider;

// The player state of the whole system in one process: the configuration, which follows the suite's
// "playerConfiguration"; the arrangement of players over the screens; the selected player; and the
// wallpapers now current. Every change is a read-modify-write of the stored configuration by
// compare-and-swap, started again from the stored value when the other program wrote first, so that
// neither program's change is lost to the other's. Main thread only.
//
// Each published field has a signal that carries every assigned value, equal values included. A new
// subscriber reads the present value from the accessor.
class PlayerManager : public QObject {
    Q_OBJECT

public:
    PlayerManager(Preferences& suite, ScreenProvider& screens, Clock& clock = Clock::system(),
                  QObject* parent = nullptr);
    ~PlayerManager() override;

    // The process's manager over the shared suite and the application's screens, made on first use.
    static PlayerManager& shared();

    const PlayerConfiguration& configuration() const { return configuration_; }
    const PlayerArrangement& current() const { return current_; }
    std::optional<QUuid> selectedPlayerID() const { return selectedPlayerID_; }
    const QSet<QString>& currentlyPlaying() const { return currentlyPlaying_; }
    std::optional<QUuid> lastSelectedPlayerID() const { return lastSelectedPlayerID_; }
    // The screens the arrangement is laid over.
    const ScreenProvider& screens() const { return screens_; }
    // What the wallpaper agent says does not play (the suite's "error" text); nothing while all plays.
    std::optional<QString> playbackFailure() const { return suite_.get(SharedSettings::error()); }

    // Plain assignments; callers that edit the configuration themselves then call persistCurrentState().
    void setConfiguration(const PlayerConfiguration& configuration);
    void setSelectedPlayerID(std::optional<QUuid> id);

    // Rebuilds the arrangement from the configuration and the screens.
    void update();
    // Makes the selection fit the arrangement.
    void updateSelection();

    // Queue options: each stores a changed copy and waits for it to come back through the suite. None
    // throws: a copy that cannot be written changes nothing and is announced by storeFailed.
    void setPlaybackModeForSelection(const PlaybackMode& mode);
    void setPlaybackMode(const PlaybackMode& mode, const QUuid& display);
    void setShuffledForAll(bool shuffled);
    void setShuffled(bool shuffled, const QUuid& display);

    // Commands: each assigns the changed configuration, then stores it; when it cannot be written the
    // configuration goes back to what is stored and storeFailed announces it.
    void setDisplayMode(DisplayMode mode);
    void play(const PlaylistItem& item, std::optional<QUuid> player = std::nullopt);
    void removeItem(const QString& vistrelId);
    void togglePlayerDisabled(const QUuid& display);
    void toggleGlobalPlayback();
    PlayerConfiguration ensureEnabledDisplay(const PlayerConfiguration& configuration) const;
    // Stores the current configuration whole; false (and storeFailed) when it could not be written.
    bool persistCurrentState();
    // Assigns the configuration with `change` applied and stores it by compare-and-swap, applying
    // `change` again to the stored value whenever another writer came first.
    void updateStoredConfiguration(const std::function<void(PlayerConfiguration&)>& change);
    // Stores `change` applied to the stored configuration by compare-and-swap without assigning it here:
    // the configuration follows through the suite. A `change` that returns false writes nothing. Returns
    // whether it wrote.
    bool updateStoredConfigurationIf(const std::function<bool(PlayerConfiguration&)>& change);
    void selectPlayer(std::optional<QUuid> id);

signals:
    void configurationChanged(const PlayerConfiguration& configuration);
    void currentChanged(const PlayerArrangement& current);
    void selectedPlayerIDChanged(std::optional<QUuid> selectedPlayerID);
    void currentlyPlayingChanged(const QSet<QString>& currentlyPlaying);
    void playbackFailureChanged();
    // A configuration could not be written to the suite (a full disk, a read-only folder): the cause.
    void storeFailed(const QString& description);

private:
    using Change = std::function<void(PlayerConfiguration&)>;

    void setupObservers();
    void refreshCurrentlyPlaying();
    void setCurrent(const PlayerArrangement& arrangement);
    void setCurrentlyPlaying(const QSet<QString>& vistrelIds);

    // Applies `change` to the configuration, assigns it and stores it; a result that cannot be stored
    // is refused before anything is assigned.
    void commit(const Change& change);
    // Logs and stores the configuration, applying `change` again to the stored value whenever another
    // writer came first.
    bool persistCurrentState(const Change& change);
    // Stores `change` applied to the stored configuration, without assigning it here; false when the
    // write failed, which is logged and announced.
    bool store(const Change& change);
    bool isStorable(const PlayerConfiguration& configuration) const;

    void applyShuffle(PlayerQueue& queue, bool shuffled) const;
    // The display ensureEnabledDisplay() enables, when it enables one.
    std::optional<QUuid> displayToEnable(const PlayerConfiguration& configuration) const;
    QList<QUuid> arrangementDisplays() const;

    Preferences& suite_;
    ScreenProvider& screens_;
    Clock& clock_;

    PlayerConfiguration configuration_;
    PlayerArrangement current_ = PlayerArrangement::individual({});
    std::optional<QUuid> selectedPlayerID_;
    QSet<QString> currentlyPlaying_;
    std::optional<QUuid> lastSelectedPlayerID_;
    std::unique_ptr<ScheduledCall> screenDebounce_;
};
