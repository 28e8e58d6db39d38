#include "TieredAvatarRings.h"

#include "TieredAvatarGeometry.h"

#include <QImage>
#include <QQuickWindow>
#include <QSGGeometryNode>
#include <QSGTexture>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

// The sides of the bands the layers are drawn on: few triangles, and few pixels outside the layers.
constexpr int sides = 16;
// Glows are soft: three 8-bit steps off is not to be seen, and where they fade below it they end.
constexpr double glowTolerance = 3.0 / 255;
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
AvatarRingShapes::Profile auraProfile(double strength, double inner, double outer)
{
    return [=](double r) {
        return r <= inner ? strength : r >= outer ? 0.0 : strength * (outer - r) / (outer - inner);
    };
}

void setColor(float (&target)[4], const QColor& color)
{
    target[0] = color.redF();
    target[1] = color.greenF();
    target[2] = color.blueF();
    target[3] = color.alphaF();
}

QSGGeometryNode* makeNode(const QSGGeometry::AttributeSet& attributes, QSGMaterial* material)
{
    auto* node = new QSGGeometryNode;
    auto* geometry = new QSGGeometry(attributes, 0, 0, QSGGeometry::UnsignedShortType);
    geometry->setDrawingMode(QSGGeometry::DrawTriangles);
    node->setGeometry(geometry);
    node->setFlag(QSGNode::OwnsGeometry);
    node->setMaterial(material);
    node->setFlag(QSGNode::OwnsMaterial);
    return node;
}

// Bands between polygons of `sides` corners on the circles of radii[i] and radii[i + 1], for each pair
// (0, 1), (2, 3) ...; each point also carries its place from the centre. Neighbouring bands on one radius
// share their edge, so no pixel is drawn twice.
void placeBands(QSGGeometry& geometry, QPointF center, const QList<double>& radii)
{
    const int bands = int(radii.size() / 2);
    if (geometry.vertexCount() != bands * 2 * sides || geometry.indexCount() != bands * 6 * sides) {
        geometry.allocate(bands * 2 * sides, bands * 6 * sides);
    }
    QSGGeometry::TexturedPoint2D* points = geometry.vertexDataAsTexturedPoint2D();
    quint16* indices = geometry.indexDataAsUShort();
    for (int band = 0; band < bands; ++band) {
        const int first = 2 * sides * band;
        for (int k = 0; k < sides; ++k) {
            const double angle = 2 * std::numbers::pi * k / sides;
            for (int edge = 0; edge < 2; ++edge) {
                const double x = radii[2 * band + edge] * std::cos(angle);
                const double y = radii[2 * band + edge] * std::sin(angle);
                points[first + 2 * k + edge].set(float(center.x() + x), float(center.y() + y), float(x),
                                                 float(y));
            }
            const int next = (k + 1) % sides;
            const quint16 corners[6] = {quint16(first + 2 * k),     quint16(first + 2 * k + 1),
                                        quint16(first + 2 * next),  quint16(first + 2 * next),
                                        quint16(first + 2 * k + 1), quint16(first + 2 * next + 1)};
            std::copy(std::begin(corners), std::end(corners), indices + 6 * (band * sides + k));
        }
    }
    geometry.markVertexDataDirty();
    geometry.markIndexDataDirty();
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
            return AvatarRingShapes::blurred(auraProfile(strength, inner * size, outer * size),
                                             blurDeviation(blur), from, outer * size, 1.0);
        };
        // Each aura ends at the edge of its frame, the blur with it; the close one lies over the wide one
        // as a layer would, so one band draws both.
        QList<AvatarRingShapes::Circle> both = blurredAura(0.25, 0.4, 0.75, 20);
        const QList<AvatarRingShapes::Circle> close = blurredAura(0.15, 0.35, 0.65, 12);
        for (qsizetype i = 0; i < close.size(); ++i) {
            both[i].alpha += close[i].alpha * (1 - both[i].alpha);
        }
        // The little left at the frame's edge fades out over its last pixels, so that no circle shows there.
        constexpr double fade = 6;
        for (AvatarRingShapes::Circle& circle : both) {
            circle.alpha *= std::clamp((both.last().radius - circle.radius) / fade, 0.0, 1.0);
        }
        result.auras = AvatarRingShapes::simplified(both, glowTolerance);
    }
    const double outer = geometry.mainRingFrame() / 2;
    const double inner = outer - geometry.ringLineWidth();
    if (geometry.ringShadowOpacity() > 0) {
        const double sigma = shadowDeviation(geometry.ringShadowRadius());
        const auto ring = [=](double r) { return r >= inner && r <= outer ? 1.0 : 0.0; };
        // Within the picture's edge and under the opaque ring the shadow is hidden: it lies in the gap
        // inside the ring and outside it.
        const auto shadowBetween = [&](double from, double to) {
            return AvatarRingShapes::simplified(AvatarRingShapes::blurred(ring, sigma, from, to, 0.5),
                                                glowTolerance);
        };
        result.shadow = shadowBetween(hiddenWithin(geometry.size()), inner + feather) +
                        shadowBetween(outer - feather, outer + 3 * sigma + 1);
    }
    result.mainRing = AvatarRingShapes::featheredBand(inner, outer, feather);
    if (geometry.hasOuterRing()) {
        const double edge = geometry.outerRingFrame() / 2;
        result.outerRing = AvatarRingShapes::featheredBand(edge - outerRingLineWidth, edge, feather);
    }
    return result;
}

