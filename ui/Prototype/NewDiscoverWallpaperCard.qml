import QtQuick
import Vistrel.UI

// A shelf tile: the shared card visual with the card's title and picture (its placeholder without one).
VistrelSourceCardVisual {
    id: card

    property var item

    title: item ? item.title : ""
    thumbnail: picture.source

    NewDiscoverPicture {
        id: picture
        url: card.item ? card.item.imageURL : ""
    }
}
