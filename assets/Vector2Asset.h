#pragma once
// A shared 2D vector (screen-space offsets, ranges).
#include <glm/vec2.hpp>

#include "assets/AssetT.h"
#include "assets/GlmJson.h"

class Vector2Asset : public AssetT<glm::vec2> {
public:
    using AssetT::AssetT;
};
