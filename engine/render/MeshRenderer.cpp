/*
 * Registers enabled renderers in RenderList and gives each a private material on demand.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/GameObject.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/RenderList.h"

namespace engine {

Material& MeshRenderer::material() {
    if (!ownsMaterial) {
        // The new material replaces only this renderer's pointer, so others holding the old one
        // keep it unchanged; a null pointer gets a default Material.
        sharedMaterial =
            sharedMaterial ? std::make_shared<Material>(*sharedMaterial) : std::make_shared<Material>();
        ownsMaterial = true;
    }
    return *sharedMaterial;
}

MeshFilter* MeshRenderer::filter() const {
    return gameObject().GetComponent<MeshFilter>();
}

void MeshRenderer::OnEnable() {
    RenderList<MeshRenderer>::Add(this);
}
void MeshRenderer::OnDisable() {
    RenderList<MeshRenderer>::Remove(this);
}
const std::vector<MeshRenderer*>& MeshRenderer::All() {
    return RenderList<MeshRenderer>::All();
}

} // namespace engine
