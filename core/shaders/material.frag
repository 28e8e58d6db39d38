#version 440
// A material's last pass: the backdrop, read from its reduced copy, blurred by a 3 x 3 tent of taps one
// texel of that copy apart, cut to the rounded rectangle of the view with antialiased corners.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 itemSize;
    // Distance between two taps, in texture coordinates: one texel of the reduced copy.
    vec2 spread;
    float cornerRadius;
};
layout(binding = 1) uniform sampler2D source;

float roundedRect(vec2 p)
{
    vec2 halfSize = itemSize * 0.5;
    float radius = min(cornerRadius, min(halfSize.x, halfSize.y));
    vec2 q = abs(p - halfSize) - (halfSize - vec2(radius));
    float distance = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    return clamp(0.5 - distance, 0.0, 1.0);
}

void main()
{
    const float weights[3] = float[3](1.0, 2.0, 1.0);
    vec4 sum = vec4(0.0);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 3; ++x) {
            vec2 offset = vec2(float(x - 1), float(y - 1)) * spread;
            sum += weights[x] * weights[y] * texture(source, qt_TexCoord0 + offset);
        }
    }
    fragColor = sum / 16.0 * roundedRect(qt_TexCoord0 * itemSize) * qt_Opacity;
}
