#include "TieredAvatarRings.h"

#include "TieredAvatarGeometry.h"

#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGVertexColorMaterial>
#include <algorithm>
#include <cmath>

namespace {

constexpr int dotSegments = 8;
// Glows are soft: three 8-bit steps off is not to be seen, and each circle kept costs triangles.
constexpr double glowTolerance = 3.0 / 255;
// Edges within a tenth of a pixel of the circle, glows within a third.
constexpr double edgeFlatness = 0.1;
constexpr double glowFlatness = 1.0 / 3;
constexpr double outerRingLineWidth = 1.5;

// Within this the picture covers everything behind it.
double hiddenWithin(double size)
{
    return size / 2 - 1;
}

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
    return [=](double r) {
        return r <= inner ? strength : r >= outer ? 0.0 : strength * (outer - r) / (outer - inner);
    };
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

TieredAvatarRings::Shapes TieredAvatarRings::shapes(const TieredAvatarGeometry& geometry, double feather)
{
    Shapes result;
    if (geometry.hasAuras()) {
        const double size = geometry.size();
        // Within the picture's edge the auras are hidden, so they are drawn from there outwards (every
        // pixel costs a software rasteriser its blending); from a little inside, so that as they swell
        // they still start under the picture, and in whole steps from the wide one's edge.
        const double wideReach = geometry.wideAuraFrame() / 2;
        const double from = wideReach - std::ceil(wideReach - 0.95 * hiddenWithin(size));
        const auto blurredAura = [size, from](double strength, double inner, double outer, double blur) {
            return AvatarRingMesh::blurred(auraProfile(strength, inner * size, outer * size),
                                           blurDeviation(blur), from, outer * size, 1.0);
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
        result.auras = AvatarRingMesh::simplified(both, glowTolerance);
    }
    const double outer = geometry.mainRingFrame() / 2;
    const double inner = outer - geometry.ringLineWidth();
    if (geometry.ringShadowOpacity() > 0) {
        const double sigma = shadowDeviation(geometry.ringShadowRadius());
        const auto ring = [=](double r) { return r >= inner && r <= outer ? 1.0 : 0.0; };
        // Within the picture's edge and under the opaque ring the shadow is hidden: it lies in the gap
        // inside the ring and outside it.
        const auto shadowBetween = [&](double from, double to) {
            return AvatarRingMesh::simplified(AvatarRingMesh::blurred(ring, sigma, from, to, 0.5),
                                              glowTolerance);
        };
        result.shadow = shadowBetween(hiddenWithin(geometry.size()), inner + feather) +
                        shadowBetween(outer - feather, outer + 3 * sigma + 1);
    }
    result.mainRing = AvatarRingMesh::featheredBand(inner, outer, feather);
    if (geometry.hasOuterRing()) {
        const double edge = geometry.outerRingFrame() / 2;
        result.outerRing = AvatarRingMesh::featheredBand(edge - outerRingLineWidth, edge, feather);
    }
    return result;
}

QList<AvatarLayerStack::Layer> TieredAvatarRings::layers(const Shapes& shapes,
                                                         const TieredAvatarGeometry& geometry)
{
    const auto tier = ProfileTier::Tier(geometry.tierValue());
    const QColor tierColor = ProfileTier::colors(tier).first();
    return {{shapes.auras, {tierColor}, 0, geometry.pulse(), glowFlatness},
            {shapes.shadow, {withAlpha(tierColor, geometry.ringShadowOpacity())}, 0, 1, glowFlatness},
            {shapes.mainRing, ProfileTier::ringColors(tier), geometry.rotation(), 1, edgeFlatness},
            {shapes.outerRing, withAlpha(ProfileTier::ringColors(tier), 0.3), geometry.outerRingStartAngle(),
             1, edgeFlatness}};
}

AvatarRingMesh TieredAvatarRings::dotsMesh(const TieredAvatarGeometry& geometry, QPointF center,
                                           double feather)
{
    AvatarRingMesh mesh;
    const auto tier = ProfileTier::Tier(geometry.tierValue());
    for (const TieredAvatarGeometry::Dot& dot :
         TieredAvatarGeometry::dots(tier, geometry.size(), geometry.rotation())) {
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
    auto* node = static_cast<QSGGeometryNode*>(old);
    if (!node) {
        node = makeMeshNode();
        shapesDirty_ = true;
    }
    const double feather = 1.0 / window()->effectiveDevicePixelRatio();
    if (shapesDirty_ || feather != builtFeather_) {
        shapes_ = shapes(*geometry_, feather);
        shapesDirty_ = false;
        builtFeather_ = feather;
    }
    // One mesh, the dots over the rings: each frame composites the layers at their angles anew.
    const QPointF center(width() / 2, height() / 2);
    mesh_.clear();
    AvatarLayerStack::appendTo(mesh_, center, layers(shapes_, *geometry_), hiddenWithin(geometry_->size()),
                               glowTolerance);
    mesh_.append(dotsMesh(*geometry_, center, feather));
    mesh_.fill(*node->geometry());
    node->markDirty(QSGNode::DirtyGeometry);
    return node;
}
