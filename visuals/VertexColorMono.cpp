/*
 * Paints listed vertices into a private colour array, then writes the whole array to the filter's
 * mesh; Awake finds the filter before Start paints.
 */
#include "visuals/VertexColorMono.h"

#include "engine/GameObject.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"

void VertexColorMono::Awake() {
    if (!meshFilter) meshFilter = GetComponent<engine::MeshFilter>();
    if (!meshRenderer) meshRenderer = GetComponent<engine::MeshRenderer>();
}

void VertexColorMono::RefreshColor() {
    if (!meshFilter || !meshFilter->mesh) return;
    engine::Mesh& mesh = *meshFilter->mesh;
    // Sized only while empty, so colours painted by earlier calls survive.
    if (colors.empty()) colors.assign(static_cast<size_t>(mesh.vertexCount()), glm::vec4(0.0f));
    // Where index lists overlap, the later entry wins.
    for (const SubmeshData& part : colorVertexIndex)
        for (int index : part.listVertiecsIndex)
            // An index past the mesh (content made for another mesh) is left out.
            if (index >= 0 && static_cast<size_t>(index) < colors.size())
                colors[static_cast<size_t>(index)] = part.color;
    mesh.colors(colors);
}
