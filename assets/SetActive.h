#pragma once
// Scene component that shows or hides a set of objects from buttons and other wired events.
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Object.h"

class SetActive : public engine::Component {
public:
    bool isActive = false;
    // Slots may be empty or point at objects destroyed since; those are skipped.
    std::vector<engine::Ref<engine::GameObject>> targets;

    void Active() { Apply(true); }
    void Deactive() { Apply(false); }
    void Toggle() { Apply(!isActive); }
    void Apply(bool value);
};
