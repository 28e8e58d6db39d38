#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QSizeF>

// The welcome page's glow as one still picture: an ellipse of the glow's colours, the application icon
// brightened, saturated and blurred over it, and the whole softened once more; nothing is cut to the
// area. Drawn on the processor
// once per size and appearance, so the page needs no blur passes (nor shaders built at run time) while
// it is shown.
class OnboardingGlowRenderer {
public:
    struct Parameters {
        QSizeF size;              // the area the glow belongs to, in pixels
        double devicePixelRatio = 1;
        QList<QColor> stops;      // the ellipse's gradient, from its top left to its bottom right
        QImage icon;              // none: the ellipse alone
        double iconSize = 0;      // the icon's square, centred 8 px below the area's centre
        double iconSaturation = 1;
        double iconBrightness = 0;
        double iconOpacity = 1;
        bool iconPlusLighter = false; // the icon adds its light to the ellipse instead of covering it
        double iconBlur = 60;     // standard deviations, in pixels
        double layerBlur = 52;
    };

    // How far the softened picture reaches beyond the area on its farthest side.
    static double margin(const Parameters& parameters);
    // The area grown by `margin` on every side, at the device pixel ratio.
    static QImage render(const Parameters& parameters);

    // A Gaussian blur of a premultiplied picture by three box passes each way; pixels outside count as
    // clear. Public for its tests.
    static void blur(QImage& image, double deviation);
};
