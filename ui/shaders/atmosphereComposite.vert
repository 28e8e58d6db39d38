#version 440
// The atmosphere composite's fades, which depend on the height alone: worked out at the rows of its
// mesh and carried to the fragments in between.
layout(location = 0) in vec4 qt_Vertex;
layout(location = 1) in vec2 qt_MultiTexCoord0;
layout(location = 0) out vec2 qt_TexCoord0;
layout(location = 1) out vec3 masks;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec4 artworkFade;
    vec4 materialFade;
    vec4 bandFade;
    vec4 tint;
    float materialOpacity;
    vec2 shownRows;
};

out gl_PerVertex { vec4 gl_Position; };

// A fade, in unit height, is (kind, start, end, line): kind 0 shows the layer, 1 hides it, 2 is the eased
// ramp (hidden above start, shown below end, along 48 samples of the ease-in-out curve), 3 the band
// (clear at start and end, opaque at line, linear between).
float easeInOut(float x)
{
    const vec2 a = vec2(0.52, -2.0);
    const vec2 b = vec2(-0.78, 3.0);
    const vec2 c = vec2(1.26, 0.0);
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

// The ramp's 48 stops, straight lines between them.
float ramp(float t)
{
    float k = clamp(t, 0.0, 1.0) * 47.0;
    float low = floor(k);
    return mix(easeInOut(low / 47.0), easeInOut(min(low + 1.0, 47.0) / 47.0), k - low);
}

float maskAt(vec4 fade, float y)
{
    int kind = int(fade.x + 0.5);
    if (kind == 0) {
        return 1.0;
    }
    if (kind == 1) {
        return 0.0;
    }
    if (kind == 2) {
        if (y <= fade.y) {
            return 0.0;
        }
        if (y >= fade.z) {
            return 1.0;
        }
        return ramp((y - fade.y) / max(fade.z - fade.y, 0.00001));
    }
    if (y <= fade.y || y >= fade.z) {
        return 0.0;
    }
    return y < fade.w ? (y - fade.y) / max(fade.w - fade.y, 0.00001) : (fade.z - y) / max(fade.z - fade.w, 0.00001);
}

void main()
{
    // The item covers only the shown rows (top, height) of the textures.
    float y = shownRows.x + qt_MultiTexCoord0.y * shownRows.y;
    qt_TexCoord0 = vec2(qt_MultiTexCoord0.x, y);
    masks = vec3(maskAt(artworkFade, y), maskAt(materialFade, y), maskAt(bandFade, y));
    gl_Position = qt_Matrix * qt_Vertex;
}
