#include "TieredAvatarRings.h"

#include "TieredAvatarGeometry.h"

#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGTransformNode>
#include <QSGVertexColorMaterial>
#include <algorithm>

namespace {

// Edges within a tenth of a pixel of the circle at the avatar's sizes (a third for the soft glows), and
// few triangles.
constexpr int ringSegments = 48;
constexpr int glowSegments = 32;
constexpr int dotSegments = 8;
// Glows are soft: three 8-bit steps off is not to be seen, and each circle kept costs triangles.
constexpr double glowTolerance = 3.0 / 255;
constexpr double outerRingLineWidth = 1.5;

// The Gaussian deviations that spread about as far as a blur and a shadow of `radius`.
double blurDeviation(double radius)
{
    return radius / 2;
}

double shadowDeviation(double radius)
{
    return (radius + 1) / 3.3333;
}

QColor withAlpha(QColor color, double alpha)
{
    color.setAlphaF(float(color.alphaF() * alpha));
    return color;
}

QList<QColor> withAlpha(const QList<QColor>& colors, double alpha)
{
    QList<QColor> result;
    for (const QColor& color : colors) {
        result.append(withAlpha(color, alpha));
    }
    return result;
}

// Opacity `strength` out to `inner`, then falling evenly to nothing at `outer`.
AvatarRingMesh::Profile auraProfile(double strength, double inner, double outer)
{
    return [=](double r) { return r <= inner ? strength : r >= outer ? 0.0 : strength * (outer - r) / (outer - inner); };
}

QSGGeometryNode* makeMeshNode()
{
    auto* node = new QSGGeometryNode;
    auto* geometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), 0, 0,
                                     QSGGeometry::UnsignedShortType);
    geometry->setDrawingMode(QSGGeometry::DrawTriangles);
    node->setGeometry(geometry);
    node->setFlag(QSGNode::OwnsGeometry);
    node->setMaterial(new QSGVertexColorMaterial);
    node->setFlag(QSGNode::OwnsMaterial);
    return node;
}

QSGTransformNode* makeTurningNode()
{
    auto* transform = new QSGTransformNode;
    transform->appendChildNode(makeMeshNode());
    return transform;
}

void show(QSGGeometryNode* node, const AvatarRingMesh& mesh)
{
    mesh.fill(*node->geometry());
    node->markDirty(QSGNode::DirtyGeometry);
}

QSGGeometryNode* meshOf(QSGNode* transform)
{
    return static_cast<QSGGeometryNode*>(transform->firstChild());
}

} // namespace

TieredAvatarRings::TieredAvatarRings(QQuickItem* parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
    connect(this, &QQuickItem::widthChanged, this, &QQuickItem::update);
    connect(this, &QQuickItem::heightChanged, this, &QQuickItem::update);
}

void TieredAvatarRings::setGeometry(TieredAvatarGeometry* geometry)
{
    if (geometry == geometry_) {
        return;
    }
    if (geometry_) {
        disconnect(geometry_, nullptr, this, nullptr);
    }
    geometry_ = geometry;
    if (geometry_) {
        connect(geometry_, &TieredAvatarGeometry::styleChanged, this, [this] {
            shapesDirty_ = true;
            update();
        });
        connect(geometry_, &TieredAvatarGeometry::geometryChanged, this, &QQuickItem::update);
    }
    shapesDirty_ = true;
    update();
    emit geometryObjectChanged();
}

AvatarRingMesh TieredAvatarRings::auraMesh(const TieredAvatarGeometry& geometry)
{
    AvatarRingMesh mesh;
    if (!geometry.hasAuras()) {
        return mesh;
    }
    const double size = geometry.size();
    // Within the picture's edge the auras are hidden, so they are drawn from there outwards: every pixel
    // costs a software rasteriser its blending.
    const auto blurredAura = [size](double strength, double inner, double outer, double blur) {
        return AvatarRingMesh::blurred(auraProfile(strength, inner * size, outer * size), blurDeviation(blur),
                                       size / 2 - 1, outer * size, 1.0);
    };
    // Each aura ends at the edge of its frame, the blur with it; the close one lies over the wide one
    // as a layer would, so one band draws both.
    QList<AvatarRingMesh::Circle> both = blurredAura(0.25, 0.4, 0.75, 20);
    const QList<AvatarRingMesh::Circle> close = blurredAura(0.15, 0.35, 0.65, 12);
    for (qsizetype i = 0; i < close.size(); ++i) {
        both[i].alpha += close[i].alpha * (1 - both[i].alpha);
    }
    // The little left at the frame's edge fades out over its last pixels, so that no circle shows there.
    constexpr double fade = 6;
    for (AvatarRingMesh::Circle& circle : both) {
        circle.alpha *= std::clamp((both.last().radius - circle.radius) / fade, 0.0, 1.0);
    }
    mesh.appendCircles({}, AvatarRingMesh::simplified(both, glowTolerance),
                       {ProfileTier::colors(ProfileTier::Tier(geometry.tierValue())).first()}, glowSegments);
    return mesh;
}

