import QtQuick
import Norvane.Core

// The outer shadow cast and hidden right at the shape's edge, with no inset.
OuterShadow {
    casterInset: 0
    edgeInset: 0
}
