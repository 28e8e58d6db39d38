#version 440
// One direction of a Gaussian blur: `taps` texels each side of the centre, `texelStep` apart in texture
// coordinates, weighted by a Gaussian of `deviation` texels and normalised. Run once across and once
// down for the whole blur. The premultiplied result is then saturated by `saturation`: mix(luma, rgb, s)
// with Rec. 709 luma, kept within alpha.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 texelStep;
    float deviation;
    float taps;
    float saturation;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    int reach = int(taps);
    float falloff = -0.5 / (deviation * deviation);
    vec4 sum = texture(source, qt_TexCoord0);
    float total = 1.0;
    for (int i = 1; i <= reach; ++i) {
        float weight = exp(falloff * float(i * i));
        sum += weight * (texture(source, qt_TexCoord0 - texelStep * float(i)) + texture(source, qt_TexCoord0 + texelStep * float(i)));
        total += 2.0 * weight;
    }
    vec4 blurred = sum / total;
    float luma = dot(blurred.rgb, vec3(0.2126, 0.7152, 0.0722));
    fragColor = vec4(clamp(mix(vec3(luma), blurred.rgb, saturation), 0.0, blurred.a), blurred.a) * qt_Opacity;
}
