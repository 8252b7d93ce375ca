#pragma once
// Draws the object's MeshFilter mesh with a material at the object's world placement.
#include <memory>
#include <vector>

#include "engine/Component.h"
#include "engine/render/Material.h"

namespace engine {

class MeshFilter;

class MeshRenderer : public Component {
public:
    // Shared with other renderers; changing it changes them all.
    std::shared_ptr<Material> sharedMaterial;
    // This renderer's own material: the first call copies the shared one (or makes a white lit
    // one), so a tween can recolour one platform without touching the others.
    Material& material();
    bool castShadows = true;
    bool receiveShadows = true;

    // The mesh to draw (the MeshFilter on the same object), or null.
    MeshFilter* filter() const;

    void OnEnable() override;
    void OnDisable() override;
    static const std::vector<MeshRenderer*>& All();

private:
    bool ownsMaterial = false;
};

} // namespace engine
