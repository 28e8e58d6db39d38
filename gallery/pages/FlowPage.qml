import QtQuick
import QtQuick.Controls
import Norvane.Core as Core
import Vistrel.UI

// Chips in a flow layout 300 points wide, once per alignment (spacing 8), each over a pale band showing its
// bounds; below them a section header and a split view without a divider. 360 × 540.
Rectangle {
    id: page

    readonly property var chips: ["Nature", "City", "Abstract", "Ocean", "Mountains", "Night", "Space",
        "<b>Markup</b>", "Rain"]

    width: 360
    height: 540
    color: Core.Palette.isDark ? "#1e1e1e" : "#ffffff"

    Column {
        x: 30
        y: 16
        spacing: 16

        Repeater {
            model: [FlowLayout.Leading, FlowLayout.Center, FlowLayout.Trailing]

            Rectangle {
                required property int modelData

                width: 300
                height: flow.height
                color: Core.Palette.isDark ? "#2c2c30" : "#eeeef2"

                FlowLayout {
                    id: flow
                    objectName: "flow" + parent.modelData
                    width: 300
                    height: implicitHeight
                    spacing: 8
                    alignment: parent.modelData

                    Repeater {
                        model: page.chips

                        Rectangle {
                            required property string modelData

                            implicitWidth: label.implicitWidth + 24
                            implicitHeight: 28
                            radius: 14
                            color: "#0a84ff"

                            Text {
                                id: label
                                anchors.centerIn: parent
                                text: parent.modelData
                                textFormat: Text.PlainText
                                color: "white"
                                font.pixelSize: 13
                            }
                        }
                    }
                }
            }
        }

        GridSectionHeader {
            width: 300
            text: "Section header"
        }

        DividerlessSplitView {
            width: 300
            height: 80

            Rectangle {
                SplitView.preferredWidth: 150
                color: "#ff9f0a"
            }

            Rectangle {
                SplitView.fillWidth: true
                color: "#30d158"
            }
        }
    }
}
