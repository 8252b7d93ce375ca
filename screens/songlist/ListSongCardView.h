#pragma once
// The song list: a vertical scroll area over the whole catalog with a small ring of song cards
// (RecycleView_ScrollRect gives each card its catalog index as the list scrolls). The catalog's
// changes redraw the cards; Scroll moves the list by whole cards (the mouse wheel).
//
//   ListSongCardView* list = BuildSongList(homePanel, {0, -120}, {1000, 1300});
#include <cstdint>
#include <functional>
#include <vector>

#include <glm/vec2.hpp>

#include "engine/Component.h"

class ListSongCardAsset;
class RecycleView_ScrollRect;
class SongCard;
struct SongCardData;
namespace engine {
class GameObject;
class RectTransform;
class ScrollArea;
} // namespace engine

class ListSongCardView : public engine::Component {
public:
    ListSongCardAsset* lstSongCardAsset = nullptr;
    engine::RectTransform* content = nullptr;
    // The card object template: makes one card under the given parent.
    std::function<SongCard*(engine::GameObject*)> cardTemplate;
    RecycleView_ScrollRect* recycleView = nullptr;
    engine::ScrollArea* scrollArea = nullptr;
    int32_t poolSize = 8;
    float cardHeight = 240.0f;
    // The menu music's previews, handed to every card.
    std::function<bool(int32_t)> startPreview;
    std::function<void()> stopPreview;

    std::vector<SongCard*> cards;

    void Init(int32_t size);
    // Cards 0..poolSize-1 show songs 0..poolSize-1 again and the content is sized for the list.
    void RefreshList();
    // Moves the list by `cardsDown` cards (negative: up), within its ends.
    void Scroll(float cardsDown);

    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    // The mouse wheel over the list moves it a card per notch.
    void Update() override;
    // Cards wholly outside the viewport are not drawn and take no presses.
    void LateUpdate() override;

private:
    void OnCatalogChanged(const std::vector<SongCardData>&) { RefreshList(); }
    bool started = false;
};

ListSongCardView* BuildSongList(engine::GameObject* parent, glm::vec2 position, glm::vec2 size);
