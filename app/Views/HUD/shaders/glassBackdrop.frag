#version 440
// The glass look's backdrop in one pass: what lies behind the bar, captured at a quarter of its
// resolution, blurred by a 3 x 3 tent of bilinear taps, tinted, and cut to the capsule with antialiased
// ends.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 itemSize;
    vec2 texel;
    vec4 tint;
};
layout(binding = 1) uniform sampler2D source;

float capsule(vec2 p)
{
    float radius = itemSize.y * 0.5;
    vec2 half_size = itemSize * 0.5;
    vec2 q = abs(p - half_size) - (half_size - vec2(radius));
    float distance = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    return clamp(0.5 - distance, 0.0, 1.0);
}

void main()
{
    vec4 sum = vec4(0.0);
    for (int y = -1; y <= 1; ++y) {
        for (int x = -1; x <= 1; ++x) {
            float weight = (2.0 - abs(float(x))) * (2.0 - abs(float(y)));
            sum += weight * texture(source, qt_TexCoord0 + vec2(float(x), float(y)) * texel * 1.5);
        }
    }
    vec4 blurred = sum / 16.0;
    // Colours reach the shader premultiplied.
    vec4 tinted = blurred * (1.0 - tint.a) + tint;
    fragColor = tinted * capsule(qt_TexCoord0 * itemSize) * qt_Opacity;
}
