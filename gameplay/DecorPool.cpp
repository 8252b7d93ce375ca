/*
 * Recycles a fixed set of decoration objects among many authored places. Start fills the idle
 * lists and the table of places, then starts a task that alternates CreatePass and DisablePass. An
 * object sits either in dictPool, idle, or in dictVisible, placed; the two passes move it between
 * them and keep the place's Created flag in step.
 */
#include "gameplay/DecorPool.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Log.h"

void DecorPool::Start() {
    dictPool.clear();
    // emplace leaves an existing entry alone, so for a repeated id the first list stays and the
    // later one is reported.
    for (const DecorPoolItem& item : listPoolItem)
        if (!dictPool.emplace(item.Id, item.target).second)
            engine::Log::Error("Decoration id repeated <" + item.Id + ">: the first list of that id is used");
    runtimeData.clear();
    // The table points into listData, so adding or removing places after this would leave its
    // pointers dangling.
    for (std::size_t i = 0; i < listData.size(); ++i)
        runtimeData[static_cast<int>(i)] = &listData[i];
    engine::Log::Info("Runtime data: " + std::to_string(runtimeData.size()));
    StartTask(PoolTask());
}

engine::Task DecorPool::PoolTask() {
    for (;;) {
        CreatePass();
        co_await engine::WaitFrame();
        DisablePass();
        co_await engine::WaitFrame();
    }
}

void DecorPool::CreatePass() {
    const float check = ValueOf(checkPos);
    const float ahead = ValueOf(distance);
    for (auto& [key, data] : runtimeData) {
        if (data->Created()) continue;
        const float parentZ = data->parent != nullptr ? data->parent->position().z : 0.0f;
        const float z = parentZ + data->localPosition.z;
        // With check 100, distance 50 and subfaceDistance 10, places from z 100 to 150 are filled,
        // and DisablePass keeps objects above 90 up to 150.
        if (z < check || z > check + ahead) continue;
        auto idle = dictPool.find(data->Id);
        engine::GameObject* go = nullptr;
        if (idle != dictPool.end()) {
            auto it = std::find_if(idle->second.begin(), idle->second.end(), [](engine::GameObject* o) {
                return o != nullptr && !o->activeInHierarchy();
            });
            if (it != idle->second.end()) {
                go = *it;
                idle->second.erase(it);
            }
        }
        // With no idle object left, the place stays uncreated and is tried again on the next
        // placing pass.
        if (go == nullptr) {
            engine::Log::Warning("Cannot found pool item with id: " + data->Id);
            continue;
        }
        go->SetActive(true);
        data->Created(true);
        if (data->parent != nullptr) go->SetParent(&data->parent->gameObject(), true);
        // Scale and position are local, so they are set after the parent; the rotation is a world
        // one.
        go->transform().localScale(data->localScale);
        go->transform().localPosition(data->localPosition);
        go->transform().rotation(data->rotation);
        dictVisible[data->Id].push_back(VisibleData{go, key});
    }
}

void DecorPool::DisablePass() {
    const float check = ValueOf(checkPos);
    const float ahead = ValueOf(distance);
    const float behind = ValueOf(subfaceDistance);
    for (auto& [id, visible] : dictVisible) {
        // Walking backwards lets erase shift only entries that were already checked.
        for (std::size_t i = visible.size(); i-- > 0;) {
            engine::GameObject* go = visible[i].target;
            const float z = go->transform().position().z;
            if (check - z < behind && z - check <= ahead) continue;
            dictPool[id].push_back(go);
            go->SetActive(false);
            if (auto data = runtimeData.find(visible[i].id); data != runtimeData.end())
                data->second->Created(false);
            visible.erase(visible.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}
