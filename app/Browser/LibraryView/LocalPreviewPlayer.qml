import QtQuick
import Vistrel.Media
import Vistrel.Views

// A local preview movie, bare: muted, looping, filling its frame, paused while its window is hidden or
// it is `suspended`. A new file needs a new player.
VideoRenderItem {
    id: player

    required property url url
    // Paused while Quick Look covers it.
    property bool suspended: false

    objectName: "localPreviewPlayer"
    player: playback.player

    LocalPreviewPlayback {
        id: playback
        url: player.url
        suspended: player.suspended
    }
}
