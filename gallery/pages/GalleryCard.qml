import QtQuick
import Vistrel.UI

// The card of the collection pages: a CardView over a fixture picture with its title; the same delegate in
// the grids and in the plain GridView baseline.
CardView {
    id: card

    required property int index
    required property string title
    required property int ordinal
    property var thumbnails: []

    thumbnail: thumbnails.length > 0 ? thumbnails[ordinal % thumbnails.length] : ""
}
