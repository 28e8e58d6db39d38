#version 440
// The card's highlight: a radial fall-off of white from `opacity_` at `centre` to nothing at `radius`,
// added to what lies below (premultiplied colour with alpha 0), within the card's rounded rectangle.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 size;
    float cornerRadius;
    vec2 centre;
    float radius;
    float opacity_;
};

void main()
{
    vec2 point = qt_TexCoord0 * size;
    vec2 half_ = size * 0.5;
    vec2 q = abs(point - half_) - half_ + vec2(cornerRadius);
    float distance = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - cornerRadius;
    float inside = clamp(0.5 - distance, 0.0, 1.0);
    float fall = clamp(1.0 - length(point - centre * size) / max(radius, 1.0), 0.0, 1.0);
    fragColor = vec4(vec3(opacity_ * fall * inside * qt_Opacity), 0.0);
}
