/*
 * Connects the avatar's two fragment shaders to the scene graph. The material carries the numbers
 * and the texture; the renderer asks it for a type and a shader, and the shader copies those
 * numbers into the uniform buffer and binds the texture. The `turning` flag, fixed at
 * construction, picks the shader, the type and whether the texture is owned.
 */
#include "AvatarRingsMaterial.h"

#include <QSGMaterialShader>
#include <QSGTexture>
#include <cstring>

namespace {

constexpr int matrixBytes = 64;
constexpr int opacityOffset = 64;
constexpr int uniformsOffset = 68;
// The layout must match the shaders' uniform block: 7 floats and two colours take 60 bytes, so the
// block ends at 128 and the colours start at 68 + 28 = 96, a multiple of 16.
static_assert(uniformsOffset + sizeof(AvatarRingsMaterial::Uniforms) == 128);

class AvatarRingsShader : public QSGMaterialShader {
public:
    explicit AvatarRingsShader(bool turning)
    {
        setShaderFileName(VertexStage,
                          QStringLiteral(":/qt/qml/Vistrel/Views/Profile/shaders/avatarRings.vert.qsb"));
        setShaderFileName(FragmentStage,
                          turning
                              ? QStringLiteral(":/qt/qml/Vistrel/Views/Profile/shaders/avatarRings.frag.qsb")
                              : QStringLiteral(":/qt/qml/Vistrel/Views/Profile/shaders/avatarGlow.frag.qsb"));
    }

    bool updateUniformData(RenderState& state, QSGMaterial* newMaterial, QSGMaterial*) override
    {
        QByteArray& buffer = *state.uniformData();
        // The buffer keeps its earlier contents, so a clean matrix or opacity need not be written
        // again.
        if (state.isMatrixDirty()) {
            const QMatrix4x4 matrix = state.combinedMatrix();
            std::memcpy(buffer.data(), matrix.constData(), matrixBytes);
        }
        if (state.isOpacityDirty()) {
            const float opacity = state.opacity();
            std::memcpy(buffer.data() + opacityOffset, &opacity, sizeof opacity);
        }
        const auto& uniforms = static_cast<AvatarRingsMaterial*>(newMaterial)->uniforms();
        std::memcpy(buffer.data() + uniformsOffset, &uniforms, sizeof uniforms);
        return true;
    }

    void updateSampledImage(RenderState& state, int, QSGTexture** texture, QSGMaterial* newMaterial,
                            QSGMaterial*) override
    {
        *texture = static_cast<AvatarRingsMaterial*>(newMaterial)->texture();
        // Uploads pending texture data before the draw that samples it.
        if (*texture) {
            (*texture)->commitTextureOperations(state.rhi(), state.resourceUpdateBatch());
        }
    }
};

} // namespace

AvatarRingsMaterial::AvatarRingsMaterial(bool turning) : turning_(turning)
{
    setFlag(Blending);
}

AvatarRingsMaterial::~AvatarRingsMaterial() = default;

QSGMaterialType* AvatarRingsMaterial::type() const
{
    // The renderer reuses a shader for all materials of one type, so two shaders need two types.
    static QSGMaterialType turningType;
    static QSGMaterialType glowType;
    return turning_ ? &turningType : &glowType;
}

QSGMaterialShader* AvatarRingsMaterial::createShader(QSGRendererInterface::RenderMode) const
{
    return new AvatarRingsShader(turning_);
}

int AvatarRingsMaterial::compare(const QSGMaterial* other) const
{
    // Each avatar has its own texture and turns: never drawn as one with another.
    return this == other ? 0 : (this < other ? -1 : 1);
}

void AvatarRingsMaterial::setTexture(QSGTexture* texture)
{
    // Replacing the turning material's texture deletes the old one, so the glow's borrowed pointer
    // must be replaced along with it.
    texture_ = texture;
    if (turning_) {
        owned_.reset(texture);
    }
    if (texture_) {
        texture_->setFiltering(QSGTexture::Nearest);
        texture_->setHorizontalWrapMode(QSGTexture::ClampToEdge);
        texture_->setVerticalWrapMode(QSGTexture::ClampToEdge);
    }
}