QList<AvatarLayerStack::Layer> TieredAvatarRings::layers(const Shapes& shapes,
                                                         const TieredAvatarGeometry& geometry)
{
    const auto tier = ProfileTier::Tier(geometry.tierValue());
    const QColor tierColor = ProfileTier::colors(tier).first();
    return {
        {shapes.auras, {tierColor}, 0, geometry.pulse()},
        {shapes.shadow, {withAlpha(tierColor, geometry.ringShadowOpacity())}, 0, 1},
        {shapes.mainRing, ProfileTier::ringColors(tier), geometry.rotation(), 1},
        {shapes.outerRing, withAlpha(ProfileTier::ringColors(tier), 0.3), geometry.outerRingStartAngle(), 1}};
}

QImage TieredAvatarRings::layerImage(const QList<AvatarLayerStack::Layer>& layers, double from, double to)
{
    // Stored as premultiplied so that the texture takes the bytes as they are: row 0 holds opacities.
    QImage image(textureWidth, 2, QImage::Format_ARGB32_Premultiplied);
    const auto channel = [](double value) { return int(std::clamp(value, 0.0, 1.0) * 255 + 0.5); };
    auto* radial = reinterpret_cast<QRgb*>(image.scanLine(0));
    auto* gradient = reinterpret_cast<QRgb*>(image.scanLine(1));
    for (int i = 0; i < textureWidth; ++i) {
        const double along = (i + 0.5) / textureWidth;
        const double radius = from + along * (to - from);
        int alphas[4] = {};
        for (qsizetype l = 0; l < std::min<qsizetype>(4, layers.size()); ++l) {
            AvatarLayerStack::Layer unscaled = layers[l];
            unscaled.scale = 1;
            alphas[l] = channel(AvatarLayerStack::alphaAt(unscaled, radius));
        }
        radial[i] = qRgba(alphas[0], alphas[1], alphas[2], alphas[3]);
        const QColor color = layers.size() > 2 && !layers[2].stops.isEmpty()
                                 ? AvatarRingShapes::gradientAt(layers[2].stops, along)
                                 : QColor(Qt::transparent);
        gradient[i] = qRgba(channel(color.redF()), channel(color.greenF()), channel(color.blueF()),
                            channel(color.alphaF()));
    }
    return image;
}

AvatarRingsMaterial::Uniforms TieredAvatarRings::uniforms(const QList<AvatarLayerStack::Layer>& layers,
                                                          double from, double to)
{
    AvatarRingsMaterial::Uniforms result;
    const auto stop = [&](qsizetype l) {
        return l < layers.size() && !layers[l].stops.isEmpty() ? layers[l].stops.first()
                                                               : QColor(Qt::transparent);
    };
    result.invPulse = float(layers.isEmpty() ? 1 : 1 / layers[0].scale);
    result.mainTurn = float(layers.size() > 2 ? layers[2].turn / 360 : 0);
    result.outerTurn = float(layers.size() > 3 ? layers[3].turn / 360 : 0);
    result.outerAlpha = stop(3).alphaF();
    result.radialFrom = float(from);
    result.radialScale = float(1 / (to - from));
    setColor(result.auraColor, stop(0));
    setColor(result.shadowColor, stop(1));
    return result;
}

TieredAvatarRings::Radii TieredAvatarRings::radii(const QList<AvatarLayerStack::Layer>& layers, double size)
{
    Radii result{std::max(0.0, hiddenWithin(size)), 0, 0, 0};
    const auto edges = [](const AvatarLayerStack::Layer& layer) {
        return std::pair(layer.circles.first().radius * layer.scale,
                         layer.circles.last().radius * layer.scale);
    };
    bool rings = false;
    for (qsizetype l = 0; l < layers.size(); ++l) {
        if (layers[l].circles.isEmpty()) {
            continue;
        }
        const auto [from, to] = edges(layers[l]);
        result.reach = std::max(result.reach, to);
        // The main and the outer ring.
        if (l >= 2) {
            result.ringsFrom = rings ? std::min(result.ringsFrom, from) : from;
            result.ringsTo = std::max(result.ringsTo, to);
            rings = true;
        }
    }
    result.ringsFrom = std::max(result.ringsFrom, result.pictureEdge);
    result.ringsTo = std::max(result.ringsTo, result.ringsFrom);
    result.reach = std::max(result.reach, result.ringsTo);
    return result;
}

