#version 440
// A round dot in its premultiplied colour, its edge fading over `feather` (one device pixel); a dot smaller
// than that fades from its middle.
layout(location = 0) in vec2 place;
layout(location = 1) in float dotRadius;
layout(location = 2) in vec4 dotColor;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float feather;
};

void main()
{
    float d = length(place);
    float halfPixel = 0.5 * feather;
    float coverage = dotRadius > halfPixel ? clamp((dotRadius + halfPixel - d) / feather, 0.0, 1.0)
                                           : dotRadius / halfPixel * max(0.0, 1.0 - d / (dotRadius + halfPixel));
    fragColor = dotColor * (coverage * qt_Opacity);
}
