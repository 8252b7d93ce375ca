#pragma once
// Named pools of template clones for gameplay objects that come and go during a run (trail
// meshes "GenMesh", music notes "MusicNote" and their burst "MusicNoteEffect"). One instance for
// the whole app; it survives scene loads and fills its pools in the background, at most five new
// objects per frame, so a run never builds objects in its hot path.
//
//   // composition: give the pools before the object wakes
//   auto* holder = engine::GameObject::Create("PrefabPool");
//   holder->SetActive(false);
//   auto* pools = holder->AddComponent<PrefabPool>();
//   pools->pools.push_back(APool{.id = "MusicNote", .prefab = "MusicNote", .prewarm = 20});
//   holder->SetActive(true);
//
//   // play
//   GameObject* note = PrefabPool::Get("MusicNote", this);   // this: the owner, or nullptr
//   PrefabPool::Return(note, this);                          // only the owner may return it
//   PrefabPool::ReturnAllByOwner(this);
//
// Misuse is logged and changes nothing: "PrefabPool not yet init!", "Pool Id not found <id>",
// "Returned GO should not be null", "Does not support Editor" (outside play mode).
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "gameplay/APool.h"
#include "gameplay/GOInfo.h"
#include "gameplay/PrefabPoolRecords.h"

class PrefabPool : public engine::Component {
public:
    PrefabPool() = default;
    explicit PrefabPool(std::vector<APool> authoredPools) : pools(std::move(authoredPools)) {}

    // The authored pools, read when the object wakes; the list stays as it is from then on.
    std::vector<APool> pools;

    static PrefabPool* Api();
    static bool isReady() { return Api() != nullptr; }

    // An object of the pool, recorded as taken by `owner` (none allowed); null with a warning
    // for an unknown pool or before the pool manager exists.
    static engine::GameObject* Get(std::string_view poolId, const void* owner = nullptr);
    // Gives a taken object back; an object recorded for another owner stays out, and an object
    // the pools never handed out is destroyed.
    static void Return(engine::GameObject* go, const void* owner = nullptr);
    // Every object `owner` holds goes back (only those of the listed pools, when given).
    static void ReturnAllByOwner(const void* owner);
    static void ReturnAllByOwner(const void* owner, const std::vector<std::string>& poolIds);
    // Makes `list` hold n components of type T from the pool (not recorded as taken): empty
    // entries below n are filled, entries from n on go back to the pool. The list, or null with a
    // warning ("Pool not ready!", "Pool Id not found <id>", "Does not support Editor").
    template <class T> static std::vector<T*>* Resize(std::vector<T*>& list, int n, std::string_view poolId);

    // The pool of that id, or null.
    APool* FindPool(std::string_view poolId) {
        // Gameplay asks for the same few ids over and over.
        if (lastPool != nullptr && SameId(poolId, lastId)) return lastPool;
        return FindPoolInMap(poolId);
    }
    // Objects handed out and not yet returned.
    std::size_t handedOutCount() const { return _goMap.size(); }

    void Awake() override;
    void OnDestroy() override;

private:
    struct IdHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };

    static bool CheckPlaying();
    // Text equality for short ids without a library call: ids of 8 to 16 characters are two
    // overlapping 8-byte words.
    static bool SameId(std::string_view a, std::string_view b) {
        const std::size_t n = a.size();
        if (n != b.size()) return false;
        if (n < 8 || n > 16) return a == b;
        std::uint64_t a0, a1, b0, b1;
        std::memcpy(&a0, a.data(), 8);
        std::memcpy(&b0, b.data(), 8);
        std::memcpy(&a1, a.data() + n - 8, 8);
        std::memcpy(&b1, b.data() + n - 8, 8);
        return ((a0 ^ b0) | (a1 ^ b1)) == 0;
    }
    APool* FindPoolInMap(std::string_view poolId);
    static APool* PoolForResize(std::string_view poolId);
    void ReturnMatching(const void* owner, const std::vector<std::string>* poolIds);
    engine::Task Prewarm();

    // id -> index in pools.
    std::unordered_map<std::string, std::size_t, IdHash, std::equal_to<>> _poolMap;
    PrefabPoolRecords _goMap;
    uint64_t nextSerial = 0;
    // The pool asked for last: gameplay asks for the same few ids over and over.
    std::string_view lastId;
    APool* lastPool = nullptr;
};

template <class T>
std::vector<T*>* PrefabPool::Resize(std::vector<T*>& list, int n, std::string_view poolId) {
    APool* pool = PoolForResize(poolId);
    if (pool == nullptr) return nullptr;
    n = std::max(0, n);
    if (list.size() < static_cast<std::size_t>(n)) list.resize(static_cast<std::size_t>(n), nullptr);
    for (int i = 0; i < n; ++i) {
        T*& entry = list[static_cast<std::size_t>(i)];
        if (entry != nullptr) continue;
        engine::GameObject* go = pool->Get();
        if (go == nullptr) continue;
        entry = go->GetComponent<T>();
        if (entry == nullptr) pool->Return(go);
    }
    while (list.size() > static_cast<std::size_t>(n)) {
        if (T* last = list.back()) pool->Return(&last->gameObject());
        list.pop_back();
    }
    return &list;
}
