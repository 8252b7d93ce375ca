#pragma once
// Colour values shared by assets and visuals: Color (r, g, b, a as floats 0..1) and Color2, the
// top and bottom colours of a gradient.
#include "assets/Fields.h"

struct Color {
    float r = 0;
    float g = 0;
    float b = 0;
    float a = 0;
    bool operator==(const Color&) const = default;
};
ORBALO_FIELDS(Color, r, g, b, a)

struct Color2 {
    Color Top;
    Color Bottom;
    bool operator==(const Color2&) const = default;
};
ORBALO_FIELDS(Color2, Top, Bottom)
