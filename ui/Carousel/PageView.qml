import QtQuick

// One full-size page of a paged hero: its content framed to `pageSize`, with `horizontalBleed` more on either
// side, which mirrored copies of the content's edges fill; clipped.
Item {
    id: view

    property size pageSize
    property real horizontalBleed: 0
    default property alias content: frame.data

    width: pageSize.width + 2 * horizontalBleed
    height: pageSize.height
    clip: true

    Item {
        id: frame
        x: view.horizontalBleed
        width: view.pageSize.width
        height: view.pageSize.height
    }

    BackgroundExtensionEffect {
        x: frame.x
        width: frame.width
        height: frame.height
        source: frame
        leading: view.horizontalBleed
        trailing: view.horizontalBleed
    }
}
