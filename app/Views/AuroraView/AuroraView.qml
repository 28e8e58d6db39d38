import QtQuick
import Norvane.Product as Product

// The application's aurora, behind the profile page: the product's bands, except that new colours
// replace every band rather than recolouring the ones in place.
Product.AuroraView {
    replacesBands: true
}
