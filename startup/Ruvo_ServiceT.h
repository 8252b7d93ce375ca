#pragma once
// The one-instance service of kind T (T derives from Ruvo_ServiceT<T>): reached through Api(),
// started by AllowInit() and its own creation, whichever comes later, and reporting readiness
// to callbacks registered with OnReady (from any thread).
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Event.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "startup/Ruvo_Service.h"

template <class T> class Ruvo_ServiceT : public Ruvo_Service {
public:
    static T* Api() { return _api; }

    static void AllowInit() {
        RegisterReset();
        if (_allowInit) return;
        _allowInit = true;
        T* api = _api;
        if (api != nullptr && api->_status <= State::Attached) api->Internal_Init();
    }

    static bool IsReady() {
        T* api = _api;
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
        T* api = _api;
        if (api == nullptr || api->_status != State::Init) return;
        if (!isReady) {
            // A failed service keeps its waiting callbacks and never calls them.
            api->_status = State::Failed;
            return;
        }
        api->_status = State::Ready;
        std::shared_ptr<const List> waiting = OnReadyCB.exchange(Closed());
        if (!waiting || waiting == Closed()) return;
        for (const auto& entry : *waiting)
            entry.call();
    }

    void Awake() override {
        RegisterReset();
        if (_api != nullptr) {
            // One instance per kind: a second one removes itself.
            Component::Destroy(this);
            return;
        }
        _api = static_cast<T*>(this);
        _status = State::Attached;
        engine::GameObject::DontDestroyOnLoad(&gameObject());
        if (_allowInit) Internal_Init();
    }

    void OnDestroy() override {
        if (_api == this) _api = nullptr;
    }

    void Internal_Init() override {
        if (!_allowInit || _status >= State::Init) return;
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
    struct Entry {
        Key key;
        std::function<void()> call;
    };
    using List = std::vector<Entry>;

    // The list that stands for "ready: callbacks run at once".
    static const std::shared_ptr<const List>& Closed() {
        static const std::shared_ptr<const List> closed = std::make_shared<const List>();
        return closed;
    }

    static void WarnNull() { engine::Log::Warning("Callback should not be null!"); }

    static void Register(const Key& key, std::function<void()> call) {
        RegisterReset();
        if (IsReady()) return call();
        // Copy, change, swap in: a list in the slot is never changed, so a reader on another
        // thread always sees a whole one.
        std::shared_ptr<const List> current = OnReadyCB.load();
        for (;;) {
            if (current == Closed()) return call();
            auto next = std::make_shared<List>();
            if (current) {
                next->reserve(current->size() + 1);
                for (const Entry& entry : *current)
                    if (!(entry.key == key)) next->push_back(entry);
            }
            next->push_back(Entry{key, call});
            if (OnReadyCB.compare_exchange_weak(current, std::shared_ptr<const List>(std::move(next))))
                return;
        }
    }

    static void RegisterReset() {
        static engine::ResetHook reset([] {
            _api = nullptr;
            _allowInit = false;
            OnReadyCB.store(nullptr);
        });
    }

    static inline std::atomic<T*> _api = nullptr;
    static inline std::atomic<bool> _allowInit = false;
    static inline std::atomic<std::shared_ptr<const List>> OnReadyCB;
};
