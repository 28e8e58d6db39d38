import QtQuick
import Norvane.Core

Item {
    id: outer
    objectName: "outer"
    width: 300
    height: 200
    Preferences.geometry: 5
    Preferences.reportsSize: true

    Item {
        objectName: "first"
        x: 10
        y: 20
        width: 50
        height: 20
        Preferences.boundsId: "{6f1b1c4e-1f33-4a8e-9d1a-7f3b2d3c4e5f}"
        Preferences.coordinateSpace: outer
        Preferences.geometry: 12
        Preferences.reportsSize: true
    }

    Item {
        objectName: "second"
        width: 120
        height: 40
        Preferences.reportsSize: true
        Preferences.boundsId: "{0a0b0c0d-1111-2222-3333-444455556666}"

        Item {
            objectName: "inner"
            Preferences.geometry: 7
        }
    }
}
