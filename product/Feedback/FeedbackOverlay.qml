import QtQuick
import Qt5Compat.GraphicalEffects
import Norvane.Core as Core
import Norvane.Product

// The board's overlay layer: the dimmed board (a tap closes it) under a card with a topic's detail or
// the create sheet. A detail grows out of its topic's card and shrinks back into it; Escape, taken from
// the board's window while the layer is up, closes it too.
Item {
    id: overlay

    required property FeedbackBoardModel boardModel
    required property ListView list
    property real bottomInset: 0

    // FeedbackBoardModel::OverlayMode
    readonly property int modeNone: 0
    readonly property int modeDetail: 1
    readonly property int modeCreate: 2
    // What the card shows, kept while the layer fades out.
    property int shownMode: 0
    property var shownTopic
    // The card's frame when it starts to grow (the open topic's card) and when it is in place.
    property rect sourceRect: Qt.rect(0, 0, 0, 0)
    readonly property size cardSize: shownMode === overlay.modeCreate
                                     ? Qt.size(Math.min(480, width - 40), Math.min(620, height - 40 - bottomInset))
                                     : Qt.size(Math.min(520, width - 40), Math.min(500, height - 40 - bottomInset))
    readonly property rect targetRect: Qt.rect(Math.round((width - cardSize.width) / 2),
                                               Math.round((height - bottomInset - cardSize.height) / 2),
                                               cardSize.width, cardSize.height)
    readonly property bool layerShown: boardModel.overlayMode !== overlay.modeNone

    objectName: "feedbackOverlay"
    visible: opacity > 0
    opacity: layerShown ? 1 : 0
    Behavior on opacity { NumberAnimation { duration: 250; easing.type: Easing.OutCubic } }

    function rowRect(topicId) {
        const row = list.itemAtIndex(boardModel.filteredTopics.indexOf(topicId))
        return row ? row.mapToItem(overlay, 0, 0, row.width, row.height) : targetRect
    }

    Connections {
        target: overlay.boardModel
        function onOverlayModeChanged() {
            const mode = overlay.boardModel.overlayMode
            if (mode === overlay.modeDetail) {
                overlay.sourceRect = overlay.rowRect(overlay.boardModel.openTopicId)
                overlay.shownTopic = overlay.boardModel.overlayTopic
                overlay.shownMode = mode
                grow.response = 0.4
                grow.value = 0
                grow.target = 1
            } else if (mode === overlay.modeCreate) {
                overlay.shownMode = mode
                grow.value = 1
                grow.target = 1
            } else if (overlay.shownMode === overlay.modeCreate) {
                overlay.shownMode = overlay.modeNone
            } else if (overlay.shownMode === overlay.modeDetail) {
                overlay.sourceRect = overlay.rowRect(overlay.shownTopic.id)
                grow.response = 0.35
                grow.target = 0
            }
        }
    }

    DampedSpring {
        id: grow
        objectName: "cardSpring"
        response: 0.4
        dampingFraction: 0.85
        value: 1
        target: 1
        onSettled: if (value === 0 && !overlay.layerShown) overlay.shownMode = overlay.modeNone
    }

    EscapeKeyFilter {
        window: overlay.Window.window
        enabled: overlay.layerShown
        onTriggered: overlay.boardModel.dismissOverlay()
    }

    Rectangle {
        objectName: "overlayDim"
        anchors.fill: parent
        color: Qt.rgba(0, 0, 0, 0.3)
        TapHandler {
            onTapped: overlay.boardModel.dismissOverlay()
        }
    }

    Item {
        id: card
        objectName: "overlayCard"
        readonly property real progress: grow.value
        x: overlay.sourceRect.x + (overlay.targetRect.x - overlay.sourceRect.x) * progress
        y: overlay.sourceRect.y + (overlay.targetRect.y - overlay.sourceRect.y) * progress
        width: overlay.sourceRect.width + (overlay.targetRect.width - overlay.sourceRect.width) * progress
        height: overlay.sourceRect.height + (overlay.targetRect.height - overlay.sourceRect.height) * progress
        visible: overlay.shownMode !== overlay.modeNone

        DropShadow {
            anchors.fill: surface
            source: surface
            radius: 20
            samples: 41
            verticalOffset: 10
            color: Qt.rgba(0, 0, 0, 0.2)
        }
        GlassFallback {
            id: surface
            anchors.fill: parent
            cornerRadius: 16
        }
        // A click on the card stays on it.
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
        }
        Item {
            anchors.fill: parent
            clip: true

            Loader {
                objectName: "overlayContent"
                x: 0
                y: 0
                width: overlay.targetRect.width
                height: overlay.targetRect.height
                scale: Math.min(card.width / Math.max(1, width), card.height / Math.max(1, height))
                transformOrigin: Item.TopLeft
                sourceComponent: overlay.shownMode === overlay.modeDetail ? detailComponent
                               : overlay.shownMode === overlay.modeCreate ? createComponent : null
            }
        }
    }

    Component {
        id: detailComponent
        FeedbackTopicDetailView {
            topic: overlay.shownTopic
            onDismissed: overlay.boardModel.dismissOverlay()
        }
    }
    Component {
        id: createComponent
        CreateFeedbackView {
            onDismissed: overlay.boardModel.dismissOverlay()
            onCreated: overlay.boardModel.dismissOverlay()
        }
    }
}
