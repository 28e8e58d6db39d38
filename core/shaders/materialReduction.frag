#version 440
// One texel of the material's reduced backdrop: the box average of the block of capture texels it
// covers, read as taps x taps bilinear samples each halfway between two texels (so each averages four).
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    // One texel of the capture, in texture coordinates.
    vec2 sourceTexel;
    // Samples along each axis: half the block's width in capture texels, at least one.
    float taps;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    const int count = int(taps);
    vec4 sum = vec4(0.0);
    for (int y = 0; y < count; ++y) {
        for (int x = 0; x < count; ++x) {
            vec2 offset = (vec2(float(2 * x + 1), float(2 * y + 1)) - taps) * sourceTexel;
            sum += texture(source, qt_TexCoord0 + offset);
        }
    }
    fragColor = sum / (taps * taps) * qt_Opacity;
}
