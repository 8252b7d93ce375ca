/*
 * Builds the scrolling song list and keeps a small set of reused cards in step with the catalog.
 * BuildSongList assembles the parts while inactive and activates them at the end; Start then runs
 * Init, which fills the content with cards and hands them to the recycle view's pool. RefreshList
 * puts everything back to the first songs after a catalog change or when the list is enabled
 * again. Each frame, Update turns the mouse wheel into Scroll calls and LateUpdate hides the cards
 * outside the viewport.
 */
#include "screens/songlist/ListSongCardView.h"

#include <algorithm>

#include "assets/AssetRegistry.h"
#include "catalog/ListSongCardAsset.h"
#include "catalog/RecycleView.h"
#include "catalog/RecycleView_ScrollRect.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollArea.h"
#include "screens/ScreenJournal.h"
#include "screens/UiParts.h"
#include "screens/songlist/SongCard.h"
#include "screens/songlist/VisibleDetect.h"

void ListSongCardView::Awake() {
    if (lstSongCardAsset == nullptr) lstSongCardAsset = AssetRegistry::Get<ListSongCardAsset>("song.catalog");
}

// Init may already have been called with another size; running it twice would append the same
// cards to `cards` again.
void ListSongCardView::Start() {
    if (!started) Init(poolSize);
}

// The recycle view gets its item count and height before its own Init, and its pool slots are
// written only after it, so by then the pool must hold at least `size` entries.
void ListSongCardView::Init(int32_t size) {
    started = true;
    poolSize = size;
    if (recycleView != nullptr) {
        recycleView->totalItem.constValue = lstSongCardAsset != nullptr ? lstSongCardAsset->Count() : 0;
        recycleView->itemHeight.constValue = cardHeight;
        recycleView->Init(poolSize);
    }
    engine::Transform& holder = content->transform();
    for (int32_t i = 0; i < poolSize; ++i) {
        SongCard* card = nullptr;
        if (i < holder.childCount()) card = holder.GetChild(i).gameObject().GetComponent<SongCard>();
        if (card == nullptr && cardTemplate) card = cardTemplate(&content->gameObject());
        if (card == nullptr) continue;
        // Height and preview callbacks are copied into the card once, here: set the list's
        // startPreview and stopPreview before Init. The height must also precede Reset, which
        // places the card with it.
        card->cardHeight = cardHeight;
        card->startPreview = startPreview;
        card->stopPreview = stopPreview;
        if (auto* seen = card->gameObject().GetComponent<VisibleDetect>();
            seen != nullptr && scrollArea != nullptr)
            seen->viewport = scrollArea->viewport();
        cards.push_back(card);
        // Activation comes before Reset because Reset switches off a card whose index is past the
        // catalog's end. With 3 songs and 8 cards, cards 3 to 7 end up inactive; the reverse order
        // would show them.
        card->gameObject().SetActive(true);
        card->Reset(i);
        if (recycleView != nullptr && recycleView->view != nullptr) {
            RItem& slot = recycleView->view->pool[static_cast<size_t>(i)];
            slot = RItem(&card->gameObject(), card);
            slot.Index(i);
        }
    }
    for (int32_t i = poolSize; i < holder.childCount(); ++i)
        holder.GetChild(i).gameObject().SetActive(false);
}

// On the first enable Init has not run, so there are no cards to refresh. Later enables refresh
// because no catalog change was heard while disabled.
void ListSongCardView::OnEnable() {
    if (lstSongCardAsset != nullptr) lstSongCardAsset->AddListener(this, &ListSongCardView::OnCatalogChanged);
    if (started) RefreshList();
}

void ListSongCardView::OnDisable() {
    if (lstSongCardAsset != nullptr)
        lstSongCardAsset->RemoveListener(this, &ListSongCardView::OnCatalogChanged);
}

void ListSongCardView::RefreshList() {
    if (recycleView != nullptr) recycleView->totalItem.constValue = lstSongCardAsset->Count();
    for (size_t i = 0; i < cards.size(); ++i) {
        cards[i]->Reset(static_cast<int>(i));
        if (recycleView != nullptr && recycleView->view != nullptr)
            recycleView->view->pool[i].Index(static_cast<int>(i));
    }
    if (recycleView != nullptr) {
        if (recycleView->view != nullptr) recycleView->view->itemPosition(0.0f);
        recycleView->UpdateContentSize();
        recycleView->RefreshContentSizeFitter();
    }
    // 1 is the top of the list, so a catalog change also drops the player's scroll position.
    if (scrollArea != nullptr) scrollArea->verticalNormalizedPosition(1.0f);
}

