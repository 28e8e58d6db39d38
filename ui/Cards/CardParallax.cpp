/*
 * Builds one shared preset on first use, filled in field order.
 */
#include "CardParallax.h"

const CardParallax& CardParallax::appCardPreset()
{
    static const CardParallax preset{10, 0.5, 8, 0.1, 1.05, 28, 18, 0.45};
    return preset;
}
