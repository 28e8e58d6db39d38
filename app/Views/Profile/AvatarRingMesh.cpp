/*
 * Builds triangle meshes for round shapes in two stages. Static functions describe a shape as
 * circles of radius and alpha, which can be thinned before use; the appending methods then turn
 * circles into coloured vertices and indices. appendCircles works out premultiplied colours and
 * hands them to appendBands, which places the vertices and zips neighbouring circles into
 * triangles. Everything gathers in one vertex list and one index list until fill copies both into
 * scene graph geometry. Indices are 16-bit, so one mesh must stay within 65,536 vertices.
 */
#include "AvatarRingMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// Below half a step of an 8-bit channel.
constexpr double faintest = 0.5 / 255;

// `by` more items, room made ahead as a list's own growth would, so that appending piece by piece stays
// linear.
template <typename T> void grow(QList<T>& list, qsizetype by)
{
    const qsizetype size = list.size() + by;
    // Doubles at least: a full list of 100 asked for 10 more reserves 200, not 110.
    if (list.capacity() < size) {
        list.reserve(std::max(size, 2 * list.capacity()));
    }
    list.resize(size);
}

} // namespace

QList<AvatarRingMesh::Circle> AvatarRingMesh::featheredBand(double inner, double outer, double feather)
{
    const double half = feather / 2;
    if (inner <= 0) {
        // A disc smaller than half the feather never reaches full opacity: with outer 0.25 and
        // feather 1, the centre has 0.5 and the fade ends at 0.75.
        if (outer <= half) {
            return {{0, outer / half}, {outer + half, 0}};
        }
        return {{0, 1}, {outer - half, 1}, {outer + half, 0}};
    }
    // A band thinner than the feather keeps its middle at the coverage it has.
    const double middle = (inner + outer) / 2;
    // A band from 10 to 10.5 with feather 1 gets core 0.5, and both middle circles fall on 10.25,
    // between zeros at 9.5 and 11. A band at least as wide as the feather gets core 1 and a flat
    // stretch between its fades.
    const double core = std::min(1.0, (outer - inner) / feather);
    return {{inner - half, 0},
            {std::min(inner + half, middle), core},
            {std::max(outer - half, middle), core},
            {outer + half, 0}};
}

// The kernel is cut off at three deviations and `step` spaces both the samples and the kernel.
// With sigma 2 and step 0.5 it has 12 steps to each side, so every sample calls `profile` 25 * 25
// = 625 times. Both sigma and step must be above 0.
QList<AvatarRingMesh::Circle> AvatarRingMesh::blurred(const Profile& profile, double sigma, double from,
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
    // Half a step of slack keeps the sample at `reach` when rounding in the repeated additions
    // carries r slightly past it.
    for (double r = from; r <= reach + step / 2; r += step) {
        double sum = 0;
        for (int i = -kernelSteps; i <= kernelSteps; ++i) {
            for (int j = -kernelSteps; j <= kernelSteps; ++j) {
                // The Gaussian separates into a weight for each direction, so one list serves
                // both. hypot gives the distance from the shape's centre, which stays positive
                // even where the kernel reaches across it.
                sum += weights[i + kernelSteps] * weights[j + kernelSteps] *
                       profile(std::hypot(r + i * step, j * step));
            }
        }
        // The weights of the whole square add up to total * total; dividing by that leaves a
        // uniformly opaque shape at 1 despite the cut-off kernel.
        circles.append({r, sum / (total * total)});
    }
    return circles;
}

