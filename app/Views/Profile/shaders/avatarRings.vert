#version 440
// The avatar's round layers; `offset` is the point's place from the centre, in item units.
layout(location = 0) in vec4 vertex;
layout(location = 1) in vec2 offset;
layout(location = 0) out vec2 place;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float invPulse;
    float mainTurn;
    float outerTurn;
    float outerAlpha;
    float radialFrom;
    float radialScale;
    vec4 auraColor;
    vec4 shadowColor;
};

void main()
{
    place = offset;
    gl_Position = qt_Matrix * vertex;
}