AvatarRingMesh TieredAvatarRings::mainRingMesh(const TieredAvatarGeometry& geometry, double feather)
{
    const auto tier = ProfileTier::Tier(geometry.tierValue());
    const double outer = geometry.mainRingFrame() / 2;
    const double inner = outer - geometry.ringLineWidth();
    AvatarRingMesh mesh;
    if (geometry.ringShadowOpacity() > 0) {
        const double sigma = shadowDeviation(geometry.ringShadowRadius());
        const auto ring = [=](double r) { return r >= inner && r <= outer ? 1.0 : 0.0; };
        const QList<QColor> color{withAlpha(ProfileTier::colors(tier).first(), geometry.ringShadowOpacity())};
        // Within the picture's edge and under the opaque ring the shadow is hidden: it is drawn in the gap
        // inside the ring and outside it.
        const auto shadowBetween = [&](double from, double to) {
            mesh.appendCircles({}, AvatarRingMesh::simplified(AvatarRingMesh::blurred(ring, sigma, from, to, 0.5),
                                                              glowTolerance),
                               color, glowSegments);
        };
        shadowBetween(geometry.size() / 2 - 1, inner + feather);
        shadowBetween(outer - feather, outer + 3 * sigma + 1);
    }
    mesh.appendCircles({}, AvatarRingMesh::featheredBand(inner, outer, feather), ProfileTier::ringColors(tier),
                       ringSegments);
    return mesh;
}

AvatarRingMesh TieredAvatarRings::outerRingMesh(const TieredAvatarGeometry& geometry, double feather)
{
    AvatarRingMesh mesh;
    if (geometry.hasOuterRing()) {
        const double outer = geometry.outerRingFrame() / 2;
        mesh.appendCircles({}, AvatarRingMesh::featheredBand(outer - outerRingLineWidth, outer, feather),
                           withAlpha(ProfileTier::ringColors(ProfileTier::Tier(geometry.tierValue())), 0.3),
                           ringSegments);
    }
    return mesh;
}

AvatarRingMesh TieredAvatarRings::dotsMesh(const TieredAvatarGeometry& geometry, QPointF center, double feather)
{
    AvatarRingMesh mesh;
    const auto tier = ProfileTier::Tier(geometry.tierValue());
    for (const TieredAvatarGeometry::Dot& dot : TieredAvatarGeometry::dots(tier, geometry.size(), geometry.rotation())) {
        mesh.appendCircles(center + dot.offset, AvatarRingMesh::featheredBand(0, dot.diameter / 2, feather),
                           {withAlpha(dot.color, dot.opacity)}, dotSegments);
    }
    return mesh;
}

QSGNode* TieredAvatarRings::updatePaintNode(QSGNode* old, UpdatePaintNodeData*)
{
    if (!geometry_) {
        delete old;
        return nullptr;
    }
    QSGNode* root = old;
    if (!root) {
        root = new QSGNode;
        root->appendChildNode(makeTurningNode()); // auras
        root->appendChildNode(makeTurningNode()); // main ring and its shadow
        root->appendChildNode(makeTurningNode()); // outer ring
        root->appendChildNode(makeMeshNode());    // dots
        shapesDirty_ = true;
    }
    auto* auras = static_cast<QSGTransformNode*>(root->childAtIndex(0));
    auto* mainRing = static_cast<QSGTransformNode*>(root->childAtIndex(1));
    auto* outerRing = static_cast<QSGTransformNode*>(root->childAtIndex(2));
    auto* dots = static_cast<QSGGeometryNode*>(root->childAtIndex(3));

    const double feather = 1.0 / window()->effectiveDevicePixelRatio();
    if (shapesDirty_ || feather != builtFeather_) {
        show(meshOf(auras), auraMesh(*geometry_));
        show(meshOf(mainRing), mainRingMesh(*geometry_, feather));
        show(meshOf(outerRing), outerRingMesh(*geometry_, feather));
        shapesDirty_ = false;
        builtFeather_ = feather;
    }

    const QPointF center(width() / 2, height() / 2);
    const auto placed = [&](double scale, double degrees) {
        QMatrix4x4 matrix;
        matrix.translate(float(center.x()), float(center.y()));
        matrix.rotate(float(degrees), 0, 0, 1);
        matrix.scale(float(scale));
        return matrix;
    };
    auras->setMatrix(placed(geometry_->pulse(), 0));
    mainRing->setMatrix(placed(1, geometry_->rotation()));
    outerRing->setMatrix(placed(1, geometry_->outerRingStartAngle()));
    show(dots, dotsMesh(*geometry_, center, feather));
    return root;
}