// Greedy: from the last kept circle, the anchor, a straight line is stretched to ever farther
// candidates until a circle in between strays from it by more than `tolerance`. Radii must ascend,
// since positions along the line are divided by their difference.
QList<AvatarRingMesh::Circle> AvatarRingMesh::simplified(const QList<Circle>& circles, double tolerance)
{
    // Every triangle costs a software rasteriser more than its pixels: keep only the circles that the
    // bands between their neighbours would not give closely enough.
    if (circles.isEmpty()) {
        return {};
    }
    QList<Circle> kept{circles.first()};
    qsizetype anchor = 0;
    // Starts at 2 because nothing lies between the first two circles.
    for (qsizetype candidate = 2; candidate < circles.size(); ++candidate) {
        const Circle& from = circles[anchor];
        const Circle& to = circles[candidate];
        const bool fits =
            std::all_of(circles.cbegin() + anchor + 1, circles.cbegin() + candidate, [&](const Circle& c) {
                const double along = (c.radius - from.radius) / (to.radius - from.radius);
                return std::abs(from.alpha + (to.alpha - from.alpha) * along - c.alpha) <= tolerance;
            });
        if (!fits) {
            // The circle before the candidate is the farthest one the line could still reach, so
            // it is kept and the next line starts there.
            anchor = candidate - 1;
            kept.append(circles[anchor]);
        }
    }
    if (circles.size() > 1) {
        kept.append(circles.last());
    }
    const auto visible = [](const Circle& circle) { return circle.alpha >= faintest; };
    const auto first = std::find_if(kept.cbegin(), kept.cend(), visible);
    // The base of a reverse iterator is one past its element, so `last` is an exclusive end.
    const auto last = std::find_if(kept.crbegin(), kept.crend(), visible).base();
    // With no visible circle, `first` is the end and `last` the beginning.
    if (first >= last) {
        return {};
    }
    // Keep one faint circle on either side, so the profile ends at nothing rather than at a step.
    const qsizetype begin = std::max<qsizetype>(0, first - kept.cbegin() - 1);
    // For kept alphas 0, 0, 0.5, 0.2, 0, 0 the visible range is 2 to 4, widened to 1 to 5: 0, 0.5,
    // 0.2, 0 remain.
    const qsizetype end = std::min<qsizetype>(kept.size(), last - kept.cbegin() + 1);
    return kept.mid(begin, end - begin);
}

// Mixes the channels as they are, not premultiplied, through the overload below. `stops` must hold
// at least one colour.
QColor AvatarRingMesh::gradientAt(const QList<QColor>& stops, double turn)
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

AvatarRingMesh::Color AvatarRingMesh::gradientAt(const QList<Color>& stops, double turn)
{
    if (stops.size() == 1) {
        return stops.first();
    }
    const double position = turn * double(stops.size() - 1);
    // With 4 stops, turn 0.5 is position 1.5: halfway from stop 1 to stop 2. Turn 1 is position 3,
    // held to index 2 with `along` 1, so the last stop is reached without reading past it.
    const int index = std::clamp(int(position), 0, int(stops.size()) - 2);
    const double along = position - index;
    const Color& from = stops[index];
    const Color& to = stops[index + 1];
    const auto mix = [along](double a, double b) { return a + (b - a) * along; };
    return {mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b), mix(from.a, to.a)};
}

AvatarRingMesh::Color AvatarRingMesh::colorOf(const QColor& color)
{
    return {color.redF(), color.greenF(), color.blueF(), color.alphaF()};
}

// A side spanning angle 2 * pi / n departs from the arc by radius * (1 - cos(pi / n)), solved here
// for n. Radius 100 with flatness 0.1 gives pi / acos(0.999), about 70.2, so 71 sides.
int AvatarRingMesh::segmentsFor(double radius, double flatness)
{
    // Also keeps radius 0 out of the division and the argument of acos within its range.
    if (radius <= flatness) {
        return 3;
    }
    return std::max(3, int(std::ceil(std::numbers::pi / std::acos(1 - flatness / radius))));
}

void AvatarRingMesh::appendCircles(QPointF center, const QList<Circle>& circles, const QList<QColor>& stops,
                                   int segments)
{
    if (circles.size() < 2 || stops.isEmpty()) {
        return;
    }
    QList<Color> around;
    around.reserve(segments);
    for (int k = 0; k < segments; ++k) {
        // The gradient is worked out once for each angle and shared by all the circles. k /
        // segments stops short of 1, so the last side blends back to the first stop's colour.
        around.append(colorOf(gradientAt(stops, double(k) / segments)));
    }
    QList<double> radii;
    QList<int> counts;
    QList<Color> colors;
    colors.reserve(circles.size() * segments);
    for (const Circle& circle : circles) {
        radii.append(circle.radius);
        // A centre is a single vertex, which takes the colour at angle 0.
        counts.append(circle.radius > 0 ? segments : 1);
        const double alpha = std::clamp(circle.alpha, 0.0, 1.0);
        for (int k = 0; k < counts.last(); ++k) {
            // Premultiplies: circle alpha 0.5 and stop alpha 0.8 give a = 0.4, and a full red
            // channel becomes 0.4 as well.
            const double a = alpha * around[k].a;
            colors.append({around[k].r * a, around[k].g * a, around[k].b * a, a});
        }
    }
    appendBands(center, radii, counts, colors);
}

