import QtQuick

// One full-size page of a paged hero: its content framed to `pageSize`, with `horizontalBleed` more on either
// side, which mirrored copies of the content's edges fill; clipped.
Item {
    id: view

    property size pageSize
    property real horizontalBleed: 0
    default property alias content: frame.data
    // Where the page lies in its window, again whenever the page itself moves (its owners slide the page,
    // not its layer): a bleed off the window is not mirrored.
    readonly property real windowX: {
        view.x
        return view.Window.window ? view.mapToItem(null, 0, 0).x : 0
    }
    readonly property real windowWidth: view.Window.window ? view.Window.width : Infinity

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
        leadingShown: view.windowX + view.horizontalBleed > 0 && view.windowX < view.windowWidth
        trailingShown: view.windowX + view.width > 0
                       && view.windowX + view.width - view.horizontalBleed < view.windowWidth
    }
}
