#version 440
// The atmosphere's layers in one pass, so that only uniforms change while the page scrolls: the artwork
// under its mask, the transition material (its backdrop blurred, under the tint, at its opacity) under
// its own, flattened together, and the boundary band over both. The fades come from the vertex shader.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 1) in vec3 masks;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 artworkFade;
    vec4 materialFade;
    vec4 bandFade;
    vec4 tint;
    float materialOpacity;
    vec2 shownRows;
};
layout(binding = 1) uniform sampler2D artwork;
layout(binding = 2) uniform sampler2D material;
layout(binding = 3) uniform sampler2D band;

void main()
{
    // Whole rows are hidden above the fades: those read no texture.
    float artworkMask = masks.x;
    float materialMask = masks.y;
    float bandMask = masks.z;
    vec4 below = artworkMask > 0.0 ? texture(artwork, qt_TexCoord0) * artworkMask : vec4(0.0);
    vec4 over = materialMask > 0.0
        ? (tint + texture(material, qt_TexCoord0) * (1.0 - tint.a)) * materialOpacity * materialMask
        : vec4(0.0);
    vec4 stack = over + below * (1.0 - over.a);
    vec4 edge = bandMask > 0.0 ? texture(band, qt_TexCoord0) * bandMask : vec4(0.0);
    fragColor = (edge + stack * (1.0 - edge.a)) * qt_Opacity;
}
