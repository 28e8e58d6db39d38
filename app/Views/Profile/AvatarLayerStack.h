#pragma once

#include "AvatarRingShapes.h"

// Concentric round layers, each an opacity by radius in a colour or an angular gradient; the avatar's
// shaders composite them for each pixel from a texture of these opacities.
class AvatarLayerStack {
public:
    struct Layer {
        QList<AvatarRingShapes::Circle> circles; // by ascending radius; nothing outside them
        // An angular gradient, clockwise from `turn` degrees; one stop makes a plain colour.
        QList<QColor> stops;
        double turn = 0;
        // Its circles' radii times this.
        double scale = 1;
    };

    // The layer's opacity at `radius`: linear between its (scaled) circles, nothing outside them.
    static double alphaAt(const Layer& layer, double radius);
};
