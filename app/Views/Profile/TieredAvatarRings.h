#pragma once

#include "AvatarDotsMaterial.h"
#include "AvatarLayerStack.h"
#include "AvatarRingsMaterial.h"

#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class TieredAvatarGeometry;

// Everything of a tiered avatar behind its picture, centred in the item: the auras, the main ring with
// its shadow, the outer ring and the orbiting dots, composited for each pixel on a few flat bands of
// triangles around the picture, and each dot on a square. The tier's shapes and their texture are made
// when the tier, size or pixel density changes; a frame only sets the turns, the pulse and the dots.
class TieredAvatarRings : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TieredAvatarGeometry* geometry READ geometry WRITE setGeometry NOTIFY geometryObjectChanged)

public:
    explicit TieredAvatarRings(QQuickItem* parent = nullptr);

    TieredAvatarGeometry* geometry() const { return geometry_; }
    void setGeometry(TieredAvatarGeometry* geometry);

    // Each layer's opacity by radius, in item units with edges feathered over `feather` (one device
    // pixel); the auras have no edge. Empty where the tier has no such layer.
    struct Shapes {
        QList<AvatarRingShapes::Circle> auras;
        QList<AvatarRingShapes::Circle> shadow;
        QList<AvatarRingShapes::Circle> mainRing;
        QList<AvatarRingShapes::Circle> outerRing;
    };
    static Shapes shapes(const TieredAvatarGeometry& geometry, double feather);
    // The shapes in their colours at the geometry's time: auras, shadow, main ring, outer ring.
    static QList<AvatarLayerStack::Layer> layers(const Shapes& shapes, const TieredAvatarGeometry& geometry);
    // Texels across the layers' texture.
    static constexpr int textureWidth = 1024;
    // The layers' opacities by radius from `from` to `to` (row 0: auras unscaled, shadow, main ring, outer
    // ring) and the main ring's gradient by turn (row 1), each texel at its centre; raw values, not
    // premultiplied.
    static QImage layerImage(const QList<AvatarLayerStack::Layer>& layers, double from, double to);
    // What the shaders draw these layers with, over a layer image of `from` ... `to`.
    static AvatarRingsMaterial::Uniforms uniforms(const QList<AvatarLayerStack::Layer>& layers, double from,
                                                  double to);
    // Where the layers are drawn, from the centre: nothing within the picture's edge, the rings (and what
    // lies under them) between ringsFrom and ringsTo, and nothing beyond reach.
    struct Radii {
        double pictureEdge;
        double ringsFrom;
        double ringsTo;
        double reach;
    };
    static Radii radii(const QList<AvatarLayerStack::Layer>& layers, double size);
    // A square of two triangles about each of the geometry's dots at its place from `center`.
    static QList<AvatarDotsMaterial::Vertex> dotVertices(const TieredAvatarGeometry& geometry, QPointF center,
                                                         double feather);

signals:
    void geometryObjectChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

private:
    QPointer<TieredAvatarGeometry> geometry_;
    Shapes shapes_;
    // The radii the layer texture's opacity row spans.
    double textureFrom_ = 0;
    double textureTo_ = 1;
    bool shapesDirty_ = true;
    double builtFeather_ = 0;
};
