#pragma once

#include <QColor>
#include <QList>
#include <functional>

// The round layers of an avatar as opacities by radius, sampled on concentric circles, and their angular
// gradients. Edges fade out over a pixel instead of being multisampled, and blur is a radial opacity
// profile worked out once, so a frame only turns and scales them.
class AvatarRingShapes {
public:
    struct Circle {
        double radius;
        double alpha;
    };
    // 0 ... 1, premultiplied or not as each use says.
    struct Color {
        double r, g, b, a;
    };
    using Profile = std::function<double(double radius)>;

    // A solid band from `inner` to `outer` (a disc for inner 0) whose edges fade over `feather`.
    static QList<Circle> featheredBand(double inner, double outer, double feather);
    // `profile`'s opacity by radius after a Gaussian blur of deviation `sigma`, sampled every `step` from
    // `from` to `reach`.
    static QList<Circle> blurred(const Profile& profile, double sigma, double from, double reach,
                                 double step);
    // Without the circles that linear bands between the others reproduce within `tolerance`, and without
    // those too faint to show at either end.
    static QList<Circle> simplified(const QList<Circle>& circles, double tolerance);
    // The colour `turn` (0 ... 1) of the way along evenly spaced stops.
    static QColor gradientAt(const QList<QColor>& stops, double turn);
    // The same over colours not premultiplied; `turn` within 0 ... 1.
    static Color gradientAt(const QList<Color>& stops, double turn);
    static Color colorOf(const QColor& color);
};
