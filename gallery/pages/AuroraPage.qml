import QtQuick
Item { property string variant; property var artwork; property var eventLog; property real scrollY; property real heroPage; width: 100; height: 100 }
