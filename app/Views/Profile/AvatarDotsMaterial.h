#pragma once

#include <QSGGeometry>
#include <QSGMaterial>

// Round dots, each drawn on a square of two triangles whose pixels work out their own coverage, instead
// of fans of thin triangles.
class AvatarDotsMaterial : public QSGMaterial {
public:
    struct Vertex {
        float x, y;
        // The point's place from the dot's centre.
        float offsetX, offsetY;
        float radius;
        float r, g, b, a; // premultiplied
    };
    static const QSGGeometry::AttributeSet& attributes();

    AvatarDotsMaterial();

    QSGMaterialType* type() const override;
    QSGMaterialShader* createShader(QSGRendererInterface::RenderMode renderMode) const override;
    int compare(const QSGMaterial* other) const override;

    float feather() const { return feather_; }
    // One device pixel, in item units.
    void setFeather(float feather) { feather_ = feather; }

private:
    float feather_ = 1;
};
