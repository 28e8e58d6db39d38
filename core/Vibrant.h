#pragma once

// How vibrant content blends with what lies behind it.
class Vibrant {
public:
    Vibrant() = delete;

    enum class BlendMode { normal, lighten, darken };

    // Plain drawing when transparency is reduced or contrast increased; otherwise lighten in the dark and
    // darken in the light.
    static BlendMode blendMode(bool reduceTransparency, bool increasedContrast, bool dark);
};
