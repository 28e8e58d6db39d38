/*
 * Supplies two presets: one is the struct's defaults unchanged, the other overrides six of them.
 */
#include "AtmosphericHeroScrollConfiguration.h"

AtmosphericHeroScrollConfiguration AtmosphericHeroScrollConfiguration::discover()
{
    // Each member keeps its default initialiser, so editing a default in the struct changes this
    // preset too, and detail() wherever it does not override.
    return {};
}

AtmosphericHeroScrollConfiguration AtmosphericHeroScrollConfiguration::detail()
{
    AtmosphericHeroScrollConfiguration configuration;
    configuration.atmosphericImageMaskVerticalOffset = -40;
    configuration.transitionMaterialVerticalOffset = -137;
    configuration.fillsViewportHeight = true;
    configuration.boundaryMaterialFadeAboveHeight = 340;
    configuration.boundaryMaterialFadeBelowHeight = 680;
    configuration.boundaryMaterialTintOpacity = 0.2;
    return configuration;
}
