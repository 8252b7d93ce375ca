#pragma once
// Gives its mesh filter the tinted variant `meshId` of a source mesh (VLMesh): every object with
// the same source and id shares one mesh, and the latest refresh's colour is the one they show.
#include <memory>
#include <string>

#include <glm/vec4.hpp>

#include "engine/Component.h"

namespace engine {
class Mesh;
class MeshFilter;
} // namespace engine

class VLVariation : public engine::Component {
public:
    std::string meshId;
    engine::MeshFilter* filter = nullptr;
    glm::vec4 color{1.0f};
    std::shared_ptr<engine::Mesh> mesh;

    void Refresh();
    void Awake() override;
    void OnEnable() override;
};
