#pragma once
// A world tile shown by a recycling view: tile `index` stands at index × size from the view.
#include <glm/vec3.hpp>

#include "catalog/IRecycleItem.h"
#include "engine/Component.h"

class RecycleWorld : public engine::Component, public IRecycleItem {
public:
    glm::vec3 size{0.0f};

    void Reset(int index) override;
};
