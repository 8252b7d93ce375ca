/*
 * Lists a label only while it is enabled; the list holds raw pointers, so OnDisable must remove
 * it.
 */
#include "engine/render/TextLabel3D.h"

#include "engine/render/RenderList.h"

namespace engine {

void TextLabel3D::OnEnable() {
    RenderList<TextLabel3D>::Add(this);
}
void TextLabel3D::OnDisable() {
    RenderList<TextLabel3D>::Remove(this);
}
const std::vector<TextLabel3D*>& TextLabel3D::All() {
    return RenderList<TextLabel3D>::All();
}

} // namespace engine
