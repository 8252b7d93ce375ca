#pragma once
// Eases the background toward the selected colour pair: every frame the shown top and bottom
// colours close the frame time's fraction of the distance to the target (a tenth at 0.1 s).
// The sky gradient and the fog take them (the fog follows the top), and so does every top and
// bottom sprite, keeping its own alpha.
#include <vector>

#include "assets/Color.h"
#include "engine/Component.h"

class Color2Asset;
namespace engine {
class SpriteRenderer;
}

class Colorize : public engine::Component {
public:
    Color2 current;
    Color2Asset* color2Color = nullptr;
    std::vector<engine::SpriteRenderer*> top;
    std::vector<engine::SpriteRenderer*> bottom;

    void Update() override;
};
