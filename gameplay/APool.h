#pragma once
// One named pool of a template's clones: idle objects wait under `poolTransform` (last returned,
// first taken) and are shown on take and hidden on return when `autoActivate` is set.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Object.h"

namespace engine {
class GameObject;
class Transform;
} // namespace engine

class APool {
public:
    // When empty the pool's id is the template's name.
    std::string id;
    bool autoActivate = true;
    // The template (engine::Templates) each clone is built from.
    std::string prefab;
    // Where idle objects wait; PrefabPool sets its own object when none is given.
    engine::Transform* poolTransform = nullptr;
    int32_t totalCreated = 0;
    // Instances created ahead, five per frame, after the pool manager starts.
    int32_t prewarm = 0;
    int32_t totalGet = 0;
    int32_t totalReturned = 0;
    // Idle objects; one destroyed under the pool is skipped when taken.
    std::vector<engine::Ref<engine::GameObject>> pool;

    const std::string& Id() const { return id.empty() ? prefab : id; }

    // The most recently returned idle object, or a new clone (not under the pool) when none is
    // idle. Null when the template cannot be built.
    engine::GameObject* Get();
    // Back to the idle list, under the pool at local (0, 0, 0). A null object logs
    // "GO should not be null!".
    void Return(engine::GameObject* go);
    // One more clone; with stayInPool it waits idle under the pool.
    engine::GameObject* ClonePrefab(bool stayInPool);

    // Get and Return handing the object's reference over instead of making a new one, for the
    // pool manager's records (a reference costs two atomic counts each time it is made).
    engine::Ref<engine::GameObject> GetRef();
    void ReturnRef(engine::Ref<engine::GameObject>&& go);
};
