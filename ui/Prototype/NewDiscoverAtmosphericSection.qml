import QtQuick
import Qt5Compat.GraphicalEffects
import Vistrel.UI

// A section over the blurred picture of its first card whose picture loads: the header, a row of its
// first four cards at 400 × 250 and, when there are more, a row of the rest.
Item {
    id: atmospheric

    property var section

    implicitHeight: column.height + 44

    NewDiscoverAtmospherePicture {
        id: picture
        urls: (atmospheric.section ? atmospheric.section.wallpapers : []).map(card => card.imageURL)
    }

    // The atmosphere: the base colour, the picture enlarged, blurred, saturated and faint, then darkened.
    Item {
        anchors.fill: parent
        clip: true
        enabled: false

        Rectangle {
            anchors.fill: parent
            color: AtmosphereBase.color
        }
        Image {
            id: atmosphere
            anchors.fill: parent
            visible: false
            source: picture.source
            fillMode: Image.PreserveAspectCrop
            layer.enabled: true
            layer.effect: SaturationEffect { saturation: 1.3 }
        }
        FastBlur {
            anchors.fill: parent
            visible: atmosphere.status === Image.Ready
            source: atmosphere
            radius: 46
            scale: 1.12
            opacity: 0.46
        }
        Rectangle {
            anchors.fill: parent
            color: Qt.rgba(0, 0, 0, 0.48)
        }
    }

    Column {
        id: column
        width: parent.width
        spacing: 30

        NewDiscoverSectionHeader {
            x: 40
            width: parent.width - 80
            topPadding: 36
            title: atmospheric.section ? atmospheric.section.title : ""
            subtitle: atmospheric.section ? atmospheric.section.subtitle : ""
        }
        NewDiscoverSectionRow {
            width: parent.width
            title: "Featured Space Worlds"
            items: atmospheric.section ? atmospheric.section.featured : []
            cardWidth: 400
            cardHeight: 250
        }
        NewDiscoverSectionRow {
            width: parent.width
            visible: items.length > 0
            title: "Galaxies & Warp Drives"
            items: atmospheric.section ? atmospheric.section.rest : []
        }
    }
}
