import QtQuick

// The stack's view: its controller places, orders and slides the pages inside it.
Item {
    clip: true
}
