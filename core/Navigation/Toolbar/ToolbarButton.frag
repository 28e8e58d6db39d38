#version 440
// The hover fill blended over what lies behind the button: plus-lighter, R = min(1, D + a·c), in the
// dark scheme; plus-darker, R = max(0, D − a·(1 − c)), in the light one; inside a rounded rectangle.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 fillColor;
    float fillOpacity;
    float lighter;
    vec2 itemSize;
    float cornerRadius;
};
layout(binding = 1) uniform sampler2D behind;

void main()
{
    // The backdrop is premultiplied: blend its colour, then weigh the result by its coverage again.
    vec4 backdrop = texture(behind, qt_TexCoord0);
    vec3 colour = backdrop.a > 0.0 ? backdrop.rgb / backdrop.a : vec3(0.0);
    vec3 blended = lighter > 0.5 ? min(vec3(1.0), colour + fillOpacity * fillColor.rgb)
                                 : max(vec3(0.0), colour - fillOpacity * (vec3(1.0) - fillColor.rgb));
    vec2 point = qt_TexCoord0 * itemSize;
    vec2 corner = abs(point - 0.5 * itemSize) - (0.5 * itemSize - vec2(cornerRadius));
    float distance = length(max(corner, 0.0)) + min(max(corner.x, corner.y), 0.0) - cornerRadius;
    float coverage = clamp(0.5 - distance, 0.0, 1.0);
    fragColor = vec4(mix(colour, blended, coverage), 1.0) * backdrop.a * qt_Opacity;
}
