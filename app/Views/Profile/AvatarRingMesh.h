#pragma once

#include <QColor>
#include <QList>
#include <QPointF>
#include <QSGGeometry>
#include <functional>

// Triangles in premultiplied vertex colours for the round layers of an avatar: bands between concentric
// circles, each circle with its own opacity and coloured along an angular gradient. Edges fade out over a
// pixel instead of being multisampled, and blur is a radial opacity profile worked out once, so a frame
// changes only transforms and the few vertices of the dots.
class AvatarRingMesh {
public:
    struct Circle {
        double radius;
        double alpha;
    };
    using Profile = std::function<double(double radius)>;

    // A solid band from `inner` to `outer` (a disc for inner 0) whose edges fade over `feather`.
    static QList<Circle> featheredBand(double inner, double outer, double feather);
    // `profile`'s opacity by radius after a Gaussian blur of deviation `sigma`, sampled every `step` from
    // `from` to `reach`.
    static QList<Circle> blurred(const Profile& profile, double sigma, double from, double reach, double step);
    // Without the circles that linear bands between the others reproduce within `tolerance`, and without
    // those too faint to show at either end.
    static QList<Circle> simplified(const QList<Circle>& circles, double tolerance);
    // The colour `turn` (0 ... 1) of the way along evenly spaced stops.
    static QColor gradientAt(const QList<QColor>& stops, double turn);

    // Bands between neighbouring `circles` about `center`; a circle's colour at angle a (degrees, clockwise
    // from the right) is the gradient's at a / 360, times the circle's alpha. One stop makes a plain colour.
    void appendCircles(QPointF center, const QList<Circle>& circles, const QList<QColor>& stops, int segments);
    void clear();
    bool isEmpty() const { return indices_.isEmpty(); }
    const QList<QSGGeometry::ColoredPoint2D>& vertices() const { return vertices_; }
    const QList<quint16>& indices() const { return indices_; }
    // Into `geometry` (coloured points, 16-bit indices, triangles), reallocating only when the counts change.
    void fill(QSGGeometry& geometry) const;

private:
    QList<QSGGeometry::ColoredPoint2D> vertices_;
    QList<quint16> indices_;
};
