import QtQuick

// Stands in for the shell's preview view: it keeps what the page hands it.
Rectangle {
    property var manager: null
    property string recordID
    color: "magenta"
}
