/*
 * Builds the groups once at the start, then lays out the active child rows from the top and fits
 * its own height to them.
 */
#include "screens/debug/AssetConfigGroup.h"

#include "engine/GameObject.h"
#include "engine/ui/RectTransform.h"

void AssetConfigGroup::Start() {
    for (VariableGroup& group : groups)
        group.Init(&gameObject(), groupButton);
    Stack();
}

float AssetConfigGroup::Stack() {
    float y = 0;
    for (engine::GameObject* row : gameObject().children()) {
        if (!row->activeSelf()) continue;
        auto* rect = row->GetComponent<engine::RectTransform>();
        if (rect == nullptr) continue;
        // Two rows of 96 land at 0 and -108, and y ends at 216.
        rect->anchoredPosition({rect->anchoredPosition().x, -y});
        y += rect->sizeDelta().y + RowGap;
    }
    if (auto* own = GetComponent<engine::RectTransform>()) own->sizeDelta({own->sizeDelta().x, y});
    return y;
}
