#pragma once
// One pooled object of a recycling view: the scene object, the IRecycleItem that draws it (found
// on first use among the object's components when not given) and the item index it shows.
#include "catalog/IRecycleItem.h"

namespace engine {
class GameObject;
}

class RItem {
public:
    RItem() = default;
    explicit RItem(engine::GameObject* object, IRecycleItem* itemHandler = nullptr)
        : go(object), handler(itemHandler) {}

    engine::GameObject* go = nullptr;
    IRecycleItem* handler = nullptr;
    bool inited = false;

    // -1 until the view first gives the object an item.
    int Index() const { return index; }
    // A different index is stored and drawn; the same index changes nothing.
    void Index(int value);
    // Draws the present index again.
    void Reset();

private:
    int index = -1;
};
