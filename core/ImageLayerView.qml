import QtQuick

// An image that fills the view without distortion, cropped to the view's bounds.
Item {
    id: root

    property alias source: image.source
    property alias status: image.status

    clip: true

    Image {
        id: image
        anchors.fill: parent
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
    }
}
