#pragma once
// Wakes the main scene in stages: the listed objects are activated and the listed components
// enabled a pair per frame, so the cost of waking the scene is spread over several frames.
#include <vector>

#include "engine/Component.h"
#include "engine/Task.h"

namespace engine {
class GameObject;
}

class ActivateScene : public engine::Component {
public:
    struct Root {
        std::vector<engine::GameObject*> children;
        std::vector<engine::Component*> components;
    };
    std::vector<Root> roots;
    // Frames the staging took (for the start-up report); -1 while it runs.
    int framesTaken = -1;

    void Start() override;

private:
    engine::Task Stage();
};
