#include "Vibrant.h"

Vibrant::BlendMode Vibrant::blendMode(bool reduceTransparency, bool increasedContrast, bool dark)
{
    if (reduceTransparency || increasedContrast) {
        return BlendMode::normal;
    }
    return dark ? BlendMode::lighten : BlendMode::darken;
}