QList<AvatarDotsMaterial::Vertex> TieredAvatarRings::dotVertices(const TieredAvatarGeometry& geometry,
                                                                 QPointF center, double feather)
{
    QList<AvatarDotsMaterial::Vertex> result;
    const auto tier = ProfileTier::Tier(geometry.tierValue());
    for (const TieredAvatarGeometry::Dot& dot :
         TieredAvatarGeometry::dots(tier, geometry.size(), geometry.rotation())) {
        const double radius = dot.diameter / 2;
        const double half = radius + feather;
        const QColor color = withAlpha(dot.color, dot.opacity);
        const double a = color.alphaF();
        for (const QPointF corner :
             {QPointF(-half, -half), QPointF(half, -half), QPointF(-half, half), QPointF(half, half)}) {
            const QPointF at = center + dot.offset + corner;
            result.append({float(at.x()), float(at.y()), float(corner.x()), float(corner.y()), float(radius),
                           float(color.redF() * a), float(color.greenF() * a), float(color.blueF() * a),
                           float(a)});
        }
    }
    return result;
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
        root->appendChildNode(
            makeNode(QSGGeometry::defaultAttributes_TexturedPoint2D(), new AvatarRingsMaterial(false)));
        root->appendChildNode(
            makeNode(QSGGeometry::defaultAttributes_TexturedPoint2D(), new AvatarRingsMaterial(true)));
        root->appendChildNode(makeNode(AvatarDotsMaterial::attributes(), new AvatarDotsMaterial));
        shapesDirty_ = true;
    }
    auto* glowNode = static_cast<QSGGeometryNode*>(root->childAtIndex(0));
    auto* ringsNode = static_cast<QSGGeometryNode*>(root->childAtIndex(1));
    auto* dotsNode = static_cast<QSGGeometryNode*>(root->childAtIndex(2));
    auto* glow = static_cast<AvatarRingsMaterial*>(glowNode->material());
    auto* rings = static_cast<AvatarRingsMaterial*>(ringsNode->material());
    auto* dots = static_cast<AvatarDotsMaterial*>(dotsNode->material());
    const double feather = 1.0 / window()->effectiveDevicePixelRatio();
    const QPointF center(width() / 2, height() / 2);
    // A polygon about a circle of r has its corners at r / cos(half a side), one within it at r.
    const double around = 1 / std::cos(std::numbers::pi / sides);
    if (shapesDirty_ || feather != builtFeather_) {
        shapes_ = shapes(*geometry_, feather);
        shapesDirty_ = false;
        builtFeather_ = feather;
        const QList<AvatarLayerStack::Layer> built = layers(shapes_, *geometry_);
        const Radii at = radii(built, geometry_->size());
        // From a little within the picture's edge, so that a swelling aura is still found there.
        textureFrom_ = 0.9 * at.pictureEdge;
        textureTo_ = std::max(textureFrom_ + 1, at.reach);
        rings->setTexture(window()->createTextureFromImage(layerImage(built, textureFrom_, textureTo_)));
        glow->setTexture(rings->texture());
    }
    const QList<AvatarLayerStack::Layer> now = layers(shapes_, *geometry_);
    const AvatarRingsMaterial::Uniforms values = uniforms(now, textureFrom_, textureTo_);
    rings->setUniforms(values);
    glow->setUniforms(values);
    // The band of the rings, and the glow, where there is one, within it and beyond it; the glow swells
    // with the pulse.
    const Radii at = radii(now, geometry_->size());
    const double inner = at.pictureEdge * around;
    placeBands(*ringsNode->geometry(), center, {std::max(at.ringsFrom, inner), at.ringsTo * around});
    ringsNode->markDirty(QSGNode::DirtyMaterial | QSGNode::DirtyGeometry);
    const bool glows = !shapes_.auras.isEmpty() || !shapes_.shadow.isEmpty();
    placeBands(
        *glowNode->geometry(), center,
        glows ? QList<double>{inner, std::max(at.ringsFrom, inner), at.ringsTo * around, at.reach * around}
              : QList<double>{});
    glowNode->markDirty(QSGNode::DirtyMaterial | QSGNode::DirtyGeometry);
    // The dots, over everything.
    const QList<AvatarDotsMaterial::Vertex> corners = dotVertices(*geometry_, center, feather);
    QSGGeometry& dotsGeometry = *dotsNode->geometry();
    const int quads = int(corners.size() / 4);
    if (dotsGeometry.vertexCount() != corners.size() || dotsGeometry.indexCount() != 6 * quads) {
        dotsGeometry.allocate(int(corners.size()), 6 * quads);
        quint16* indices = dotsGeometry.indexDataAsUShort();
        for (int q = 0; q < quads; ++q) {
            const quint16 first = quint16(4 * q);
            const quint16 square[6] = {first,
                                       quint16(first + 1),
                                       quint16(first + 2),
                                       quint16(first + 2),
                                       quint16(first + 1),
                                       quint16(first + 3)};
            std::copy(std::begin(square), std::end(square), indices + 6 * q);
        }
        dotsGeometry.markIndexDataDirty();
    }
    std::memcpy(dotsGeometry.vertexData(), corners.constData(),
                corners.size() * sizeof(AvatarDotsMaterial::Vertex));
    dotsGeometry.markVertexDataDirty();
    dots->setFeather(float(feather));
    dotsNode->markDirty(QSGNode::DirtyMaterial | QSGNode::DirtyGeometry);
    return root;
}
