#pragma once

#include "AvatarRingMesh.h"

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

class TieredAvatarGeometry;

// Everything of a tiered avatar behind its picture, centred in the item: the auras, the main ring with
// its shadow, the outer ring and the orbiting dots, as vertex-coloured triangles. The tier's shapes are
// built when the tier, size or pixel density changes; a frame moves their transforms and rebuilds only
// the dots.
class TieredAvatarRings : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TieredAvatarGeometry* geometry READ geometry WRITE setGeometry NOTIFY geometryObjectChanged)

public:
    explicit TieredAvatarRings(QQuickItem* parent = nullptr);

    TieredAvatarGeometry* geometry() const { return geometry_; }
    void setGeometry(TieredAvatarGeometry* geometry);

    // About (0, 0), in item units with edges feathered over `feather` (one device pixel); the auras have
    // no edge.
    static AvatarRingMesh auraMesh(const TieredAvatarGeometry& geometry);
    static AvatarRingMesh mainRingMesh(const TieredAvatarGeometry& geometry, double feather);
    static AvatarRingMesh outerRingMesh(const TieredAvatarGeometry& geometry, double feather);
    static AvatarRingMesh dotsMesh(const TieredAvatarGeometry& geometry, QPointF center, double feather);

signals:
    void geometryObjectChanged();

protected:
    QSGNode* updatePaintNode(QSGNode* old, UpdatePaintNodeData* data) override;

private:
    QPointer<TieredAvatarGeometry> geometry_;
    bool shapesDirty_ = true;
    double builtFeather_ = 0;
};
