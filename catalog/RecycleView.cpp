/*
 * Maps a fractional position to item indexes and spreads them over a ring of pooled objects.
 * Position changes end in Refresh, which gives each slot its index and redraws where needed.
 */
#include "catalog/RecycleView.h"

#include <algorithm>
#include <cmath>

#include "assets/Ruvo_Helper.h"
#include "engine/GameObject.h"
#include "engine/Log.h"

void RecycleView::itemPosition(float value) {
    if (value == position) return;
    position = value;
    if (logChange) engine::Log::Info("Changed: " + Ruvo_Helper::NumberText(value));
    Refresh(false);
}

void RecycleView::uniPosition(float value) {
    // An empty pool sets uniSize to 0, hence the guard against dividing by it.
    itemPosition(uniSize != 0 ? (value - uniOffset) / uniSize : 0.0f);
}

void RecycleView::Refresh(bool forceTriggerHandlers) {
    const int n = static_cast<int>(pool.size());
    if (n == 0) return;
    // Negative (and NaN) positions count as 0; the cap keeps first + n inside an int.
    const float clamped = std::min(std::max(0.0f, position), 2.0e9f);
    const int first = static_cast<int>(std::floor(clamped));
    const int start = first % n;
    for (int i = 0; i < n; ++i) {
        // With 8 slots, going from 13.7 to 14.2 moves first from 13 to 14 and start from 5 to 6.
        // Slot 5 comes last and goes from item 13 to 21; the other seven keep their items.
        RItem& item = pool[static_cast<size_t>((start + i) % n)];
        if (item.go == nullptr) continue;
        const int index = first + i;
        if (item.Index() != index)
            item.Index(index);
        else if (forceTriggerHandlers)
            item.Reset();
    }
}

void RecycleView::InitPool(int size) {
    size = std::max(0, size);
    // Replaces the old slots, so their objects and indexes are dropped and the owner must fill in
    // the objects again.
    pool.assign(static_cast<size_t>(size), RItem{});
    uniSize = static_cast<float>(size);
}

glm::vec3 RecycleView::getPos(int index) const {
    for (const RItem& item : pool)
        if (item.go != nullptr && item.Index() == index) return item.go->transform().localPosition();
    return glm::vec3(0.0f);
}

void RecycleView::Start() {
    if (refreshOnStart) Refresh(true);
}
