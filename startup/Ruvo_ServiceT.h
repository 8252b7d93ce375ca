#pragma once
// The one-instance service of kind T (T derives from Ruvo_ServiceT<T>): reached through Api(),
// started by AllowInit() and its own creation, whichever comes later, and reporting readiness
// to callbacks registered with OnReady (from any thread).
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "startup/Ruvo_Service.h"

template <class T> class Ruvo_ServiceT : public Ruvo_Service {
public:
    static T* Api() { return perKind._api; }

    static void AllowInit() {
        RegisterReset();
        if (perKind._allowInit) return;
        perKind._allowInit = true;
        T* api = perKind._api;
        if (api != nullptr && api->_status <= State::Attached) api->Internal_Init();
    }

    static bool IsReady() {
        T* api = perKind._api;
        return api != nullptr && api->_status == State::Ready;
    }

    // Runs the callback at once when the service is ready, else when it becomes ready. A
    // callback registered again before that still runs once.
    template <class C> static void OnReady(C* object, void (C::*method)()) {
        if (object == nullptr || method == nullptr) return WarnNull();
        Key key{object, {}};
        static_assert(sizeof method <= sizeof key.bytes);
        std::memcpy(key.bytes.data(), &method, sizeof method);
        Register(key, [object, method] { (object->*method)(); });
    }
    static void OnReady(void (*function)()) {
        if (function == nullptr) return WarnNull();
        Key key{nullptr, {}};
        std::memcpy(key.bytes.data(), &function, sizeof function);
        Register(key, function);
    }
    static void OnReady(engine::EventKey owner, std::function<void()> callback) {
        if (!callback) return WarnNull();
        Key key{owner.owner, {}};
        std::memcpy(key.bytes.data(), &owner.tag, sizeof owner.tag);
        key.lambda = true;
        Register(key, std::move(callback));
    }

    // Called by the service when its start has ended.
    static void Internal_SetReady(bool isReady) {
        T* api = perKind._api;
        if (api == nullptr || api->_status != State::Init) return;
        if (!isReady) {
            // A failed service keeps its waiting callbacks and never calls them.
            api->_status = State::Failed;
            return;
        }
        api->_status = State::Ready;
        Entry* taken = perKind.OnReadyCB.exchange(Closed(), std::memory_order_acq_rel);
        if (taken == Closed()) return;
        // Newest first in the chain; run in registration order, each key once at the place of
        // its last registration.
        std::vector<Entry*> entries;
        for (Entry* entry = taken; entry != nullptr; entry = entry->next)
            entries.push_back(entry);
        std::vector<std::unique_ptr<Entry>> owned(entries.begin(), entries.end());
        std::vector<Entry*> order;
        for (Entry* entry : entries) {
            bool later = false;
            for (Entry* kept : order)
                later = later || kept->key == entry->key;
            if (!later) order.push_back(entry);
        }
        for (auto it = order.rbegin(); it != order.rend(); ++it)
            (*it)->call();
    }

    void Awake() override {
        RegisterReset();
        if (perKind._api != nullptr) {
            // One instance per kind: a second one removes itself.
            Component::Destroy(this);
            return;
        }
        perKind._api = static_cast<T*>(this);
        _status = State::Attached;
        engine::GameObject::DontDestroyOnLoad(&gameObject());
        if (perKind._allowInit) Internal_Init();
    }

    void OnDestroy() override {
        if (perKind._api == this) perKind._api = nullptr;
    }

    void Internal_Init() override {
        if (!perKind._allowInit || _status >= State::Init) return;
        _status = State::Init;
        Init();
    }

private:
    struct Key {
        const void* owner;
        std::array<unsigned char, 2 * sizeof(void*)> bytes;
        bool lambda = false;
        bool operator==(const Key&) const = default;
    };
    // One registration. Published entries are never changed: the chain only grows at its head
    // (compare-and-swap) until the service is ready and takes the whole chain at once.
    struct Entry {
        Key key;
        std::function<void()> call;
        Entry* next = nullptr;
    };

    // The chain's head once the service is ready: callbacks registered then run at once.
    static Entry* Closed() {
        static Entry closed{};
        return &closed;
    }

    static void WarnNull() { engine::Log::Warning("Callback should not be null!"); }

    static void Register(const Key& key, std::function<void()> call) {
        RegisterReset();
        if (IsReady()) return call();
        auto entry = std::make_unique<Entry>(Entry{key, std::move(call)});
        Entry* head = perKind.OnReadyCB.load(std::memory_order_acquire);
        do {
            if (head == Closed()) return entry->call();
            entry->next = head;
        } while (!perKind.OnReadyCB.compare_exchange_weak(head, entry.get(), std::memory_order_release,
                                                          std::memory_order_acquire));
        entry.release();
    }

    static void RegisterReset() {
        static engine::ResetHook reset([] {
            Entry* chain = perKind.OnReadyCB.exchange(nullptr);
            while (chain != nullptr && chain != Closed())
                delete std::exchange(chain, chain->next);
            engine::Renew(perKind);
        });
    }

    // Class-wide, one set per T; a runtime reset starts it afresh.
    struct PerKind {
        std::atomic<T*> _api = nullptr;
        std::atomic<bool> _allowInit = false;
        std::atomic<Entry*> OnReadyCB = nullptr;
    };
    static inline PerKind perKind;
};
