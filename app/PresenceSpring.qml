import QtQml
import Norvane.Core

// A spring towards 1 while `presented` and back to 0 after; `shown` holds until it has come back, so what
// it fades stays on the screen through its exit.
DampedSpring {
    property bool presented: false
    property bool shown: false

    target: presented ? 1 : 0
    Component.onCompleted: shown = presented
    onPresentedChanged: if (presented) shown = true
    onSettled: if (!presented) shown = false
}
