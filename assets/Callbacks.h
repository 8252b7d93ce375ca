#pragma once
// A multicast callback list whose members have an identity: an object and one of its member
// functions, or a key chosen by the caller for a lambda. Adding a member that is already present
// does nothing, so "remove, then add" keeps a member once. Invoke walks a snapshot, so members
// may add or remove members (themselves included) while they are called; a member removed during
// the walk is not called afterwards.
#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

template <class... Args> class Callbacks {
public:
    // A member function of an object; the method may take Args by value or by const reference.
    template <class C, class M>
    requires std::is_member_function_pointer_v<M>
    void Add(C* object, M method) {
        if (object == nullptr || method == nullptr || Contains(object, method)) return;
        Append(Identity::Of(object, method),
               [object, method](Args... args) { std::invoke(method, object, args...); });
    }
    // A callable under a caller-chosen key (usually the owning object).
    template <class F> void Add(const void* key, F&& callable) {
        std::function<void(Args...)> call(std::forward<F>(callable));
        if (key == nullptr || !call || Contains(key)) return;
        Append(Identity{key, {}}, std::move(call));
    }
    template <class C, class M>
    requires std::is_member_function_pointer_v<M>
    void Remove(C* object, M method) { Erase(Identity::Of(object, method)); }
    void Remove(const void* key) { Erase(Identity{key, {}}); }

    template <class C, class M>
    requires std::is_member_function_pointer_v<M>
    bool Contains(C* object, M method) const { return Find(Identity::Of(object, method)); }
    bool Contains(const void* key) const { return Find(Identity{key, {}}); }

    void Invoke(Args... args) const {
        if (entries.empty()) return;
        auto snapshot = entries;
        for (const auto& entry : snapshot)
            if (!entry->removed) entry->call(args...);
    }
    size_t Count() const { return entries.size(); }
    void Clear() {
        for (auto& entry : entries)
            entry->removed = true;
        entries.clear();
    }

private:
    struct Identity {
        const void* object;
        std::array<unsigned char, 2 * sizeof(void*)> method;
        template <class C, class M> static Identity Of(C* object, M method) {
            static_assert(sizeof(M) <= 2 * sizeof(void*), "member function pointer too large");
            Identity id{static_cast<const void*>(object), {}};
            std::memcpy(id.method.data(), &method, sizeof(M));
            return id;
        }
        bool operator==(const Identity&) const = default;
    };
    struct Entry {
        Identity id;
        std::function<void(Args...)> call;
        bool removed = false;
    };

    void Append(const Identity& id, std::function<void(Args...)> call) {
        entries.push_back(std::make_shared<Entry>(Entry{id, std::move(call)}));
    }
    bool Find(const Identity& id) const {
        for (const auto& entry : entries)
            if (entry->id == id) return true;
        return false;
    }
    void Erase(const Identity& id) {
        std::erase_if(entries, [&](const std::shared_ptr<Entry>& entry) {
            if (!(entry->id == id)) return false;
            entry->removed = true;
            return true;
        });
    }

    std::vector<std::shared_ptr<Entry>> entries;
};
