#pragma once
// Colours chosen vertices of its mesh: each entry paints its listed vertex indexes with its
// colour; vertices no entry lists keep what the array held (zero at first). It writes the mesh
// the filter shares, so every object drawing that mesh shows the colours.
#include <vector>

#include <glm/vec4.hpp>

#include "engine/Component.h"

namespace engine {
class MeshFilter;
class MeshRenderer;
} // namespace engine

class VertexColorMono : public engine::Component {
public:
    struct SubmeshData {
        glm::vec4 color{1.0f};
        std::vector<int> listVertiecsIndex;
    };

    std::vector<SubmeshData> colorVertexIndex;
    engine::MeshFilter* meshFilter = nullptr;
    engine::MeshRenderer* meshRenderer = nullptr;

    void RefreshColor();
    void Awake() override;
    void Start() override { RefreshColor(); }

private:
    std::vector<glm::vec4> colors;
};
