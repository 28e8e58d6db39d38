#version 440
// A flat colour added to what lies behind it, R = min(1, D + a·c): its premultiplied colour (as Qt hands
// a colour over) with no coverage, so that the scene's blend, R = S + D·(1 − Sa), adds it and the target
// clamps it.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 colour;
};

void main()
{
    fragColor = vec4(colour.rgb * qt_Opacity, 0.0);
}
