#version 440
// The drop shadow of a rounded rectangle, analytically: the item is the shape grown by `reach` on every
// side. The shadow is the shape grown by `casterGrow`, moved by `offset` and blurred by a Gaussian of
// `deviation`, kept only outside the shape grown by `edgeGrow` and inside the shape grown by three blur
// radii.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 size;
    float reach;
    float cornerRadius;
    float deviation;
    float limit;
    float edgeGrow;
    float casterGrow;
    vec2 offset;
    vec4 colour;
};

// Signed distance to the shape grown by `grow`, its corners rounded by the shape's radius plus `grow`.
float shapeDistance(vec2 point, float grow)
{
    vec2 half_ = size * 0.5 + vec2(grow);
    float radius = min(max(cornerRadius + grow, 0.0), min(half_.x, half_.y));
    vec2 q = abs(point - size * 0.5) - half_ + vec2(radius);
    return length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
}

// The error function, to within 5e-4 (Abramowitz and Stegun 7.1.27).
float erf_(float x)
{
    float a = abs(x);
    float t = 1.0 + a * (0.278393 + a * (0.230389 + a * (0.000972 + a * 0.078108)));
    float value = 1.0 - 1.0 / pow(t, 4.0);
    return x < 0.0 ? -value : value;
}

void main()
{
    vec2 point = qt_TexCoord0 * (size + vec2(2.0 * reach)) - vec2(reach);
    float shadow;
    float casterDistance = shapeDistance(point - offset, casterGrow);
    if (deviation > 0.0) {
        shadow = 0.5 - 0.5 * erf_(casterDistance / (deviation * 1.41421356));
    } else {
        shadow = clamp(0.5 - casterDistance, 0.0, 1.0);
    }
    // Both masks antialiased over a pixel, as the rectangles they stand for.
    float reachable = clamp(0.5 - shapeDistance(point, limit), 0.0, 1.0);
    float outside = clamp(0.5 + shapeDistance(point, edgeGrow), 0.0, 1.0);
    fragColor = colour * (shadow * reachable * outside * qt_Opacity);
}
