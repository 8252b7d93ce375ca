/*
 * Sizes the scroll content for the full item count and turns scroll changes into a position for
 * the view. Init must run again, or UpdateContentSize, when the number or height of items changes.
 */
#include "catalog/RecycleView_ScrollRect.h"

#include <algorithm>

#include "assets/Ruvo_Helper.h"
#include "engine/Log.h"
#include "engine/ui/RectTransform.h"

void RecycleView_ScrollRect::Init(int poolSize) {
    if (view != nullptr) view->InitPool(poolSize);
    UpdateContentSize();
}

void RecycleView_ScrollRect::UpdateContentSize() {
    if (Content == nullptr) return;
    const float height = (static_cast<float>(totalItem.Value()) + 0.5f) * itemHeight.Value();
    // The part of the height that the vertical anchors already span comes from the parent.
    float spanned = 0;
    if (engine::RectTransform* parent = Content->parentRect())
        spanned = parent->rect().height() * (Content->anchorMax().y - Content->anchorMin().y);
    // sizeDelta is the height beyond the anchor span. Ten items of 240 need 2520; with anchors
    // stretched over a parent of 800, the value set is 1720.
    Content->sizeDelta(glm::vec2(Content->sizeDelta().x, height - spanned));
}

void RecycleView_ScrollRect::RefreshContentSizeFitter() {
    if (contentSizeFitter == nullptr) return;
    // Off then on, in this order, so the component ends enabled.
    contentSizeFitter->SetEnabled(false);
    contentSizeFitter->SetEnabled(true);
}

void RecycleView_ScrollRect::OnChangeValue(glm::vec2 normalizedPosition) {
    const float item = itemHeight.Value();
    // An item height of zero or less would break the division below.
    if (view == nullptr || Content == nullptr || Viewport == nullptr || item <= 0) return;
    const float contentHeight = Content->rect().height();
    const float viewportHeight = Viewport->rect().height();
    const float off = offset.Value();
    // y is 1 at the top and 0 at the bottom. With content 2520, viewport 800, items of 240 and no
    // offset, y = 0.5 gives 860 / 240 - 0.5, about 3.08, so item 3 comes first. At the top the
    // result is -0.5, raised to 0.
    const float position = std::max(
        0.0f, ((1.0f - normalizedPosition.y) * (contentHeight + off - viewportHeight) - off) / item - 0.5f);
    if (logChange) engine::Log::Info("OnChangeValue: " + Ruvo_Helper::NumberText(position));
    view->itemPosition(position);
}

void RecycleView_ScrollRect::OnEnable() {
    // Remembers the area actually subscribed to, so OnDisable leaves that one even if scrollRect
    // has been changed since.
    listening = scrollRect;
    if (scrollRect != nullptr) scrollRect->onValueChanged.Add(this, &RecycleView_ScrollRect::OnChangeValue);
}

void RecycleView_ScrollRect::OnDisable() {
    if (engine::ScrollArea* area = listening.get())
        area->onValueChanged.Remove(this, &RecycleView_ScrollRect::OnChangeValue);
    listening = nullptr;
}
