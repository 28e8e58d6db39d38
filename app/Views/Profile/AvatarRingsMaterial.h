#pragma once

#include <QSGMaterial>
#include <memory>

class QSGTexture;

// A tiered avatar's round layers worked out for each pixel: every layer's opacity by radius and the rings'
// gradient by angle come from one small texture made with the tier's shapes, so a frame sets only a few
// numbers (the turns and the pulse) instead of colouring triangles. A turning material draws the band of
// the rings; the other, the glow about it, without the rings and their angle, which cost a software
// rasteriser most.
class AvatarRingsMaterial : public QSGMaterial {
public:
    // The shaders' numbers after their matrix and opacity, in their order.
    struct Uniforms {
        float invPulse = 1;
        float mainTurn = 0; // turns, clockwise from the right
        float outerTurn = 0;
        float outerAlpha = 0;
        // The texture's opacity row spans radii radialFrom ... radialFrom + 1 / radialScale.
        float radialFrom = 0;
        float radialScale = 1;
        float unused = 0;          // std140: the colours start on 16 bytes
        float auraColor[4] = {};   // not premultiplied
        float shadowColor[4] = {}; // not premultiplied
    };

    explicit AvatarRingsMaterial(bool turning);
    ~AvatarRingsMaterial() override;

    QSGMaterialType* type() const override;
    QSGMaterialShader* createShader(QSGRendererInterface::RenderMode renderMode) const override;
    int compare(const QSGMaterial* other) const override;

    bool turning() const { return turning_; }
    const Uniforms& uniforms() const { return uniforms_; }
    void setUniforms(const Uniforms& uniforms) { uniforms_ = uniforms; }
    // Shared by the band and its glow; the turning one owns it.
    QSGTexture* texture() const { return texture_; }
    void setTexture(QSGTexture* texture);

private:
    bool turning_;
    Uniforms uniforms_;
    QSGTexture* texture_ = nullptr;
    std::unique_ptr<QSGTexture> owned_;
};
