#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QSGGeometry>
#include <functional>

// Triangles in premultiplied vertex colours for the round layers of an avatar: bands between concentric
// circles, each vertex in its own colour. Edges fade out over a pixel instead of being multisampled, and
// blur is a radial opacity profile worked out once, so a frame only colours and places vertices.
class AvatarRingMesh {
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
    // The fewest sides of a polygon about a circle of `radius` that stay within `flatness` of it.
    static int segmentsFor(double radius, double flatness);

    // Bands between neighbouring `circles` about `center`; a circle's colour at angle a (degrees, clockwise
    // from the right) is the gradient's at a / 360, times the circle's alpha. One stop makes a plain colour.
    void appendCircles(QPointF center, const QList<Circle>& circles, const QList<QColor>& stops,
                       int segments);
    // Bands between neighbouring circles of `radii` about `center`, circle c with `segments[c]` vertices
    // evenly from the right, clockwise (a radius of 0, only the first may be, with 1); `colors` holds
    // them all in that order, premultiplied. Neighbours with different counts are zipped together.
    void appendBands(QPointF center, const QList<double>& radii, const QList<int>& segments,
                     const QList<Color>& colors);
    // `other`'s triangles after these.
    void append(const AvatarRingMesh& other);
    // Without triangles, keeping the room they took.
    void clear();
    const QList<QSGGeometry::ColoredPoint2D>& vertices() const { return vertices_; }
    const QList<quint16>& indices() const { return indices_; }
    // Into `geometry` (coloured points, 16-bit indices, triangles), reallocating only when the counts change.
    void fill(QSGGeometry& geometry) const;

private:
    QList<QSGGeometry::ColoredPoint2D> vertices_;
    QList<quint16> indices_;
};
