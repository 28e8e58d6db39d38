#version 440
// Draws premultiplied content over the backdrop, lightened (mode 1), darkened (mode 2) or plainly (0).
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    int mode;
};
layout(binding = 1) uniform sampler2D source;
layout(binding = 2) uniform sampler2D backdrop;

void main()
{
    vec4 s = texture(source, qt_TexCoord0);
    vec4 d = texture(backdrop, qt_TexCoord0);
    vec3 over = s.rgb + d.rgb * (1.0 - s.a);
    vec3 blended = mode == 1 ? max(over, d.rgb) : (mode == 2 ? min(over, d.rgb) : over);
    fragColor = vec4(blended, 1.0) * qt_Opacity;
}
