/*
 * Keeps a class-wide cache of mesh copies, keyed by source pointer and then by id. Get finds or
 * creates the source's entry, GetVariation finds or copies the variant, and ApplyColor paints it.
 * Asking again for the same pair returns the same mesh, so a new colour shows on everything that
 * draws it.
 */
#include "visuals/VLMesh.h"

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/render/Mesh.h"

namespace {

VLMesh::State meshState;
engine::ResetHook resetMeshes([] { meshState = {}; });

} // namespace

VLMesh::State& VLMesh::state() {
    return meshState;
}

std::shared_ptr<engine::Mesh> VLMesh::Get(const std::shared_ptr<engine::Mesh>& mesh, const std::string& id,
                                          std::optional<glm::vec4> c) {
    if (!mesh) {
        engine::Log::Warning("Mesh should not be null!");
        return mesh;
    }
    MInfo& info = meshState.meshMap[mesh.get()];
    // Holding the source keeps it alive, so its address, which is the map key, cannot pass to
    // another mesh while the entry exists.
    info.mesh = mesh;
    return info.GetVariation(id, true, c, false);
}

std::shared_ptr<engine::Mesh> VLMesh::MInfo::GetVariation(const std::string& id, bool autoNew,
                                                          std::optional<glm::vec4> newColor,
                                                          bool clearVColors) {
    auto it = vMap.find(id);
    if (it == vMap.end()) {
        if (!autoNew) return nullptr;
        VInfo v;
        v.id = id;
        v.color = newColor.value_or(glm::vec4(1.0f));
        // The variant is a mesh of its own, so colours painted on it do not reach the source.
        v.mesh = std::make_shared<engine::Mesh>();
        v.mesh->name = mesh->name + " " + id;
        v.mesh->vertices(mesh->vertices());
        v.mesh->triangles(mesh->triangles());
        v.mesh->uv(mesh->uv());
        v.mesh->normals(mesh->normals());
        it = vMap.emplace(id, std::move(v)).first;
    }
    if (newColor) it->second.ApplyColor(newColor, clearVColors);
    return it->second.mesh;
}

std::shared_ptr<engine::Mesh> VLMesh::VInfo::ApplyColor(std::optional<glm::vec4> newColor,
                                                        bool clearVColors) {
    if (newColor) color = *newColor;
    const auto count = static_cast<size_t>(mesh->vertexCount());
    if (vColors.size() != count) vColors.resize(count);
    std::fill(vColors.begin(), vColors.end(), color);
    mesh->colors(vColors);
    // Nothing is lost by dropping the array, as the next call sizes and fills it again from color.
    if (clearVColors) vColors = {};
    return mesh;
}
