/*
 * Enabled lights enter a shared render list and leave it when disabled, so main() and All() see
 * just those; main() gives null while the list is empty.
 */
#include "engine/render/Light.h"

#include "engine/GameObject.h"
#include "engine/render/RenderList.h"

namespace engine {

glm::vec3 Light::direction() const {
    return transform().forward();
}

void Light::OnEnable() {
    RenderList<Light>::Add(this);
}
void Light::OnDisable() {
    RenderList<Light>::Remove(this);
}
Light* Light::main() {
    const auto& all = RenderList<Light>::All();
    return all.empty() ? nullptr : all.front();
}
const std::vector<Light*>& Light::All() {
    return RenderList<Light>::All();
}

} // namespace engine
