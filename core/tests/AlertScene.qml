import QtQuick
import Norvane.Core

Rectangle {
    width: 480
    height: 320
    color: "white"

    AlertHost {}
}
