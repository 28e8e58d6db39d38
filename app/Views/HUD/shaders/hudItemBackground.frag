#version 440
// A HUD control's background over what lies behind it (`source`, the bar's own background): the grey
// added to what it lies on (`under`: the material, or the bar itself; mode 0) or darkening it as
// s + d - 1 (mode 1), the whole at `strength` over the bar, cut to a rounded rectangle with antialiased
// corners.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float grey;
    float strength;
    float mode;
    float radius;
    vec2 itemSize;
};
layout(binding = 1) uniform sampler2D source;
layout(binding = 2) uniform sampler2D under;

float coverage(vec2 p)
{
    vec2 half_size = itemSize * 0.5;
    vec2 q = abs(p - half_size) - (half_size - vec2(radius));
    float distance = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - radius;
    return clamp(0.5 - distance, 0.0, 1.0);
}

void main()
{
    vec4 behind = texture(source, qt_TexCoord0);
    vec3 d = behind.a > 0.0 ? behind.rgb / behind.a : vec3(0.0);
    vec4 base = texture(under, qt_TexCoord0);
    // What the grey lies on, over the bar.
    vec3 b = base.rgb + d * (1.0 - base.a);
    vec3 blended = mode < 0.5 ? min(vec3(1.0), vec3(grey) + b) : max(vec3(0.0), vec3(grey) + b - vec3(1.0));
    vec3 result = mix(d, blended, strength);
    float a = coverage(qt_TexCoord0 * itemSize);
    fragColor = vec4(result * behind.a, behind.a) * a * qt_Opacity;
}
