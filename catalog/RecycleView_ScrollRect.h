#pragma once
// Binds a recycling view to a vertical scroll area (the song list, the file list): the content
// is as tall as (totalItem + 0.5) item heights, and each scroll change sets the view's first
// visible item from the scroll area's normalised position:
//   itemPosition = max(0, ((1 − y) × (content height + offset − viewport height) − offset)
//                         ÷ itemHeight − 0.5)
//
//   auto* bind = list->AddComponent<RecycleView_ScrollRect>();
//   bind->view = view; bind->scrollRect = scroll;
//   bind->Viewport = scroll->viewport(); bind->Content = scroll->content();
//   bind->totalItem.constValue = int(songs.size()); bind->itemHeight.constValue = 240;
//   bind->Init(12);   // 12 cards in the ring, content sized for every song
#include <glm/vec2.hpp>

#include "assets/Variable.h"
#include "catalog/RecycleView.h"
#include "engine/Component.h"
#include "engine/Object.h"
#include "engine/ui/ScrollArea.h"

namespace engine {
class RectTransform;
}

class RecycleView_ScrollRect : public engine::Component {
public:
    RecycleView* view = nullptr;
    engine::RectTransform* Viewport = nullptr;
    engine::RectTransform* Content = nullptr;
    engine::ScrollArea* scrollRect = nullptr;
    V::Float offset{};
    // Number of items in the sequence.
    V::Int totalItem{};
    V::Float itemHeight{{VariableMode::Constant, 100.0f, nullptr}};
    // The component that lays out the content, if the scene has one: switched off and on by
    // RefreshContentSizeFitter to force a new layout.
    engine::Component* contentSizeFitter = nullptr;
    // Log "OnChangeValue: " and the position on every scroll change.
    bool logChange = false;

    // The view gets `poolSize` slots; the content is sized for the items.
    void Init(int poolSize);
    // Content height = (totalItem + 0.5) × itemHeight; its width stays.
    void UpdateContentSize();
    void RefreshContentSizeFitter();
    void OnChangeValue(glm::vec2 normalizedPosition);

    void OnEnable() override;
    void OnDisable() override;

private:
    // The scroll area listened to; it may go first when the scene closes.
    engine::Ref<engine::ScrollArea> listening;
};
