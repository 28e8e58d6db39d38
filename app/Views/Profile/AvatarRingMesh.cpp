#include "AvatarRingMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// Below half a step of an 8-bit channel.
constexpr double faintest = 0.5 / 255;

} // namespace

QList<AvatarRingMesh::Circle> AvatarRingMesh::featheredBand(double inner, double outer, double feather)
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

QList<AvatarRingMesh::Circle> AvatarRingMesh::blurred(const Profile& profile, double sigma, double from, double reach,
                                                      double step)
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
                sum += weights[i + kernelSteps] * weights[j + kernelSteps] * profile(std::hypot(r + i * step, j * step));
            }
        }
        circles.append({r, sum / (total * total)});
    }
    return circles;
}

QList<AvatarRingMesh::Circle> AvatarRingMesh::simplified(const QList<Circle>& circles, double tolerance)
{
    // Every triangle costs a software rasteriser more than its pixels: keep only the circles that the
    // bands between their neighbours would not give closely enough.
    if (circles.isEmpty()) {
        return {};
    }
    QList<Circle> kept{circles.first()};
    qsizetype anchor = 0;
    for (qsizetype candidate = 2; candidate < circles.size(); ++candidate) {
        const Circle& from = circles[anchor];
        const Circle& to = circles[candidate];
        const bool fits = std::all_of(circles.cbegin() + anchor + 1, circles.cbegin() + candidate, [&](const Circle& c) {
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

QColor AvatarRingMesh::gradientAt(const QList<QColor>& stops, double turn)
{
    if (stops.size() == 1) {
        return stops.first();
    }
    const double position = std::clamp(turn, 0.0, 1.0) * double(stops.size() - 1);
    const int index = std::min(int(position), int(stops.size()) - 2);
    const double along = position - index;
    const QColor& from = stops[index];
    const QColor& to = stops[index + 1];
    const auto mix = [along](double a, double b) { return a + (b - a) * along; };
    return QColor::fromRgbF(float(mix(from.redF(), to.redF())), float(mix(from.greenF(), to.greenF())),
                            float(mix(from.blueF(), to.blueF())), float(mix(from.alphaF(), to.alphaF())));
}

void AvatarRingMesh::appendCircles(QPointF center, const QList<Circle>& circles, const QList<QColor>& stops,
                                   int segments)
{
    if (circles.size() < 2 || stops.isEmpty()) {
        return;
    }
    // A circle of radius 0 (only the first may be) is one vertex; every other has `segments`, joined at
    // the seam.
    const auto pointsOf = [segments](const Circle& circle) { return circle.radius > 0 ? segments : 1; };
    QList<QColor> colors;
    for (int k = 0; k < segments; ++k) {
        colors.append(gradientAt(stops, double(k) / segments));
    }
    QList<qsizetype> starts;
    for (const Circle& circle : circles) {
        starts.append(vertices_.size());
        const double alpha = std::clamp(circle.alpha, 0.0, 1.0);
        for (int k = 0; k < pointsOf(circle); ++k) {
            const double angle = 2 * std::numbers::pi * k / segments;
            const QColor& color = colors[k];
            const double a = alpha * color.alphaF();
            const auto channel = [a](double value) { return uchar(std::lround(value * a * 255)); };
            QSGGeometry::ColoredPoint2D point;
            point.set(float(center.x() + circle.radius * std::cos(angle)),
                      float(center.y() + circle.radius * std::sin(angle)), channel(color.redF()),
                      channel(color.greenF()), channel(color.blueF()), uchar(std::lround(a * 255)));
            vertices_.append(point);
        }
    }
    for (qsizetype c = 0; c + 1 < circles.size(); ++c) {
        const auto inner = quint16(starts[c]);
        const auto outer = quint16(starts[c + 1]);
        const bool fan = pointsOf(circles[c]) == 1;
        for (int k = 0; k < segments; ++k) {
            const auto next = quint16((k + 1) % segments);
            if (fan) {
                indices_.append({inner, quint16(outer + k), quint16(outer + next)});
            } else {
                indices_.append({quint16(inner + k), quint16(outer + k), quint16(outer + next)});
                indices_.append({quint16(inner + k), quint16(outer + next), quint16(inner + next)});
            }
        }
    }
}

void AvatarRingMesh::clear()
{
    vertices_.clear();
    indices_.clear();
}

void AvatarRingMesh::fill(QSGGeometry& geometry) const
{
    if (geometry.vertexCount() != vertices_.size() || geometry.indexCount() != indices_.size()) {
        geometry.allocate(int(vertices_.size()), int(indices_.size()));
    }
    std::memcpy(geometry.vertexDataAsColoredPoint2D(), vertices_.constData(),
                vertices_.size() * sizeof(QSGGeometry::ColoredPoint2D));
    std::memcpy(geometry.indexDataAsUShort(), indices_.constData(), indices_.size() * sizeof(quint16));
    geometry.markVertexDataDirty();
    geometry.markIndexDataDirty();
}
