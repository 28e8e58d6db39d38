#version 440
// A card's face in one pass: the image scaled to fill and cropped to a rounded rectangle; when
// `darkening` is 1 the top 30 % of the image's frame darkened (black 0.75 to clear, eased); between
// `bandStart` and `bandEnd` (unit heights) a frosted band fading in along the ease-in-out curve (the
// ease-out curve with `bandEaseOut` 1) up to `bandStrength`, its blurred copy under black `bandTint`;
// below the band the frost stays at full strength. Built a second time with FLAT defined: the image
// and its corners only, for faces without darkening or band (a software renderer pays for the band's
// taps even when they are skipped).
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 size;
    float cornerRadius;
    // The visible part of the image frame: offset and scale in the frame's unit space.
    vec4 crop;
    float darkening;
    float bandStart;
    float bandEnd;
    float bandEaseOut;
    float bandStrength;
    float bandTint;
    // Texels per point of `frost`, whose mipmap level as wide as the taps' spacing the band reads.
    float frostTexelsPerPoint;
};
layout(binding = 1) uniform sampler2D source;
#ifndef FLAT
// The face as drawn (no crop), mipmapped.
layout(binding = 2) uniform sampler2D frost;
#endif

// A unit cubic Bezier given by its coefficients, eight Newton steps on x.
float bezier(float x, vec2 a, vec2 b, vec2 c)
{
    float s = x;
    for (int i = 0; i < 8; ++i) {
        float d = (3.0 * a.x * s + 2.0 * b.x) * s + c.x;
        if (d == 0.0) {
            break;
        }
        s -= (((a.x * s + b.x) * s + c.x) * s - x) / d;
    }
    return ((a.y * s + b.y) * s + c.y) * s;
}

// (0.42, 0) (0.58, 1)
float easeInOut(float x)
{
    return bezier(x, vec2(0.52, -2.0), vec2(-0.78, 3.0), vec2(1.26, 0.0));
}

// (0, 0) (0.58, 1)
float easeOut(float x)
{
    return bezier(x, vec2(-0.74, -2.0), vec2(1.74, 3.0), vec2(0.0, 0.0));
}

float roundedCoverage(vec2 point)
{
    vec2 half_ = size * 0.5;
    vec2 q = abs(point - half_) - half_ + vec2(cornerRadius);
    float distance = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - cornerRadius;
    return clamp(0.5 - distance, 0.0, 1.0);
}

void main()
{
    vec2 point = qt_TexCoord0 * size;
    vec2 uv = crop.xy + qt_TexCoord0 * crop.zw;
    vec4 colour = texture(source, uv);
#ifndef FLAT
    if (darkening > 0.0 && uv.y < 0.3) {
        float shade = 0.75 * (1.0 - easeInOut(clamp(uv.y / 0.3, 0.0, 1.0)));
        colour.rgb *= 1.0 - shade;
    }
    if (bandStrength > 0.0 && qt_TexCoord0.y > bandStart) {
        // A frosted blur of about 30 points: 4 × 4 taps 16 points apart, each read from the mipmap level
        // whose texels are as wide as that spacing, so every tap is already an average over its cell
        // and the taps join into one smooth frost rather than copies of an edge.
        const float spacing = 16.0;
        vec2 texel = spacing / size;
        float level = max(log2(spacing * frostTexelsPerPoint), 0.0);
        vec4 blurred = vec4(0.0);
        for (int x = 0; x < 4; ++x) {
            for (int y = 0; y < 4; ++y) {
                blurred += textureLod(frost, qt_TexCoord0 + (vec2(float(x), float(y)) - 1.5) * texel, level);
            }
        }
        blurred /= 16.0;
        vec3 frosted = blurred.rgb * (1.0 - bandTint);
        float t = clamp((qt_TexCoord0.y - bandStart) / max(bandEnd - bandStart, 0.0001), 0.0, 1.0);
        float mask = (bandEaseOut > 0.5 ? easeOut(t) : easeInOut(t)) * bandStrength;
        colour.rgb = mix(colour.rgb, frosted, mask);
    }
#endif
    fragColor = vec4(colour.rgb, 1.0) * colour.a * roundedCoverage(point) * qt_Opacity;
}
