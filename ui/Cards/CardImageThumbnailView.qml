import QtQuick
import Vistrel.UI

// An image in a card frame: scaled to fill, with `blur` a frosted band that shows the sharp picture above
// 58 % of the height and almost only frost below 90 %; while no image has loaded, the placeholder surface.
CardThumbnailView {
    id: thumbnail

    property url image
    property bool blur: false
    readonly property bool ready: face.ready
    readonly property int status: face.status

    roundsContent: false

    Rectangle {
        anchors.fill: parent
        visible: !face.ready
        radius: thumbnail.cornerRadius
        color: CardColors.placeholder
    }

    CardFace {
        id: face
        anchors.fill: parent
        source: thumbnail.image
        cornerRadius: thumbnail.cornerRadius
        bandStart: 0.58
        bandEnd: 0.9
        bandEasesOut: true
        bandStrength: thumbnail.blur ? 0.985 : 0
    }
}
