import QtQuick
import QtQuick.Controls
import Vistrel.Views

// The Play control's menu: one entry per display, in the display ordering, each playing there.
Menu {
    id: menu

    required property PlaylistPlayControl control

    Instantiator {
        model: menu.control.displayNames
        delegate: MenuItem {
            required property string modelData
            required property int index
            objectName: "display:" + modelData
            text: modelData
            onTriggered: menu.control.playOn(index)
        }
        onObjectAdded: (index, object) => menu.insertItem(index, object)
        onObjectRemoved: (index, object) => menu.removeItem(object)
    }
}
