import QtQuick
import QtQuick.Controls
import Norvane.Core as Core
import Norvane.Product

// The acknowledgements, one delegate per top-level block, in a 500-px box padded twice, 600 px tall.
Item {
    id: root

    property url url
    readonly property alias model: blocks
    readonly property bool settled: !blocks.loading

    readonly property int padding: 16

    implicitWidth: 500 + 4 * padding
    implicitHeight: 600

    AcknowledgementsModel {
        id: blocks
        source: root.url
    }

    Core.VisualEffectView {
        anchors.fill: parent
        material: 21
        blendingMode: 0
        materialState: 0
    }

    ListView {
        id: list
        objectName: "acknowledgementsList"
        anchors.fill: parent
        clip: true
        model: blocks
        spacing: 8
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {
            policy: ScrollBar.AlwaysOn
        }

        header: Item {
            height: 2 * root.padding
        }
        footer: Item {
            height: 2 * root.padding
        }

        Rectangle {
            objectName: "acknowledgementsBox"
            parent: list.contentItem
            z: -1
            x: root.padding
            y: list.headerItem ? list.headerItem.y + root.padding : 0
            width: 500 + 2 * root.padding
            height: list.footerItem ? list.footerItem.y + root.padding - y : 2 * root.padding
            radius: 8
            color: Core.Palette.subtleFill
        }

        delegate: Text {
            required property string richText
            required property bool isCode

            x: 2 * root.padding
            width: 500
            text: richText
            textFormat: Text.RichText
            wrapMode: Text.Wrap
            font.pixelSize: isCode ? 11 : 13
            color: Core.Palette.label
            onLinkActivated: (link) => blocks.openLink(link)

            HoverHandler {
                cursorShape: parent.hoveredLink !== "" ? Qt.PointingHandCursor : Qt.ArrowCursor
            }
        }
    }
}