void ListSongCardView::Update() {
    const float notches = engine::Input::mouseWheel();
    engine::RectTransform* view = scrollArea != nullptr ? scrollArea->viewport() : nullptr;
    if (notches != 0.0f && view != nullptr && view->ContainsScreenPoint(engine::Input::pointerPosition()))
        Scroll(-notches);
}

// Hidden cards stay active and only lose opacity and presses, so their listeners and components
// keep running. The comparisons are strict: a card that merely touches the viewport's edge counts
// as outside.
void ListSongCardView::LateUpdate() {
    engine::RectTransform* view = scrollArea != nullptr ? scrollArea->viewport() : nullptr;
    if (view == nullptr) return;
    const engine::UiRect shown = view->screenRect();
    for (SongCard* card : cards) {
        if (card->group == nullptr || card->rectTransform == nullptr) continue;
        const engine::UiRect at = card->rectTransform->screenRect();
        const bool inView = at.min.y < shown.max.y && shown.min.y < at.max.y;
        card->group->alpha = inView ? 1.0f : 0.0f;
        card->group->blocksRaycasts = inView;
    }
}

void ListSongCardView::Scroll(float cardsDown) {
    if (scrollArea == nullptr || content == nullptr || scrollArea->viewport() == nullptr) return;
    // The position runs from 1 at the top to 0 at the bottom over the hidden part of the content.
    // With content 4800 high, a viewport of 1300 and cards of 240, the travel is 3500 and one card
    // is 240 / 3500, about 0.069. Content that fits has no travel, and returning early avoids
    // dividing by zero.
    const float travel = content->rect().height() - scrollArea->viewport()->rect().height();
    if (travel <= 0) return;
    const float y = scrollArea->verticalNormalizedPosition() - cardsDown * cardHeight / travel;
    // Ends any leftover drag momentum, which would otherwise carry the list on from the new
    // position.
    scrollArea->StopMovement();
    scrollArea->verticalNormalizedPosition(std::clamp(y, 0.0f, 1.0f));
}

ListSongCardView* BuildSongList(engine::GameObject* parent, glm::vec2 position, glm::vec2 size) {
    engine::GameObject* list = engine::GameObject::Create("ListSongCardView", parent);
    list->tag = std::string(JournaledPartTag);
    // Wired while inactive, so each part finds the others when it is first enabled.
    list->SetActive(false);
    engine::RectTransform* viewport = screens::Rect(list, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
    // Transparent, so a drag anywhere on the list catches it.
    list->AddComponent<engine::Image>()->color = {0.0f, 0.0f, 0.0f, 0.0f};
    engine::GameObject* holder = engine::GameObject::Create("Content", list);
    engine::RectTransform* content =
        screens::Rect(holder, {0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, size.y});
    // With the pivot at the top edge, the content grows downward when its height changes, matching
    // the negative y that SongCard::Reset gives the cards.
    content->pivot({0.5f, 1.0f});
    auto* scroll = list->AddComponent<engine::ScrollArea>();
    scroll->horizontal = false;
    scroll->movementType = engine::ScrollArea::MovementType::Clamped;
    scroll->viewport(viewport);
    scroll->content(content);
    auto* ring = list->AddComponent<RecycleView>();
    auto* bind = list->AddComponent<RecycleView_ScrollRect>();
    bind->view = ring;
    bind->scrollRect = scroll;
    bind->Viewport = viewport;
    bind->Content = content;
    auto* view = list->AddComponent<ListSongCardView>();
    view->content = content;
    view->recycleView = bind;
    view->scrollArea = scroll;
    view->cardTemplate = [](engine::GameObject* under) { return BuildSongCard(under); };
    // Enough cards to cover the list's height and one more card partly shown at each end.
    view->poolSize = static_cast<int32_t>(size.y / view->cardHeight) + 3;
    list->SetActive(true);
    return view;
}
