/*
 * Keeps enabled sprite renderers in RenderList; OnDisable must take each out, because the list
 * holds raw pointers.
 */
#include "engine/render/SpriteRenderer.h"

#include "engine/render/RenderList.h"

namespace engine {

void SpriteRenderer::OnEnable() {
    RenderList<SpriteRenderer>::Add(this);
}
void SpriteRenderer::OnDisable() {
    RenderList<SpriteRenderer>::Remove(this);
}
const std::vector<SpriteRenderer*>& SpriteRenderer::All() {
    return RenderList<SpriteRenderer>::All();
}

} // namespace engine
