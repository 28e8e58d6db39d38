/*
 * Holds the numbers that steer a hero page's height, scroll tracking, artwork and fades, as a
 * copyable value that QML reads and writes by property name. The scroll model takes the height
 * limits and update thresholds from it, the background model the opacities, offsets and fade
 * lengths. A new member needs a Q_PROPERTY line as well before QML can see it.
 */
#pragma once

#include <QColor>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The tuning values of an atmospheric hero page. The callers choose them; `discover()` and `detail()` are
// the two pages' values. `backgroundColor` invalid means the atmosphere base colour.
struct AtmosphericHeroScrollConfiguration {
    // A gadget has properties but no signals, so the object holding the configuration must
    // announce changes to it.
    Q_GADGET
    QML_VALUE_TYPE(atmosphericHeroScrollConfiguration)
    Q_PROPERTY(double minimumHeroHeight MEMBER minimumHeroHeight)
    Q_PROPERTY(double maximumHeroHeight MEMBER maximumHeroHeight)
    Q_PROPERTY(double heroAspectRatio MEMBER heroAspectRatio)
    Q_PROPERTY(double scrollFadeExtension MEMBER scrollFadeExtension)
    Q_PROPERTY(double scrollOffsetUpdateThreshold MEMBER scrollOffsetUpdateThreshold)
    Q_PROPERTY(double pageProgressUpdateThreshold MEMBER pageProgressUpdateThreshold)
    Q_PROPERTY(double heroMediaVerticalOffset MEMBER heroMediaVerticalOffset)
    Q_PROPERTY(double atmosphericImageOpacity MEMBER atmosphericImageOpacity)
    Q_PROPERTY(double atmosphericImageSaturation MEMBER atmosphericImageSaturation)
    Q_PROPERTY(double atmosphericImageVerticalOffset MEMBER atmosphericImageVerticalOffset)
    Q_PROPERTY(double atmosphericImageBlurRadius MEMBER atmosphericImageBlurRadius)
    Q_PROPERTY(double atmosphericImageMaskVerticalOffset MEMBER atmosphericImageMaskVerticalOffset)
    Q_PROPERTY(double atmosphericMinimumExtraHeight MEMBER atmosphericMinimumExtraHeight)
    Q_PROPERTY(double transitionMaterialOpacity MEMBER transitionMaterialOpacity)
    Q_PROPERTY(double transitionMaterialTintOpacity MEMBER transitionMaterialTintOpacity)
    Q_PROPERTY(double transitionMaterialScrollTintBoost MEMBER transitionMaterialScrollTintBoost)
    Q_PROPERTY(double transitionMaterialFadeHeight MEMBER transitionMaterialFadeHeight)
    Q_PROPERTY(double transitionMaterialContinuationHeight MEMBER transitionMaterialContinuationHeight)
    Q_PROPERTY(double transitionMaterialVerticalOffset MEMBER transitionMaterialVerticalOffset)
    Q_PROPERTY(int transitionMaterial MEMBER transitionMaterial)
    Q_PROPERTY(int transitionMaterialBlendingMode MEMBER transitionMaterialBlendingMode)
    Q_PROPERTY(QColor backgroundColor MEMBER backgroundColor)
    Q_PROPERTY(bool fillsViewportHeight MEMBER fillsViewportHeight)
    Q_PROPERTY(double boundaryMaterialFadeAboveHeight MEMBER boundaryMaterialFadeAboveHeight)
    Q_PROPERTY(double boundaryMaterialFadeBelowHeight MEMBER boundaryMaterialFadeBelowHeight)
    Q_PROPERTY(double boundaryMaterialTintOpacity MEMBER boundaryMaterialTintOpacity)

public:
    double minimumHeroHeight = 470;
    // Applied after the minimum, so it wins if the two are given in reverse order.
    double maximumHeroHeight = 700;
    // Width over height: 1410 wide gives 600, while 940 gives 400 and is raised to the minimum.
    double heroAspectRatio = 2.35;
    // Scrolling tracked beyond the hero's height; at height 470 the stored offset ends at 690.
    double scrollFadeExtension = 220;
    // Smaller scroll steps are not published, except on arrival at 0 or at the end.
    double scrollOffsetUpdateThreshold = 0.75;
    double pageProgressUpdateThreshold = 0.001;
    double heroMediaVerticalOffset = 0;
    // Shared between two crossfading artworks, not applied in full to each.
    double atmosphericImageOpacity = 0.46;
    double atmosphericImageSaturation = 1.25;
    double atmosphericImageVerticalOffset = 0;
    double atmosphericImageBlurRadius = 15;
    double atmosphericImageMaskVerticalOffset = 20;
    double atmosphericMinimumExtraHeight = 260;
    double transitionMaterialOpacity = 1.0;
    double transitionMaterialTintOpacity = 0.3;
    // Added in proportion to scroll progress: the tint grows from 0.3 to 0.7 with these defaults.
    double transitionMaterialScrollTintBoost = 0.4;
    double transitionMaterialFadeHeight = 149;
    double transitionMaterialContinuationHeight = 90;
    // Negative moves the ramp up: with the two lengths above it starts 219 above the fade line and
    // ends 20 below it.
    double transitionMaterialVerticalOffset = -70;
    // The material's raw values: the HUD window material, blending within the window.
    int transitionMaterial = 13;
    int transitionMaterialBlendingMode = 1;
    QColor backgroundColor;
    // When true, the hero is at least as tall as the viewport plus its top inset, even beyond the
    // maximum height.
    bool fillsViewportHeight = false;
    // Reach of the band on each side of the fade line; negative values count as 0, and two zeros
    // hide the band.
    double boundaryMaterialFadeAboveHeight = 130;
    double boundaryMaterialFadeBelowHeight = 420;
    double boundaryMaterialTintOpacity = 0.16;

    static AtmosphericHeroScrollConfiguration discover();
    static AtmosphericHeroScrollConfiguration detail();

    // Compares all members, including ones added later. The setter moc generates for a MEMBER
    // property with a NOTIFY signal relies on such a comparison.
    bool operator==(const AtmosphericHeroScrollConfiguration&) const = default;
};
