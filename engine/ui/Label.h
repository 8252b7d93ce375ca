#pragma once
// A line or block of text in a UI rectangle, drawn by the renderer with the named font.
#include <string>

#include "engine/ui/Graphic.h"

namespace engine {

class Label : public Graphic {
public:
    const Label* AsLabel() const override { return this; }
    enum class Alignment { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

    const std::string& text() const { return content; }
    void text(std::string value) { content = std::move(value); }
    float fontSize = 36.0f; // canvas units
    std::string font;       // empty: the default font
    Alignment alignment = Alignment::Center;
    bool wrap = true;

    Label() { raycastTarget = false; }

private:
    std::string content;
};

} // namespace engine
