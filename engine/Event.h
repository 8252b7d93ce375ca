#pragma once
// Multicast callback list. Members compare by identity: an object and its member function, a
// plain function, or an explicit key for a lambda. Adding does not deduplicate (a member added
// twice is called twice), so callers that must be members once remove, then add.
//
// Invoking goes over a snapshot: members that join during a call are called from the next call.
// A member that leaves during a call is not called later in that same call, so a listener that
// destroys another object never lets the next listener reach it.
//
// C++ callers that subscribe for a lifetime use Connect, which hands back a ScopedConnection
// that removes the member when it goes out of scope (harmless if the list has gone first).
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace engine {

// Removes one member from its list when destroyed. Move-only; empty when default-made or moved
// from.
class [[nodiscard]] ScopedConnection {
public:
    ScopedConnection() = default;
    explicit ScopedConnection(std::function<void()> disconnect) : disconnect(std::move(disconnect)) {}
    ScopedConnection(ScopedConnection&& other) noexcept : disconnect(std::exchange(other.disconnect, {})) {}
    ScopedConnection& operator=(ScopedConnection&& other) noexcept {
        if (this != &other) {
            Disconnect();
            disconnect = std::exchange(other.disconnect, {});
        }
        return *this;
    }
    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    ~ScopedConnection() { Disconnect(); }

    void Disconnect() {
        if (auto run = std::exchange(disconnect, {})) run();
    }
    bool Connected() const { return static_cast<bool>(disconnect); }

private:
    std::function<void()> disconnect;
};

// Identity of a lambda member: its owner and, when one owner adds several lambdas to the same
// list, a tag telling them apart.
struct EventKey {
    EventKey(const void* owner, std::uintptr_t tag = 0) : owner(owner), tag(tag) {}
    const void* owner;
    std::uintptr_t tag;
};

template <class... Args> class Event {
public:
    Event() = default;
    // A list belongs to its owner: copying an owner does not copy its subscribers.
    Event(const Event&) : Event() {}
    Event& operator=(const Event&) { return *this; }
    ~Event() { Clear(); }

    // clang-format off
    // An object and one of its member functions (its own or a base class's).
    template <class T, class M>
        requires std::is_member_function_pointer_v<M> && std::is_invocable_v<M, T*, Args...>
    void Add(T* object, M method) {
        Append(MethodKey(object, method), [object, method](Args... args) { std::invoke(method, object, args...); });
    }
    void Add(void (*function)(Args...)) { Append(FunctionKey(function), function); }
    template <class F>
        requires std::is_invocable_v<F&, Args...> && (!std::is_member_function_pointer_v<std::decay_t<F>>)
    void Add(EventKey key, F&& callable) {
        Append(LambdaKey(key), std::function<void(Args...)>(std::forward<F>(callable)));
    }

    // A member for as long as the returned connection lives.
    template <class F>
        requires std::is_invocable_v<F&, Args...>
    ScopedConnection Connect(F&& callable) {
        auto member = std::make_shared<Member>(Member{{}, std::function<void(Args...)>(std::forward<F>(callable))});
        member->key = LambdaKey(EventKey(member.get()));
        Mutate([&](List& list) { list.push_back(member); });
        if (!anchor) anchor = std::make_shared<Event*>(this);
        return ScopedConnection([list = std::weak_ptr<Event*>(anchor), weak = std::weak_ptr<Member>(member)] {
            auto event = list.lock();
            auto target = weak.lock();
            if (event && target) (*event)->RemoveKey(target->key);
        });
    }

    // Each Remove takes out the most recently added matching member, if any.
    template <class T, class M>
        requires std::is_member_function_pointer_v<M>
    void Remove(T* object, M method) { RemoveKey(MethodKey(object, method)); }
    // clang-format on
    void Remove(void (*function)(Args...)) { RemoveKey(FunctionKey(function)); }
    void Remove(EventKey key) { RemoveKey(LambdaKey(key)); }
    // Takes out every member that belongs to this object, whatever way it was added.
    void RemoveAll(const void* owner) {
        Mutate([owner](List& list) {
            std::erase_if(
                list, [owner](const std::shared_ptr<Member>& m) { return Leave(*m, m->key.owner == owner); });
        });
    }
    void Clear() {
        if (!members) return;
        for (const auto& m : *members)
            m->removed = true;
        members.reset();
    }

    void Invoke(Args... args) const {
        std::shared_ptr<const List> snapshot = members;
        if (!snapshot) return;
        for (const auto& m : *snapshot)
            if (!m->removed) m->call(args...);
    }
    int Count() const { return members ? static_cast<int>(members->size()) : 0; }

private:
    struct Key {
        const void* owner = nullptr;
        const std::type_info* kind = nullptr;
        unsigned char bytes[2 * sizeof(void*)] = {};
        bool operator==(const Key& o) const {
            return owner == o.owner && *kind == *o.kind && std::memcmp(bytes, o.bytes, sizeof bytes) == 0;
        }
    };
    struct Member {
        Key key;
        std::function<void(Args...)> call;
        bool removed = false; // seen by a running call's snapshot
    };
    // Members are shared with running calls' snapshots, so a removal is seen at once.
    using List = std::vector<std::shared_ptr<Member>>;
    static bool Leave(Member& member, bool leaves) {
        if (leaves) member.removed = true;
        return leaves;
    }

    template <class M> static Key MethodKey(const void* object, M method) {
        static_assert(sizeof(M) <= sizeof(Key::bytes));
        Key key{object, &typeid(M)};
        std::memcpy(key.bytes, &method, sizeof method);
        return key;
    }
    static Key FunctionKey(void (*function)(Args...)) {
        Key key{nullptr, &typeid(function)};
        std::memcpy(key.bytes, &function, sizeof function);
        return key;
    }
    static Key LambdaKey(EventKey k) {
        Key key{k.owner, &typeid(EventKey)};
        std::memcpy(key.bytes, &k.tag, sizeof k.tag);
        return key;
    }

    // Copy on write: a running Invoke keeps its snapshot while the list changes underneath.
    template <class F> void Mutate(F&& change) {
        if (!members)
            members = std::make_shared<List>();
        else if (members.use_count() > 1)
            members = std::make_shared<List>(*members);
        change(*members);
    }
    void Append(Key key, std::function<void(Args...)> call) {
        Mutate([&](List& list) { list.push_back(std::make_shared<Member>(Member{key, std::move(call)})); });
    }
    void RemoveKey(const Key& key) {
        if (!members) return;
        for (auto it = members->rbegin(); it != members->rend(); ++it) {
            if ((*it)->key == key) {
                (*it)->removed = true;
                std::size_t at = static_cast<std::size_t>(std::distance(it, members->rend()) - 1);
                Mutate([at](List& list) { list.erase(list.begin() + static_cast<std::ptrdiff_t>(at)); });
                return;
            }
        }
    }

    std::shared_ptr<List> members;
    // What connections hold on to: gone with the list, so a late Disconnect does nothing.
    std::shared_ptr<Event*> anchor;
};

} // namespace engine
