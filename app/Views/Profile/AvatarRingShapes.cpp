#include "AvatarRingShapes.h"

#include <algorithm>
#include <cmath>

namespace {

// Below half a step of an 8-bit channel.
constexpr double faintest = 0.5 / 255;

} // namespace

QList<AvatarRingShapes::Circle> AvatarRingShapes::featheredBand(double inner, double outer, double feather)
{
    const double half = feather / 2;
    if (inner <= 0) {
        if (outer <= half) {
            return {{0, outer / half}, {outer + half, 0}};
        }
        return {{0, 1}, {outer - half, 1}, {outer + half, 0}};
    }
    // A band thinner than the feather keeps its middle at the coverage it has.
    const double middle = (inner + outer) / 2;
    const double core = std::min(1.0, (outer - inner) / feather);
    return {{inner - half, 0},
            {std::min(inner + half, middle), core},
            {std::max(outer - half, middle), core},
            {outer + half, 0}};
}

QList<AvatarRingShapes::Circle> AvatarRingShapes::blurred(const Profile& profile, double sigma, double from,
                                                          double reach, double step)
{
    // The blur of a round shape is round: sample it along one radius, summing the shape under a
    // Gaussian kernel in both directions around each sample.
    const int kernelSteps = int(std::ceil(3 * sigma / step));
    QList<double> weights;
    double total = 0;
    for (int i = -kernelSteps; i <= kernelSteps; ++i) {
        const double x = i * step;
        weights.append(std::exp(-x * x / (2 * sigma * sigma)));
        total += weights.last();
    }
    QList<Circle> circles;
    for (double r = from; r <= reach + step / 2; r += step) {
        double sum = 0;
        for (int i = -kernelSteps; i <= kernelSteps; ++i) {
            for (int j = -kernelSteps; j <= kernelSteps; ++j) {
                sum += weights[i + kernelSteps] * weights[j + kernelSteps] *
                       profile(std::hypot(r + i * step, j * step));
            }
        }
        circles.append({r, sum / (total * total)});
    }
    return circles;
}

QList<AvatarRingShapes::Circle> AvatarRingShapes::simplified(const QList<Circle>& circles, double tolerance)
{
    // Keep only the circles that straight lines between their neighbours would not give closely enough,
    // so that the layers end where they stop showing.
    if (circles.isEmpty()) {
        return {};
    }
    QList<Circle> kept{circles.first()};
    qsizetype anchor = 0;
    for (qsizetype candidate = 2; candidate < circles.size(); ++candidate) {
        const Circle& from = circles[anchor];
        const Circle& to = circles[candidate];
        const bool fits =
            std::all_of(circles.cbegin() + anchor + 1, circles.cbegin() + candidate, [&](const Circle& c) {
                const double along = (c.radius - from.radius) / (to.radius - from.radius);
                return std::abs(from.alpha + (to.alpha - from.alpha) * along - c.alpha) <= tolerance;
            });
        if (!fits) {
            anchor = candidate - 1;
            kept.append(circles[anchor]);
        }
    }
    if (circles.size() > 1) {
        kept.append(circles.last());
    }
    const auto visible = [](const Circle& circle) { return circle.alpha >= faintest; };
    const auto first = std::find_if(kept.cbegin(), kept.cend(), visible);
    const auto last = std::find_if(kept.crbegin(), kept.crend(), visible).base();
    if (first >= last) {
        return {};
    }
    // Keep one faint circle on either side, so the profile ends at nothing rather than at a step.
    const qsizetype begin = std::max<qsizetype>(0, first - kept.cbegin() - 1);
    const qsizetype end = std::min<qsizetype>(kept.size(), last - kept.cbegin() + 1);
    return kept.mid(begin, end - begin);
}

QColor AvatarRingShapes::gradientAt(const QList<QColor>& stops, double turn)
{
    if (stops.size() == 1) {
        return stops.first();
    }
    QList<Color> straight;
    for (const QColor& stop : stops) {
        straight.append(colorOf(stop));
    }
    const Color color = gradientAt(straight, std::clamp(turn, 0.0, 1.0));
    return QColor::fromRgbF(float(color.r), float(color.g), float(color.b), float(color.a));
}

AvatarRingShapes::Color AvatarRingShapes::gradientAt(const QList<Color>& stops, double turn)
{
    if (stops.size() == 1) {
        return stops.first();
    }
    const double position = turn * double(stops.size() - 1);
    const int index = std::clamp(int(position), 0, int(stops.size()) - 2);
    const double along = position - index;
    const Color& from = stops[index];
    const Color& to = stops[index + 1];
    const auto mix = [along](double a, double b) { return a + (b - a) * along; };
    return {mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b), mix(from.a, to.a)};
}

AvatarRingShapes::Color AvatarRingShapes::colorOf(const QColor& color)
{
    return {color.redF(), color.greenF(), color.blueF(), color.alphaF()};
}
