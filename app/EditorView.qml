import QtQuick

// The editor's screen: the editor's asset view beside its inspector, which is always open at 270 points.
// The titlebar shows the asset view's tools, then the inspector's Create button.
Item {
    id: root

    required property var route
    required property var router
    required property QtObject vistrelEditor

    readonly property int inspectorWidth: 270
    readonly property string navigationTitle: assetView.item && assetView.item.navigationTitle !== undefined
                                              ? assetView.item.navigationTitle : ""
    // The loaded file's name, shown by the window's title band.
    readonly property string navigationSubtitle: assetView.item ? assetView.item.navigationSubtitle : ""
    readonly property Component toolbarItems: toolbarComponent

    RegisteredView {
        id: assetView
        objectName: "editorAssetView"
        name: "EditorAssetView"
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom; right: inspectorView.left }
        properties: ({ vistrelEditor: root.vistrelEditor, onCancel: function() {} })
    }

    RegisteredView {
        id: inspectorView
        objectName: "editorInspectorView"
        name: "EditorInspectorView"
        width: root.inspectorWidth
        anchors { right: parent.right; top: parent.top; bottom: parent.bottom }
        properties: ({ vistrelEditor: root.vistrelEditor })
    }

    Component {
        id: toolbarComponent
        Row {
            spacing: 12
            Loader {
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: assetView.item ? assetView.item.toolbarItems : null
            }
            Loader {
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: inspectorView.item ? inspectorView.item.createButton : null
            }
        }
    }

    Component.onCompleted: router.inspectorWidth = inspectorWidth
    Component.onDestruction: {
        if (router.inspectorWidth === inspectorWidth)
            router.inspectorWidth = 0
    }
}
