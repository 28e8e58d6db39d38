#version 440
// A soft shadow under the layer's own shape: its coverage, moved by `offset` and blurred by about the
// Gaussian a radius-3 drop shadow uses, in nine bilinear taps (each tap averages two texels a side).
// The item is the layer grown by `reach` on every side; outside the layer nothing is sampled.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 size;
    float reach;
    float spread;
    vec2 offset;
    vec4 colour;
};
layout(binding = 1) uniform sampler2D source;

// The layer at `point`, clear outside it (its edge texels would repeat otherwise).
vec4 sampleSource(vec2 point)
{
    vec2 uv = point / size;
    if (uv.x < 0.0 || uv.y < 0.0 || uv.x > 1.0 || uv.y > 1.0) {
        return vec4(0.0);
    }
    return texture(source, uv);
}

void main()
{
    vec2 point = qt_TexCoord0 * (size + vec2(2.0 * reach)) - vec2(reach);
    vec2 centre = point - offset;
    const float side = 0.274;
    const float middle = 0.452;
    float alpha = 0.0;
    for (int j = -1; j <= 1; ++j) {
        float wy = j == 0 ? middle : side;
        for (int i = -1; i <= 1; ++i) {
            float wx = i == 0 ? middle : side;
            alpha += wx * wy * sampleSource(centre + vec2(float(i), float(j)) * spread).a;
        }
    }
    vec4 shape = sampleSource(point);
    // Premultiplied: the shadow shows only where the shape lets it through.
    fragColor = (shape + colour * alpha * (1.0 - shape.a)) * qt_Opacity;
}
