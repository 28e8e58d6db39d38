import QtQuick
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

    // The atmosphere behind the section: the view library's artwork background, faint and darkened.
    ArtworkAtmosphereBackground {
        anchors.fill: parent
        image: picture.source
        imageOpacity: 0.46
        blurRadius: 46
        saturation: 1.3
        darkeningOpacity: 0.48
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
