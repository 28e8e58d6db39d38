#pragma once

#include "MirroredValue.h"
#include "PlaybackState.h"
#include "PlayerConfiguration.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class PlayerManager;
class PlaylistManager;

// Previous, play/pause and next: the play symbol follows the configuration's playback state and what it
// queues, the two skip buttons its queues. Play/pause goes to the player manager, skipping to the playlist
// manager; the controls change nothing of their own after a tap and follow what the managers publish.
class PlayerControlsModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(QString playPauseSymbol READ playPauseSymbol NOTIFY isPlayingChanged)
    Q_PROPERTY(bool canSkip READ canSkip NOTIFY canSkipChanged)

public:
    explicit PlayerControlsModel(QObject* parent = nullptr);
    PlayerControlsModel(PlayerManager& playerManager, PlaylistManager* playlistManager,
                        QObject* parent = nullptr);

    bool isPlaying() const { return isPlaying_.get(); }
    QString playPauseSymbol() const;
    bool canSkip() const { return canSkip_.get(); }

    // Mirrored: the mirrored queue holds two items or more; per display: some queue does, a switched-off
    // display's included.
    static bool canSkip(const PlayerConfiguration& configuration);
    // Playing, with an item in a queue that is in use: the mirrored queue, or a display's that is on. A
    // "playing" state with nothing queued plays nothing, and the button then offers to play.
    static bool isPlaying(const PlayerConfiguration& configuration);

    Q_INVOKABLE void previous();
    Q_INVOKABLE void togglePlayback();
    Q_INVOKABLE void skip();

signals:
    void isPlayingChanged();
    void canSkipChanged();

private:
    void follow(const PlayerConfiguration& configuration);

    PlayerManager& playerManager_;
    QPointer<PlaylistManager> playlistManager_;
    MirroredValue<bool> isPlaying_{false};
    MirroredValue<bool> canSkip_{false};
};
