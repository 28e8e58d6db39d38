#include "AvatarLayerStack.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using Color = AvatarRingMesh::Color;

// Radii closer than this draw the same pixels.
constexpr double sameRadius = 1e-3;
// The angles at which circles are compared when leaving them out.
constexpr int probes = 24;

Color premultiplied(const Color& color, double alpha)
{
    const double a = color.a * alpha;
    return {color.r * a, color.g * a, color.b * a, a};
}

bool contains(const AvatarLayerStack::Layer& layer, double radius)
{
    return !layer.circles.isEmpty() && radius >= layer.circles.first().radius * layer.scale - sameRadius &&
           radius <= layer.circles.last().radius * layer.scale + sameRadius;
}

// The layers' colours at any radius and angle, from their opacities at each radius worked out once.
class Sections {
public:
    Sections(const QList<AvatarLayerStack::Layer>& layers, const QList<double>& radii) : layers_(layers)
    {
        for (const AvatarLayerStack::Layer& layer : layers) {
            QList<Color> colors;
            for (const QColor& stop : layer.stops) {
                colors.append(AvatarRingMesh::colorOf(stop));
            }
            stops_.append(colors);
        }
        alphas_.reserve(radii.size() * layers.size());
        for (double radius : radii) {
            for (const AvatarLayerStack::Layer& layer : layers) {
                alphas_.append(AvatarLayerStack::alphaAt(layer, radius));
            }
        }
    }

    // Whether the colour at the `c`th radius changes with the angle: a gradient shows there.
    bool turns(qsizetype c) const
    {
        for (qsizetype i = 0; i < layers_.size(); ++i) {
            if (stops_[i].size() > 1 && alphas_[c * layers_.size() + i] > 0) {
                return true;
            }
        }
        return false;
    }

    // At the `c`th radius, `turn` (0 ... 1) of the way round from the right, clockwise.
    Color at(qsizetype c, double turn) const
    {
        Color color{0, 0, 0, 0};
        for (qsizetype i = 0; i < layers_.size(); ++i) {
            const double alpha = alphas_[c * layers_.size() + i];
            if (alpha <= 0) {
                continue;
            }
            const QList<Color>& stops = stops_[i];
            double along = 0;
            if (stops.size() > 1) {
                along = turn - layers_[i].turn / 360;
                along -= std::floor(along);
            }
            color =
                AvatarLayerStack::over(color, premultiplied(AvatarRingMesh::gradientAt(stops, along), alpha));
        }
        return color;
    }

private:
    const QList<AvatarLayerStack::Layer>& layers_;
    QList<QList<Color>> stops_;
    QList<double> alphas_;
};

} // namespace

QList<double> AvatarLayerStack::mergedRadii(const QList<Layer>& layers, double inner)
{
    // From the first circle drawn, where all lie beyond `inner`.
    double first = std::numeric_limits<double>::infinity();
    for (const Layer& layer : layers) {
        first = layer.circles.isEmpty() ? first : std::min(first, layer.circles.first().radius * layer.scale);
    }
    if (std::isinf(first)) {
        return {};
    }
    inner = std::max(inner, first);
    QList<double> radii{inner};
    for (const Layer& layer : layers) {
        for (const AvatarRingMesh::Circle& circle : layer.circles) {
            if (circle.radius * layer.scale > inner) {
                radii.append(circle.radius * layer.scale);
            }
        }
    }
    std::sort(radii.begin(), radii.end());
    radii.erase(
        std::unique(radii.begin(), radii.end(), [](double a, double b) { return b - a < sameRadius; }),
        radii.end());
    return radii;
}

double AvatarLayerStack::alphaAt(const Layer& layer, double radius)
{
    if (!contains(layer, radius)) {
        return 0;
    }
    const QList<AvatarRingMesh::Circle>& circles = layer.circles;
    const double r = radius / layer.scale;
    const auto above =
        std::lower_bound(circles.cbegin(), circles.cend(), r,
                         [](const AvatarRingMesh::Circle& c, double value) { return c.radius < value; });
    if (above == circles.cbegin() || above == circles.cend()) {
        return std::clamp(above == circles.cend() ? circles.last().alpha : above->alpha, 0.0, 1.0);
    }
    const AvatarRingMesh::Circle& below = *(above - 1);
    const double along = (r - below.radius) / (above->radius - below.radius);
    return std::clamp(below.alpha + (above->alpha - below.alpha) * along, 0.0, 1.0);
}

AvatarLayerStack::Color AvatarLayerStack::over(const Color& below, const Color& above)
{
    const double keep = 1 - above.a;
    return {above.r + below.r * keep, above.g + below.g * keep, above.b + below.b * keep,
            above.a + below.a * keep};
}

QList<qsizetype> AvatarLayerStack::kept(const QList<double>& radii, const QList<QList<Color>>& colors,
                                        double tolerance)
{
    if (radii.isEmpty()) {
        return {};
    }
    const auto within = [tolerance](double seen, double wanted) {
        return std::abs(seen - wanted) <= tolerance;
    };
    const auto bridges = [&](qsizetype from, qsizetype to) {
        for (qsizetype c = from + 1; c < to; ++c) {
            const double along = (radii[c] - radii[from]) / (radii[to] - radii[from]);
            for (qsizetype k = 0; k < colors[c].size(); ++k) {
                const Color& a = colors[from][k];
                const Color& b = colors[to][k];
                const Color& wanted = colors[c][k];
                const auto mix = [along](double x, double y) { return x + (y - x) * along; };
                if (!within(mix(a.r, b.r), wanted.r) || !within(mix(a.g, b.g), wanted.g) ||
                    !within(mix(a.b, b.b), wanted.b) || !within(mix(a.a, b.a), wanted.a)) {
                    return false;
                }
            }
        }
        return true;
    };
    QList<qsizetype> result{0};
    for (qsizetype candidate = 2; candidate < radii.size(); ++candidate) {
        if (!bridges(result.last(), candidate)) {
            result.append(candidate - 1);
        }
    }
    if (radii.size() > 1) {
        result.append(radii.size() - 1);
    }
    return result;
}

void AvatarLayerStack::appendTo(AvatarRingMesh& mesh, QPointF center, const QList<Layer>& layers,
                                double inner, double tolerance)
{
    const QList<double> radii = mergedRadii(layers, inner);
    if (radii.size() < 2) {
        return;
    }
    const Sections sections(layers, radii);
    QList<QList<Color>> probed;
    probed.reserve(radii.size());
    // Plain colours only are the same all round, and worked out once.
    const auto around = [&sections](qsizetype c, int count) {
        QList<Color> colors;
        colors.reserve(count);
        const bool turns = sections.turns(c);
        for (int k = 0; k < count; ++k) {
            colors.append(turns || k == 0 ? sections.at(c, double(k) / count) : colors.first());
        }
        return colors;
    };
    for (qsizetype c = 0; c < radii.size(); ++c) {
        probed.append(around(c, probes));
    }
    QList<double> keptRadii;
    QList<int> segments;
    QList<Color> colors;
    for (qsizetype c : kept(radii, probed, tolerance)) {
        const double radius = radii[c];
        double flatness = 1;
        for (const Layer& layer : layers) {
            flatness = contains(layer, radius) ? std::min(flatness, layer.flatness) : flatness;
        }
        keptRadii.append(radius);
        segments.append(radius > 0 ? AvatarRingMesh::segmentsFor(radius, flatness) : 1);
        colors.append(around(c, segments.last()));
    }
    mesh.appendBands(center, keptRadii, segments, colors);
}
