import QtQuick
import Vistrel.Media
import Vistrel.Views

// A local preview movie, bare: muted, looping, filling its frame, paused while its window is hidden. A
// new file needs a new player.
VideoRenderItem {
    id: player

    required property url url

    objectName: "localPreviewPlayer"
    player: playback.player

    LocalPreviewPlayback {
        id: playback
        url: player.url
    }
}
