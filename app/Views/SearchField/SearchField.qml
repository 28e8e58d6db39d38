import QtQuick
import QtQuick.Window
import Qt5Compat.GraphicalEffects
import Norvane.Core as Core
import Vistrel.UI
import Vistrel.Views

// The toolbar search field: a magnifying glass, a one-line input, a clear button fading in while there
// is text, over a faint rounded box, with the completion panel hanging under it while it has
// suggestions. The embedder fills `model.suggestions` and receives the query through `submitted`.
FocusScope {
    id: field

    required property SearchFieldModel model
    property bool allowsEmptySubmit: false
    property string placeholderText: "Search"
    // What lies behind the box, for its additive blend; none draws the box over it plainly.
    property Item backdrop: null
    readonly property alias controller: controller
    readonly property alias input: input
    readonly property alias panel: panel
    readonly property real cornerRadius: controller.cornerRadius
    signal submitted(string text)

    implicitWidth: 220
    implicitHeight: 28

    SearchFieldController {
        id: controller
        model: field.model
        field: field
        textInput: input
        allowsEmptySubmit: field.allowsEmptySubmit
        onSubmitted: (text) => field.submitted(text)
    }

    // White at 5 % lightens a dark toolbar; on a light one it would vanish, so the box darkens it instead.
    // Adding black to the backdrop changes nothing, so the light box is always drawn plainly.
    readonly property bool blendsWithBackdrop: backdrop !== null && Core.Palette.isDark

    Core.NSBackgroundView {
        id: box
        anchors.fill: parent
        roundedCorners: Core.NSBackgroundView.MinXMinYCorner | Core.NSBackgroundView.MaxXMinYCorner
                        | Core.NSBackgroundView.MinXMaxYCorner | Core.NSBackgroundView.MaxXMaxYCorner
        cornerRadius: field.cornerRadius
        continuousCorners: true
        borderWidth: 0.5
        borderColor: Core.Palette.isDark ? Qt.rgba(1, 1, 1, 0.05) : Qt.rgba(0, 0, 0, 0.12)
        backgroundColor: Core.Palette.isDark ? Qt.rgba(1, 1, 1, 0.05) : Qt.rgba(0, 0, 0, 0.06)
        visible: !field.blendsWithBackdrop
    }

    ShaderEffectSource {
        id: behind
        visible: false
        sourceItem: field.blendsWithBackdrop ? field.backdrop : null
        sourceRect: field.backdrop ? field.mapToItem(field.backdrop, 0, 0, field.width, field.height)
                                   : Qt.rect(0, 0, 0, 0)
    }

    Blend {
        anchors.fill: parent
        visible: field.blendsWithBackdrop
        source: behind
        foregroundSource: box
        mode: "addition"
    }

    // The box draws the ring of its input.
    Rectangle {
        objectName: "focusRing"
        anchors.fill: parent
        anchors.margins: -2
        radius: field.cornerRadius + 2
        color: "transparent"
        border.width: 2
        border.color: Qt.rgba(Core.Palette.controlAccent.r, Core.Palette.controlAccent.g,
                              Core.Palette.controlAccent.b, 0.5)
        visible: input.activeFocus && input.focusRingItem === field
    }

    SymbolImage {
        id: searchIcon
        name: "magnifyingglass"
        color: Core.Palette.secondaryLabel
        x: 8
        y: (field.height - 15) / 2
        width: 16
        height: 15
        Accessible.name: "Search"
    }

    TextInput {
        id: input
        objectName: "searchInput"
        readonly property Item focusRingItem: field
        x: searchIcon.x + searchIcon.width + 6
        width: clearButton.x - x
        height: field.height
        verticalAlignment: TextInput.AlignVCenter
        font.pixelSize: 13
        color: Core.Palette.label
        clip: true
        focus: true
        selectByMouse: true
        onTextEdited: controller.textDidChange()
        onActiveFocusChanged: controller.inputFocusChanged(activeFocus)
        Keys.onPressed: (event) => { event.accepted = controller.handleKey(event.key) }

        Text {
            anchors.fill: parent
            verticalAlignment: Text.AlignVCenter
            text: field.placeholderText
            textFormat: Text.PlainText
            font: input.font
            color: Core.Palette.secondaryLabel
            visible: input.text.length === 0
        }
    }

    // An inactive field takes the whole click and focuses its input.
    MouseArea {
        anchors.fill: parent
        enabled: !controller.active
        onReleased: (mouse) => controller.pointerReleased(clearButton.visible
                                                          && clearButton.contains(mapToItem(clearButton, mouse.x, mouse.y)))
    }

    Item {
        id: clearButton
        objectName: "clearButton"
        x: field.width - 22
        y: (field.height - 16) / 2
        width: 16
        height: 16
        // Shown at once, then faded in; hidden once faded out.
        opacity: controller.clearButtonShown ? 1 : 0
        visible: controller.clearButtonShown || opacity > 0
        Behavior on opacity { NumberAnimation { duration: 250 } }
        Accessible.name: "Clear"
        Accessible.role: Accessible.Button

        SymbolImage {
            anchors.fill: parent
            name: "xmark.circle.fill"
            color: Core.Palette.secondaryLabel
        }
        MouseArea {
            anchors.fill: parent
            enabled: controller.active
            onClicked: controller.clear()
        }
    }

    Window {
        id: panel
        objectName: "searchCompletionPanel"
        flags: Qt.ToolTip | Qt.FramelessWindowHint | Qt.WindowDoesNotAcceptFocus
        color: "transparent"
        visible: controller.panelShown
        x: controller.panelGeometry.x
        y: controller.panelGeometry.y
        width: controller.panelGeometry.width
        height: controller.panelGeometry.height

        SearchCompletionView {
            anchors.fill: parent
            model: field.model
            itemHeight: controller.itemHeight
            margin: controller.margin
            smallMargin: controller.smallMargin
            cornerRadius: controller.cornerRadius
            showHeader: false
            onSelected: (suggestion) => controller.selectSuggestion(suggestion)
        }
    }
}
