import QtQuick
import Norvane.Core

// The outer shadow hidden right at the shape's edge, with no inset.
OuterShadow {
    edgeInset: 0
}
