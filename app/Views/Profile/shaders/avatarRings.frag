#version 440
// A tiered avatar's layers at one pixel, lowest first, premultiplied: the auras (swelling by the pulse) and
// the ring's shadow, then, built with TURNING, the main ring and the outer ring in their turning gradient.
// Row 0 of `layers` holds each layer's opacity by radius (aura, shadow, main, outer), row 1 the rings'
// gradient by turn. Only the band around the rings needs the angle: the glow about it is drawn without.
layout(location = 0) in vec2 place;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float invPulse;
    // Turns, clockwise from the right.
    float mainTurn;
    float outerTurn;
    float outerAlpha;
    // Row 0 spans radii radialFrom ... radialFrom + 1 / radialScale.
    float radialFrom;
    float radialScale;
    // Not premultiplied.
    vec4 auraColor;
    vec4 shadowColor;
};
layout(binding = 1) uniform sampler2D layers;

vec4 over(vec4 below, vec4 above)
{
    return above + below * (1.0 - above.a);
}

vec4 tinted(vec4 color, float alpha)
{
    float a = color.a * alpha;
    return vec4(color.rgb * a, a);
}

void main()
{
    float r = length(place);
    vec4 alphas = texture(layers, vec2((r - radialFrom) * radialScale, 0.25));
    float aura = texture(layers, vec2((r * invPulse - radialFrom) * radialScale, 0.25)).r;
    vec4 color = over(tinted(auraColor, aura), tinted(shadowColor, alphas.g));
#ifdef TURNING
    float turn = atan(place.y, place.x) * 0.15915494309189535;
    color = over(color, tinted(texture(layers, vec2(fract(turn - mainTurn), 0.75)), alphas.b));
    color = over(color, tinted(texture(layers, vec2(fract(turn - outerTurn), 0.75)), alphas.a * outerAlpha));
#endif
    fragColor = color * qt_Opacity;
}
