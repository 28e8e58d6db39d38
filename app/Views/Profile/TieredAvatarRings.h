#pragma once

#include "AvatarLayerStack.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class TieredAvatarGeometry;

// Everything of a tiered avatar behind its picture, centred in the item: the auras, the main ring with
// its shadow, the outer ring and the orbiting dots, as one mesh of vertex-coloured triangles. The tier's
// shapes are built when the tier, size or pixel density changes; a frame composites them at their angles
// and adds the dots.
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
        QList<AvatarRingMesh::Circle> auras;
        QList<AvatarRingMesh::Circle> shadow;
        QList<AvatarRingMesh::Circle> mainRing;
        QList<AvatarRingMesh::Circle> outerRing;
    };
    static Shapes shapes(const TieredAvatarGeometry& geometry, double feather);
    // The shapes in their colours at the geometry's time: auras, shadow, main ring, outer ring.
    static QList<AvatarLayerStack::Layer> layers(const Shapes& shapes, const TieredAvatarGeometry& geometry);
    static AvatarRingMesh dotsMesh(const TieredAvatarGeometry& geometry, QPointF center, double feather);

signals:
    void geometryObjectChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

private:
    QPointer<TieredAvatarGeometry> geometry_;
    Shapes shapes_;
    // A frame's triangles, kept so that the next frame reuses their room.
    AvatarRingMesh mesh_;
    bool shapesDirty_ = true;
    double builtFeather_ = 0;
};
