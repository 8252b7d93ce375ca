#pragma once
// A picture in a UI rectangle: a sprite by name (empty: a plain coloured rectangle), tinted by
// color, optionally partly filled (progress bars, radial timers) and nine-sliced.
#include <algorithm>
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

class Image : public Graphic {
public:
    const Image* AsImage() const override { return this; }
    enum class FillMethod { None, Horizontal, Vertical, Radial360 };
    // Where the fill starts: Horizontal 0 left / 1 right; Vertical 0 bottom / 1 top;
    // Radial360 0 bottom, 1 right, 2 top, 3 left.
    enum FillOrigin {
        Left = 0,
        Right = 1,
        Bottom = 0,
        Top = 1,
        RadialBottom = 0,
        RadialRight = 1,
        RadialTop = 2,
        RadialLeft = 3
    };

    std::string sprite;
    FillMethod fillMethod = FillMethod::None;
    // 0..1 of the picture shown, from fillOrigin (radial: clockwise when fillClockwise).
    float fillAmount() const { return fill; }
    void fillAmount(float value) { fill = std::clamp(value, 0.0f, 1.0f); }
    int fillOrigin = 0;
    bool fillClockwise = true;
    // Keep the sprite's proportions inside the rectangle (the renderer letterboxes it).
    bool preserveAspect = false;
    // Draw the sprite nine-sliced with its authored borders.
    bool sliced = false;

private:
    float fill = 1.0f;
};

} // namespace engine
