#pragma once

#include "AvatarRingMesh.h"

// Concentric round layers drawn as one mesh: every layer's circles are merged into one set of radii and
// the layers' colours are composited at each vertex, so that a software rasteriser fills each pixel once
// rather than once a layer. Circles that the bands beside them reproduce are left out, and each circle
// has as few sides as the layers there allow.
class AvatarLayerStack {
public:
    struct Layer {
        QList<AvatarRingMesh::Circle> circles; // by ascending radius; nothing outside them
        // An angular gradient, clockwise from `turn` degrees; one stop makes a plain colour.
        QList<QColor> stops;
        double turn = 0;
        // Its circles' radii times this.
        double scale = 1;
        // How far its circles may stray from round, in item units.
        double flatness = 0.1;
    };
    using Color = AvatarRingMesh::Color;

    // Every layer's radii, scaled, ascending, each once; none inside `inner`, which is the first unless
    // every circle lies beyond it.
    static QList<double> mergedRadii(const QList<Layer>& layers, double inner);
    // The layer's opacity at `radius`: linear between its (scaled) circles, nothing outside them.
    static double alphaAt(const Layer& layer, double radius);
    // `above` laid over `below`, both premultiplied.
    static Color over(const Color& below, const Color& above);
    // Of `radii`, those whose colours (`colors[i]` at each of the same angles, premultiplied) the bands
    // between the ones kept do not give within `tolerance`; the first and last always.
    static QList<qsizetype> kept(const QList<double>& radii, const QList<QList<Color>>& colors,
                                 double tolerance);

    // The layers, the first lowest, about `center` from `inner` outwards; each colour within `tolerance`.
    static void appendTo(AvatarRingMesh& mesh, QPointF center, const QList<Layer>& layers, double inner,
                         double tolerance);
};
