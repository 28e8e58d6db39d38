/*
 * Gives the Qt Quick scene graph what it needs to draw the dots: the vertex layout, the shader
 * pair and the uniforms. The renderer groups nodes by type() and compare(), gets a shader from
 * createShader(), and has updateUniformData() copy the matrix, opacity and feather into its
 * buffer.
 */
#include "AvatarDotsMaterial.h"

#include <QSGMaterialShader>
#include <cstring>

namespace {

class AvatarDotsShader : public QSGMaterialShader {
public:
    AvatarDotsShader()
    {
        setShaderFileName(VertexStage,
                          QStringLiteral(":/qt/qml/Vistrel/Views/Profile/shaders/avatarDots.vert.qsb"));
        setShaderFileName(FragmentStage,
                          QStringLiteral(":/qt/qml/Vistrel/Views/Profile/shaders/avatarDots.frag.qsb"));
    }

    bool updateUniformData(RenderState& state, QSGMaterial* newMaterial, QSGMaterial*) override
    {
        QByteArray& buffer = *state.uniformData();
        if (state.isMatrixDirty()) {
            const QMatrix4x4 matrix = state.combinedMatrix();
            std::memcpy(buffer.data(), matrix.constData(), 64);
        }
        const float values[2] = {state.opacity(), static_cast<AvatarDotsMaterial*>(newMaterial)->feather()};
        // The matrix is 16 floats of 4 bytes, so opacity lands at byte 64 and feather at 68; the
        // shaders' uniform block must use the same offsets.
        std::memcpy(buffer.data() + 64, values, sizeof values);
        return true;
    }
};

} // namespace

const QSGGeometry::AttributeSet& AvatarDotsMaterial::attributes()
{
    // Order and sizes must follow Vertex: 2 + 2 + 1 + 4 floats, a stride of 36 bytes. Static
    // because the set keeps a pointer to this array.
    static const QSGGeometry::Attribute data[] = {
        QSGGeometry::Attribute::createWithAttributeType(0, 2, QSGGeometry::FloatType,
                                                        QSGGeometry::PositionAttribute),
        QSGGeometry::Attribute::createWithAttributeType(1, 2, QSGGeometry::FloatType,
                                                        QSGGeometry::TexCoordAttribute),
        QSGGeometry::Attribute::createWithAttributeType(2, 1, QSGGeometry::FloatType,
                                                        QSGGeometry::UnknownAttribute),
        QSGGeometry::Attribute::createWithAttributeType(3, 4, QSGGeometry::FloatType,
                                                        QSGGeometry::ColorAttribute),
    };
    static const QSGGeometry::AttributeSet set = {4, sizeof(Vertex), data};
    return set;
}

AvatarDotsMaterial::AvatarDotsMaterial()
{
    setFlag(Blending);
}

QSGMaterialType* AvatarDotsMaterial::type() const
{
    static QSGMaterialType type;
    return &type;
}

QSGMaterialShader* AvatarDotsMaterial::createShader(QSGRendererInterface::RenderMode) const
{
    return new AvatarDotsShader;
}

int AvatarDotsMaterial::compare(const QSGMaterial* other) const
{
    // Zero would let the renderer batch two materials under one set of uniforms, so a material
    // equals only itself, even when feathers match.
    return this == other ? 0 : (this < other ? -1 : 1);
}
