#version 440
// Premultiplied colour saturated by `saturation`: mix(luma, rgb, s) with Rec. 709 luma, kept within alpha.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float saturation;
};
layout(binding = 1) uniform sampler2D source;

void main()
{
    vec4 c = texture(source, qt_TexCoord0);
    float luma = dot(c.rgb, vec3(0.2126, 0.7152, 0.0722));
    vec3 rgb = clamp(mix(vec3(luma), c.rgb, saturation), 0.0, c.a);
    fragColor = vec4(rgb, c.a) * qt_Opacity;
}
