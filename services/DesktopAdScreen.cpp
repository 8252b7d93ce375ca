/*
 * Draws an ad as an overlay that follows its data source by polling. Awake builds the whole
 * overlay once and hides it; LateUpdate then asks shownAd each frame and shows, hides or relabels
 * it from the answer. A press on the close button goes out through onClose and changes nothing
 * here: the overlay disappears when a later shownAd answer is empty. Awake must run first, since
 * LateUpdate relies on the objects it makes.
 */
#include "services/DesktopAdScreen.h"

#include <cmath>
#include <fmt/format.h>

#include "engine/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"

namespace {
engine::RectTransform* Place(engine::GameObject* object, glm::vec2 anchorMin, glm::vec2 anchorMax,
                             glm::vec2 position, glm::vec2 size) {
    engine::RectTransform* rect = object->AddComponent<engine::RectTransform>();
    rect->Place(anchorMin, anchorMax, position, size);
    return rect;
}

engine::Label* Text(engine::GameObject* parent, const char* name, float size, glm::vec2 position) {
    engine::GameObject* object = engine::GameObject::Create(name, parent);
    Place(object, {0.5f, 0.5f}, {0.5f, 0.5f}, position, {1000.0f, 160.0f});
    engine::Label* label = object->AddComponent<engine::Label>();
    label->fontSize = size;
    return label;
}
} // namespace

void DesktopAdScreen::Awake() {
    cover = engine::GameObject::Create("AdScreen", &gameObject());
    cover->AddComponent<engine::Canvas>()->sortingOrder = 1000;
    engine::GameObject* shade = engine::GameObject::Create("AdShade", cover);
    Place(shade, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    shade->AddComponent<engine::Image>()->color = {0.08f, 0.06f, 0.16f, 0.96f};
    title = Text(cover, "AdTitle", 90.0f, {0.0f, 200.0f});
    countdown = Text(cover, "AdCountdown", 60.0f, {0.0f, 0.0f});
    engine::GameObject* close = engine::GameObject::Create("AdClose", cover);
    Place(close, {1.0f, 1.0f}, {1.0f, 1.0f}, {-110.0f, -110.0f}, {140.0f, 140.0f});
    close->AddComponent<engine::Image>()->color = {1.0f, 1.0f, 1.0f, 0.9f};
    // The handler reads onClose at the moment of the press, so the callback can be set, replaced
    // or cleared after Awake; while it is empty, a press does nothing.
    close->AddComponent<engine::Button>()->onClick.Add(engine::EventKey(this), [this] {
        if (onClose) onClose();
    });
    engine::Label* cross = Text(close, "AdCloseCaption", 80.0f, {0.0f, 0.0f});
    cross->text("X");
    cross->color = {0.1f, 0.1f, 0.2f, 1.0f};
    cover->SetActive(false);
}

bool DesktopAdScreen::shown() const {
    return cover != nullptr && cover->activeSelf();
}

void DesktopAdScreen::LateUpdate() {
    const std::optional<ShownAd> ad = shownAd ? shownAd() : std::nullopt;
    const bool show = ad.has_value();
    if (show != cover->activeSelf()) cover->SetActive(show);
    if (!show) return;
    title->text(ad->rewardedVideo ? "Rewarded video" : "Advertisement");
    const double left = std::max(0.0, ad->secondsLeft);
    // Rounding up keeps the last second on display: 2.1 seconds left reads 3, and 0 appears only
    // once the time is up. An ad that waits for the button switches to "Close" at that point.
    countdown->text(ad->closesByItself
                        ? fmt::format("{:.0f}", std::ceil(left))
                        : (left > 0 ? fmt::format("Reward in {:.0f}", std::ceil(left)) : "Close"));
}
