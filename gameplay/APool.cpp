/*
 * Hands out clones of one template and takes them back for reuse. GetRef takes from the back of
 * the idle list and falls back to ClonePrefab when nothing usable is left; ReturnRef resets the
 * object and appends it. Get and Return are thin wrappers over those two.
 */
#include "gameplay/APool.h"

#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Templates.h"

engine::GameObject* APool::Get() {
    return GetRef().get();
}

engine::Ref<engine::GameObject> APool::GetRef() {
    ++totalGet;
    while (!pool.empty()) {
        engine::Ref<engine::GameObject> ref = std::move(pool.back());
        pool.pop_back();
        engine::GameObject* go = ref.get();
        // Null or dying entries are dropped as they surface, so one take may remove several.
        if (go == nullptr || go->isDestroying()) continue;
        if (autoActivate) go->SetActive(true);
        return ref;
    }
    return ClonePrefab(false);
}

void APool::Return(engine::GameObject* go) {
    ReturnRef(engine::Ref<engine::GameObject>(go));
}

void APool::ReturnRef(engine::Ref<engine::GameObject>&& ref) {
    engine::GameObject* go = ref.get();
    if (go == nullptr) {
        engine::Log::Warning("GO should not be null!");
        return;
    }
    if (autoActivate) go->SetActive(false);
    if (poolTransform != nullptr) go->SetParent(&poolTransform->gameObject(), false);
    go->transform().localPosition(glm::vec3(0.0f));
    ++totalReturned;
    pool.push_back(std::move(ref));
}

engine::GameObject* APool::ClonePrefab(bool stayInPool) {
    // Counts attempts: a clone that could not be built raises it too.
    ++totalCreated;
    engine::GameObject* parent =
        stayInPool && poolTransform != nullptr ? &poolTransform->gameObject() : nullptr;
    engine::GameObject* go = engine::Templates::Instantiate(prefab, parent);
    if (go == nullptr || !stayInPool) return go;
    // An idle object waits hidden, as a returned one does.
    if (autoActivate) go->SetActive(false);
    pool.emplace_back(go);
    return go;
}
