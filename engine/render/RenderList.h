#pragma once
// The enabled instances of one drawable component kind, in order of enabling. Components add
// themselves in OnEnable and leave in OnDisable, so the renderer walks only what is live and an
// idle scene object costs nothing.
#include <algorithm>
#include <vector>

namespace engine {

template <class T> class RenderList {
public:
    static const std::vector<T*>& All() { return Items(); }
    static void Add(T* item) { Items().push_back(item); }
    static void Remove(T* item) {
        auto& items = Items();
        items.erase(std::remove(items.begin(), items.end(), item), items.end());
    }

private:
    static std::vector<T*>& Items() {
        static std::vector<T*> items;
        return items;
    }
};

} // namespace engine
