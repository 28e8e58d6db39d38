#version 440
// A square about each dot; `offset` is the point's place from the dot's centre, in item units.
layout(location = 0) in vec4 vertex;
layout(location = 1) in vec2 offset;
layout(location = 2) in float radius;
layout(location = 3) in vec4 color;
layout(location = 0) out vec2 place;
layout(location = 1) out float dotRadius;
layout(location = 2) out vec4 dotColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float feather;
};

void main()
{
    place = offset;
    dotRadius = radius;
    dotColor = color;
    gl_Position = qt_Matrix * vertex;
}
