#version 440
// The soft shadow of a rounded rectangle, drawn analytically: the item is the card grown by `margin` on
// every side, the rectangle moved down by `offsetY` and blurred over `blurRadius`.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 size;
    float margin;
    float cornerRadius;
    float blurRadius;
    float offsetY;
    vec4 colour;
};

void main()
{
    vec2 point = qt_TexCoord0 * (size + vec2(2.0 * margin)) - vec2(margin) - vec2(0.0, offsetY);
    vec2 half_ = size * 0.5;
    vec2 q = abs(point - half_) - half_ + vec2(cornerRadius);
    float distance = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - cornerRadius;
    float spread = max(blurRadius, 0.5);
    float alpha = 1.0 - smoothstep(-spread, spread, distance);
    fragColor = colour * alpha * qt_Opacity;
}
