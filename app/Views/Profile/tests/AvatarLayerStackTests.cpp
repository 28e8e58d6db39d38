/*
 * Checks the opacity at a given radius for a layer of three circles and for a copy scaled by two.
 */
#include "AvatarLayerStack.h"

#include <gtest/gtest.h>

namespace {

using Circle = AvatarRingShapes::Circle;
using Layer = AvatarLayerStack::Layer;

TEST(AvatarLayerStackTest, aLayersOpacityRunsLinearlyBetweenItsCirclesAndIsNothingOutside)
{
    const Layer plain{{{1, 0}, {3, 1}, {4, 0.5}}, {Qt::red}};
    Layer doubled = plain;
    // At scale 2, radius 4 reads as 2, halfway between opacity 0 and 1; radius 8.5 reads as 4.25,
    // beyond the last circle.
    doubled.scale = 2;
    const struct {
        const Layer* layer;
        double radius;
        double expected;
    } cases[] = {
        {&plain, 0.5, 0}, {&plain, 1, 0},   {&plain, 2, 0.5},   {&plain, 3, 1},     {&plain, 3.5, 0.75},
        {&plain, 4, 0.5}, {&plain, 4.5, 0}, {&doubled, 4, 0.5}, {&doubled, 8, 0.5}, {&doubled, 8.5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radius);
        EXPECT_DOUBLE_EQ(AvatarLayerStack::alphaAt(*c.layer, c.radius), c.expected);
    }
}

} // namespace
