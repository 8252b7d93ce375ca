#pragma once
// A shared 3D vector (camera offsets, positions); remote configuration writes it as x,y,z.
#include <glm/vec3.hpp>

#include "assets/AssetT.h"
#include "assets/GlmJson.h"

class Vector3Asset : public AssetT<glm::vec3> {
public:
    using AssetT::AssetT;
};