void AvatarRingMesh::appendBands(QPointF center, const QList<double>& radii, const QList<int>& segments,
                                 const QList<Color>& colors)
{
    // Rounded as std::lround would, without its cost: the values are never negative.
    const auto channel = [](double value) { return uchar(std::clamp(value, 0.0, 1.0) * 255 + 0.5); };
    qsizetype triangles = 0;
    for (qsizetype c = 0; c + 1 < radii.size(); ++c) {
        // Each step along either circle makes one triangle, and a centre has no steps: counts 8
        // and 12 make 20 triangles, 1 and 8 make 8. This must match the walk below, which writes
        // through a raw pointer.
        triangles += (segments[c] > 1 ? segments[c] : 0) + segments[c + 1];
    }
    QList<qsizetype> starts;
    // Starts count from the vertices already in the mesh, so the new indices need no offset later.
    qsizetype vertex = vertices_.size();
    grow(vertices_, colors.size());
    // Taken only after growing, which may move the list's storage.
    QSGGeometry::ColoredPoint2D* points = vertices_.data();
    qsizetype next = 0;
    for (qsizetype c = 0; c < radii.size(); ++c) {
        starts.append(vertex);
        // Turned on by one step at a time rather than a cosine and sine for each vertex.
        const double step = 2 * std::numbers::pi / segments[c];
        const double cosStep = std::cos(step);
        const double sinStep = std::sin(step);
        double x = radii[c];
        double y = 0;
        for (int k = 0; k < segments[c]; ++k) {
            const Color& color = colors[next++];
            points[vertex++].set(float(center.x() + x), float(center.y() + y), channel(color.r),
                                 channel(color.g), channel(color.b), channel(color.a));
            // Rotates the point by one step; the old x is needed for y, so the new one waits in
            // `turned`.
            const double turned = x * cosStep - y * sinStep;
            y = x * sinStep + y * cosStep;
            x = turned;
        }
    }
    qsizetype index = indices_.size();
    grow(indices_, 3 * triangles);
    quint16* corners = indices_.data();
    const auto triangle = [&](qsizetype a, qsizetype b, qsizetype c) {
        corners[index++] = quint16(a);
        corners[index++] = quint16(b);
        corners[index++] = quint16(c);
    };
    for (qsizetype c = 0; c + 1 < radii.size(); ++c) {
        const qsizetype inner = starts[c];
        const qsizetype outer = starts[c + 1];
        const int n = segments[c];
        const int m = segments[c + 1];
        // Walk both circles by angle, each triangle stepping one of them on: the one whose next vertex
        // comes first (a centre never steps).
        int i = 0;
        int j = 0;
        while (j < m || (n > 1 && i < n)) {
            // Compares (i + 1) / n with (j + 1) / m without dividing; ties step the outer circle.
            // With n = 4 and m = 8 the outer steps twice (8 < 4 and 8 < 8 both fail), then the
            // inner once (8 < 12).
            const bool innerFirst = n > 1 && i < n && (j == m || (i + 1) * m < (j + 1) * n);
            if (innerFirst) {
                // The remainders close the ring: after its last step a circle is back at its first
                // vertex.
                triangle(inner + i, outer + j % m, inner + (i + 1) % n);
                ++i;
            } else {
                triangle(inner + i % n, outer + j, outer + (j + 1) % m);
                ++j;
            }
        }
    }
}

void AvatarRingMesh::append(const AvatarRingMesh& other)
{
    // Read before the vertices are added, because `other`'s indices count from its own first
    // vertex.
    const auto offset = quint16(vertices_.size());
    vertices_.append(other.vertices_);
    indices_.reserve(indices_.size() + other.indices_.size());
    for (quint16 index : other.indices_) {
        indices_.append(quint16(offset + index));
    }
}

void AvatarRingMesh::clear()
{
    vertices_.clear();
    indices_.clear();
}

void AvatarRingMesh::fill(QSGGeometry& geometry) const
{
    // Allocating discards the old contents, which is harmless as both arrays are written in full
    // below.
    if (geometry.vertexCount() != vertices_.size() || geometry.indexCount() != indices_.size()) {
        geometry.allocate(int(vertices_.size()), int(indices_.size()));
    }
    std::memcpy(geometry.vertexDataAsColoredPoint2D(), vertices_.constData(),
                vertices_.size() * sizeof(QSGGeometry::ColoredPoint2D));
    std::memcpy(geometry.indexDataAsUShort(), indices_.constData(), indices_.size() * sizeof(quint16));
    // Without these marks a renderer may go on using data it uploaded earlier when the geometry's
    // pattern is static.
    geometry.markVertexDataDirty();
    geometry.markIndexDataDirty();
}
