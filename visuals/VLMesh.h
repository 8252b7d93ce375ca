#pragma once
// Tinted copies of shared meshes, by id: every user of the same source mesh and id draws one
// variant mesh whose vertex colours carry the tint, so the track is coloured without a material
// per colour. The cache is class-wide and cleared with the runtime.
//
//   filter->mesh = VLMesh::Get(platformMesh, "platform.rim", glm::vec4(0.3f, 0.4f, 0.9f, 1));
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <glm/vec4.hpp>

namespace engine {
class Mesh;
}

class VLMesh {
public:
    struct VInfo {
        std::string id;
        std::shared_ptr<engine::Mesh> mesh;
        glm::vec4 color{1.0f};
        std::vector<glm::vec4> vColors; // may be dropped after use
        // Sets the colour (when given) on every vertex of the variant.
        std::shared_ptr<engine::Mesh> ApplyColor(std::optional<glm::vec4> newColor, bool clearVColors);
    };
    struct MInfo {
        std::shared_ptr<engine::Mesh> mesh;
        std::map<std::string, VInfo> vMap;
        // The variant for id: made from the source when missing and autoNew (white unless a
        // colour is given), recoloured when a colour is given; null when missing otherwise.
        std::shared_ptr<engine::Mesh> GetVariation(const std::string& id, bool autoNew,
                                                   std::optional<glm::vec4> newColor, bool clearVColors);
    };
    struct State {
        std::map<const engine::Mesh*, MInfo> meshMap;
    };
    static State& state();

    // The variant of mesh for id, coloured with c when given. A missing mesh logs the warning
    // "Mesh should not be null!" and comes back as it is.
    static std::shared_ptr<engine::Mesh> Get(const std::shared_ptr<engine::Mesh>& mesh, const std::string& id,
                                             std::optional<glm::vec4> c = std::nullopt);
};
