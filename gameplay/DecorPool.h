#pragma once
// Scenery decorations placed around a moving check position (the ball's forward position): a
// fixed set of decoration objects per kind is shown at the authored places that come within
// `distance` ahead and taken away again once they are `subfaceDistance` behind (or too far
// ahead). Placing and removing alternate, one pass per frame.
//
//   auto* decor = holder->AddComponent<DecorPool>();
//   decor->listPoolItem = {{"tree", {tree1, tree2}}};
//   decor->listData = {{.Id = "tree", .parent = &track->transform(), .localPosition = {3, 0, 40}}};
//   decor->checkPos = ballZ; decor->distance = ahead; decor->subfaceDistance = behind;
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "assets/FloatAsset.h"
#include "engine/Component.h"

namespace engine {
class GameObject;
class Transform;
} // namespace engine

// One authored place of a decoration.
struct DecorPoolData {
    std::string Id;
    engine::Transform* parent = nullptr;
    glm::vec3 localPosition{0.0f};
    // World rotation.
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale{1.0f};

    // An object is placed for it.
    bool Created() const { return createdFlag; }
    void Created(bool value) { createdFlag = value; }
    bool createdFlag = false;
};

// The decoration objects of one kind.
struct DecorPoolItem {
    std::string Id;
    std::vector<engine::GameObject*> target;
};

// A placed decoration and the key of its place.
struct VisibleData {
    engine::GameObject* target = nullptr;
    int32_t id = 0;
};

class DecorPool : public engine::Component {
public:
    // Authored before the first frame; the lists stay as they are from then on.
    std::vector<DecorPoolData> listData;
    std::vector<DecorPoolItem> listPoolItem;
    FloatAsset* checkPos = nullptr;
    FloatAsset* distance = nullptr;
    FloatAsset* subfaceDistance = nullptr;

    std::unordered_map<std::string, std::vector<engine::GameObject*>> dictPool;
    std::map<std::string, std::vector<VisibleData>> dictVisible;
    std::map<int, DecorPoolData*> runtimeData;

    // One placing pass and one removing pass (the pool task runs them on alternate frames).
    void CreatePass();
    void DisablePass();

    void Start() override;

private:
    engine::Task PoolTask();
};
