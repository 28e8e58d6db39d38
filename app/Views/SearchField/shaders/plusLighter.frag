#version 440
// Premultiplied content added to the backdrop under it, clamped: the plus-lighter blend.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
};
layout(binding = 1) uniform sampler2D source;
layout(binding = 2) uniform sampler2D backdrop;

void main()
{
    fragColor = min(texture(source, qt_TexCoord0) + texture(backdrop, qt_TexCoord0), vec4(1.0)) * qt_Opacity;
}
