/*
 * Hands out pooled objects by pool id, remembers who took each one, and puts them back. The static
 * calls go through the one instance held in the file's state, so Awake must have claimed it before
 * they do more than warn. Get writes a record per object into _goMap, and both Return and
 * ReturnMatching remove that record before the pool receives the object. Awake also builds the id
 * map that FindPool falls back on, then starts Prewarm to fill the pools over several frames.
 */
#include "gameplay/PrefabPool.h"

#include <algorithm>

#include "engine/Application.h"
#include "engine/Runtime.h"
#include "startup/SingleInstance.h"

namespace {
// The class-wide state; a runtime reset starts it afresh, so the next pool manager becomes the
// instance.
struct PrefabPoolState {
    PrefabPool* _api = nullptr;
};
PrefabPoolState state;
engine::ResetHook reset([] { state = {}; });
} // namespace

PrefabPool* PrefabPool::Api() {
    return state._api;
}

bool PrefabPool::CheckPlaying() {
    if (engine::Application::IsPlaying()) return true;
    engine::Log::Warning("Does not support Editor");
    return false;
}

engine::GameObject* PrefabPool::Get(std::string_view poolId, const void* owner) {
    if (!CheckPlaying()) return nullptr;
    if (state._api == nullptr) {
        engine::Log::Warning("PrefabPool not yet init!");
        return nullptr;
    }
    APool* pool = state._api->FindPool(poolId);
    if (pool == nullptr) {
        engine::Log::Warning("Pool Id not found <" + std::string(poolId) + ">");
        return nullptr;
    }
    engine::Ref<engine::GameObject> ref = pool->GetRef();
    engine::GameObject* go = ref.get();
    if (go != nullptr) {
        // Put may hand back an old record left by a destroyed object at the same address, so all
        // four fields are overwritten.
        GOInfo& info = state._api->_goMap.Put(go);
        info.go = std::move(ref);
        info.owner = owner;
        info.pool = pool;
        info.serial = state._api->nextSerial++;
    }
    return go;
}

void PrefabPool::Return(engine::GameObject* go, const void* owner) {
    if (go == nullptr) {
        engine::Log::Warning("Returned GO should not be null");
        return;
    }
    if (state._api == nullptr) {
        engine::Log::Warning("PrefabPool not yet init!");
        return;
    }
    PrefabPoolRecords& records = state._api->_goMap;
    if (const std::size_t place = records.Find(go); place != PrefabPoolRecords::none) {
        GOInfo& info = records.At(place);
        // A record left by an object destroyed at this address is no record of this one.
        if (info.go.get() == go) {
            // An object taken without an owner can be returned by any caller, but an owned one
            // stays out when the caller passes null or another owner.
            if (info.owner != nullptr && info.owner != owner) return;
            // Copied out first because EraseAt may move another record into this slot, after which
            // info no longer describes go.
            APool* pool = info.pool;
            // The record goes before the object is hidden: its notifications may take or return
            // other objects.
            engine::Ref<engine::GameObject> ref = std::move(info.go);
            records.EraseAt(place);
            pool->ReturnRef(std::move(ref));
            return;
        }
        records.EraseAt(place);
    }
    engine::GameObject::Destroy(go);
}

void PrefabPool::ReturnAllByOwner(const void* owner) {
    if (state._api != nullptr) state._api->ReturnMatching(owner, nullptr);
}

void PrefabPool::ReturnAllByOwner(const void* owner, const std::vector<std::string>& poolIds) {
    if (state._api != nullptr) state._api->ReturnMatching(owner, &poolIds);
}

// A null owner matches the objects taken without one, not every object.
void PrefabPool::ReturnMatching(const void* owner, const std::vector<std::string>* poolIds) {
    // Matches are copied before anything is erased, since an erase shifts records within the table
    // that ForEach is walking.
    std::vector<std::pair<const engine::GameObject*, GOInfo>> found;
    _goMap.ForEach([&](const engine::GameObject* key, const GOInfo& info) {
        const bool inPools = poolIds == nullptr ||
                             std::find(poolIds->begin(), poolIds->end(), info.pool->Id()) != poolIds->end();
        if (info.owner == owner && inPools) found.emplace_back(key, info);
    });
    std::vector<GOInfo> matching;
    for (auto& [key, info] : found) {
        // All matching records go before the first object is returned, by key because each erase
        // can change the places of the others.
        _goMap.Erase(key);
        matching.push_back(std::move(info));
    }
    // In hand-out order, so the idle lists come out the same on every run.
    std::sort(matching.begin(), matching.end(),
              [](const GOInfo& a, const GOInfo& b) { return a.serial < b.serial; });
    for (const GOInfo& info : matching)
        if (engine::GameObject* go = info.go.get()) info.pool->Return(go);
}

APool* PrefabPool::FindPoolInMap(std::string_view poolId) {
    auto it = _poolMap.find(poolId);
    if (it == _poolMap.end()) return nullptr;
    // This pointer stays valid only while the pools vector is not resized.
    lastPool = &pools[it->second];
    lastId = lastPool->Id(); // the pool's own text: it lives as long as the pool
    return lastPool;
}

APool* PrefabPool::PoolForResize(std::string_view poolId) {
    if (!CheckPlaying()) return nullptr;
    if (state._api == nullptr) {
        engine::Log::Warning("Pool not ready!");
        return nullptr;
    }
    APool* pool = state._api->FindPool(poolId);
    if (pool == nullptr) engine::Log::Warning("Pool Id not found <" + std::string(poolId) + ">");
    return pool;
}

void PrefabPool::Awake() {
    if (!ClaimSingleInstance(this, state._api)) return;
    _poolMap.clear();
    lastPool = nullptr;
    for (std::size_t i = 0; i < pools.size(); ++i) {
        APool& pool = pools[i];
        if (!_poolMap.emplace(pool.Id(), i).second) {
            engine::Log::Error("Pool Id repeated <" + pool.Id() + ">: the first pool of that id is used");
            continue;
        }
        pool.totalCreated = pool.totalGet = pool.totalReturned = 0;
        if (pool.poolTransform == nullptr) pool.poolTransform = &transform();
    }
    // Started last, because Prewarm looks ids up in the map filled above.
    StartTask(Prewarm());
}

engine::Task PrefabPool::Prewarm() {
    int created = 0;
    // By index and map: the pools of repeated ids are left out.
    for (std::size_t i = 0; i < pools.size(); ++i) {
        if (FindPool(pools[i].Id()) != &pools[i]) continue;
        while (pools[i].totalCreated < pools[i].prewarm) {
            pools[i].ClonePrefab(true);
            // The count runs across pools: with prewarm 3 and 4 and nothing created yet, the first
            // pause comes after the second pool's second clone.
            if (++created % 5 == 0) co_await engine::WaitFrame();
        }
    }
}

void PrefabPool::OnDestroy() {
    ReleaseSingleInstance(this, state._api);
}
