#pragma once
// Shows a long sequence of items with a small ring of scene objects. With n objects and the
// first visible item a = floor(max(0, itemPosition)), the object in slot (a + i) mod n shows item
// a + i, so moving forward by one item redraws one object only.
//
//   auto* view = holder->AddComponent<RecycleView>();
//   view->InitPool(8);
//   for (int i = 0; i < 8; ++i) view->pool[i].go = platforms[i];   // before the first frame
//   view->itemPosition(13.7f);   // objects show items 13..20; slot 5 shows 13
//
// Bind the position to a scroll area (RecycleView_ScrollRect), to a shared value
// (RecycleView_SetPosition) or to a steady menu scroll (RecycleView_AutoScroll).
#include <glm/vec3.hpp>
#include <vector>

#include "catalog/RItem.h"
#include "engine/Component.h"

class RecycleView : public engine::Component {
public:
    // Redraw every object (with force) before the first frame.
    bool refreshOnStart = false;
    float uniSize = 1;
    float uniOffset = 0;
    std::vector<RItem> pool;
    // Log "Changed: " and the new position on every change.
    bool logChange = false;

    // The first visible item, fractional.
    float itemPosition() const { return position; }
    // A new value refreshes (without force); the same value does nothing.
    void itemPosition(float value);
    // itemPosition × uniSize + uniOffset, and its inverse.
    float uniPosition() const { return position * uniSize + uniOffset; }
    void uniPosition(float value);

    // Gives every object its index for the present position. With force each object redraws
    // even when its index did not change; without, only the objects whose index changed.
    void Refresh(bool forceTriggerHandlers);
    // `size` empty slots (the owner fills their objects); uniSize becomes size.
    void InitPool(int size);
    // Local position of the object showing `index`, or zero when no object shows it.
    glm::vec3 getPos(int index) const;

    void Start() override;

private:
    float position = 0;
};
