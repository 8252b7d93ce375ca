// The ring recycler: which object shows which item, who redraws, and the three position bindings
// (scroll area, shared position, menu auto scroll).
#include <gtest/gtest.h>
#include <vector>

#include "assets/AssetRegistry.h"
#include "assets/FloatAsset.h"
#include "assets/GameStateAsset.h"
#include "assets/IntAsset.h"
#include "catalog/RecycleView.h"
#include "catalog/RecycleView_AutoScroll.h"
#include "catalog/RecycleView_ScrollRect.h"
#include "catalog/RecycleView_SetPosition.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollArea.h"
#include "tests/support/FreshRuntime.h"

namespace {

// One pooled object that notes every redraw: (slot, index).
struct Redraw {
    int slot, index;
    bool operator==(const Redraw&) const = default;
};

// A redraw leaves its trace in shown and in the shared journal. shown stays at -1 until the first
// Reset, so a test can tell a card that was never drawn. journal must be set before the view
// draws, because Reset writes through it.
class Card : public engine::Component, public IRecycleItem {
public:
    int slot = 0;
    int shown = -1;
    std::vector<Redraw>* journal = nullptr;
    void Reset(int index) override {
        shown = index;
        journal->push_back({slot, index});
    }
};

class RecycleViewTest : public testsupport::FreshRuntime {
protected:
    // A view with `size` slots, each holding a Card found by the slot on first use.
    RecycleView* MakeView(int size) {
        engine::GameObject* holder = engine::GameObject::Create("View");
        view = holder->AddComponent<RecycleView>();
        Fill(size);
        return view;
    }
    // InitPool has to make the slots before objects can be put into them; slot i then gets card i.
    // Calling this again starts a new set: cards forgets the earlier pointers and the new cards
    // begin at -1, while the view keeps its position.
    void Fill(int size) {
        view->InitPool(size);
        cards.clear();
        for (int i = 0; i < size; ++i) {
            auto* card = engine::GameObject::Create("Card", &view->gameObject())->AddComponent<Card>();
            card->slot = i;
            card->journal = &journal;
            view->pool[size_t(i)].go = &card->gameObject();
            cards.push_back(card);
        }
    }
    std::vector<int> Shown() const {
        std::vector<int> shown;
        for (const Card* card : cards)
            shown.push_back(card->shown);
        return shown;
    }

    RecycleView* view = nullptr;
    std::vector<Card*> cards;
    std::vector<Redraw> journal;
};

// Worked through for 13.7: the first visible item is 13 and 13 mod 8 = 5, so slots 5 to 7 show 13
// to 15, and the ring wraps to slots 0 to 4 with 16 to 20. The cases share one view, so each
// starts from what the previous one left on the cards.
TEST_F(RecycleViewTest, ObjectsFormARingOverTheVisibleItems) {
    struct Case {
        float position;
        std::vector<int> shownBySlot;
    };
    // Pool of 8: slot (a mod 8) shows the first visible item a, the next slots the items after.
    const std::vector<Case> cases = {
        {13.7f, {16, 17, 18, 19, 20, 13, 14, 15}},
        {0.0f, {0, 1, 2, 3, 4, 5, 6, 7}},
        {-3.0f, {0, 1, 2, 3, 4, 5, 6, 7}}, // negative counts as 0
        {7.99f, {8, 9, 10, 11, 12, 13, 14, 7}},
        {9995.5f, {10000, 10001, 10002, 9995, 9996, 9997, 9998, 9999}}, // far end of a long list
    };
    MakeView(8);
    for (const Case& c : cases) {
        view->itemPosition(c.position);
        view->Refresh(false);
        EXPECT_EQ(Shown(), c.shownBySlot) << "position " << c.position;
    }
    EXPECT_EQ(view->uniSize, 8.0f);
}

TEST_F(RecycleViewTest, OnlyObjectsWhoseItemChangesRedrawUnlessForced) {
    MakeView(8);
    // Slots 3 to 7 show items 3 to 7 and slots 0 to 2 wrap round to 8, 9 and 10, so going back to
    // 0 changes just those three. Setting the position redraws by itself, which is why the journal
    // is cleared in between.
    view->itemPosition(3.0f); // items 3..10
    journal.clear();
    view->itemPosition(0.0f); // slots 3..7 keep items 3..7
    EXPECT_EQ(journal, (std::vector<Redraw>{{0, 0}, {1, 1}, {2, 2}}));

    journal.clear();
    view->itemPosition(0.4f); // same first item: nothing to draw
    EXPECT_TRUE(journal.empty());

    view->Refresh(true);
    EXPECT_EQ(journal.size(), 8u);
    EXPECT_EQ(journal.front(), (Redraw{0, 0}));
}

TEST_F(RecycleViewTest, AResizedPoolMapsWithItsNewSizeAndSkipsEmptySlots) {
    MakeView(8);
    view->itemPosition(13.7f);
    Fill(5); // the owner shrinks the ring to 5 objects
    // Emptied after Fill, so cards[1] still exists but is outside the ring and stays at -1. Item
    // 16 falls on this slot, 16 mod 5 = 1, and so has no object to give a position.
    view->pool[1].go = nullptr;
    journal.clear();
    view->Refresh(false);
    // 13 mod 5 = 3: slots 3, 4, 0, (1 empty), 2 show 13..17.
    EXPECT_EQ(Shown(), (std::vector<int>{15, -1, 17, 13, 14}));
    EXPECT_EQ(view->getPos(14), cards[4]->transform().localPosition());
    EXPECT_EQ(view->getPos(16), glm::vec3(0.0f)); // shown by no object
}

TEST_F(RecycleViewTest, RefreshOnStartDrawsEveryObjectBeforeTheFirstFrame) {
    MakeView(3);
    view->refreshOnStart = true;
    engine::Engine::Step();
    EXPECT_EQ(journal, (std::vector<Redraw>{{0, 0}, {1, 1}, {2, 2}}));
}

TEST_F(RecycleViewTest, PositionBindingFollowsTheSharedValuesAndRedrawsOnSomeStates) {
    MakeView(4);
    auto* state = AssetRegistry::Get<GameStateAsset>("game.state");
    auto* intPosition = AssetRegistry::Create<IntAsset>("test.platform.index");
    auto* position = AssetRegistry::Create<FloatAsset>("test.world.position");
    auto* bind = view->gameObject().AddComponent<RecycleView_SetPosition>();
    bind->view = view;
    bind->state = state;
    bind->intPosition = intPosition;
    bind->position = position;
    bind->minValue.constValue = 0;
    bind->offset.constValue = -2;
    bind->multiplier.constValue = 0.5f;
    // The fields were assigned after AddComponent, so the binding is switched off and on again to
    // start listening to the assets it now points to.
    bind->OnDisable();
    bind->OnEnable();

    // -2 + 10 = 8: the whole-number position is shifted by offset but not scaled. Next, -2 + 1 =
    // -1 is raised to minValue 0. The float position is scaled first: 0.5 × 9 - 2 = 2.5.
    intPosition->Value(10);
    EXPECT_FLOAT_EQ(view->itemPosition(), 8.0f); // offset + v
    intPosition->Value(1);
    EXPECT_FLOAT_EQ(view->itemPosition(), 0.0f); // not below minValue
    position->Value(9.0f);
    EXPECT_FLOAT_EQ(view->itemPosition(), 2.5f); // multiplier × v + offset

    struct Case {
        GameState state;
        size_t redraws;
    };
    // The position stays at 2.5 throughout, so no card changes its item: a count of 4 means a
    // forced redraw of the whole pool, and 0 means no redraw for that state.
    for (const Case& c : {Case{GameState::LoadSong, 4}, Case{GameState::Play, 0},
                          Case{GameState::WaitForRevive, 4}, Case{GameState::Tutorial, 4}}) {
        journal.clear();
        state->Value(c.state);
        EXPECT_EQ(journal.size(), c.redraws) << int(c.state);
    }

    // Disabled, the binding hears nothing.
    view->gameObject().SetActive(false);
    intPosition->Value(40);
    EXPECT_FLOAT_EQ(view->itemPosition(), 2.5f);
}

TEST_F(RecycleViewTest, AutoScrollDriftsOnlyOnTheMenuAndReturnsWhenLeaving) {
    engine::Time::UseSimulatedClock(1.0 / 60.0);
    MakeView(4);
    auto* state = AssetRegistry::Get<GameStateAsset>("game.state");
    state->Value(GameState::Menu);
    auto* start = AssetRegistry::Create<FloatAsset>("test.menu.start");
    start->Value(1.0f);
    auto* bind = view->gameObject().AddComponent<RecycleView_SetPosition>();
    bind->view = view;
    engine::GameObject* world = engine::GameObject::Create("World");
    world->transform().position({0, 0, 5});
    // Kept inactive while the component is wired, so that it is enabled with its references set
    // and the world already at z = 5, the place it later returns to.
    world->SetActive(false);
    auto* scroll = world->AddComponent<RecycleView_AutoScroll>();
    scroll->viewPosition = bind;
    scroll->state = state;
    scroll->position = start;
    scroll->speed.constValue = 3;
    world->SetActive(true);

    // 60 frames of 1/60 s at speed 3 move the position by 3, from the start value 1 to 4, while
    // the world moves as far the other way, z from 5 to 2. The binding's untouched settings pass
    // the position on unchanged.
    engine::Engine::RunFrames(60); // one second
    EXPECT_NEAR(scroll->autoPosition, 4.0f, 1e-3f);
    EXPECT_NEAR(view->itemPosition(), 4.0f, 1e-3f);
    EXPECT_NEAR(world->transform().position().z, 2.0f, 1e-3f);

    state->Value(GameState::LoadSong);
    EXPECT_FALSE(scroll->active);
    EXPECT_EQ(world->transform().position(), glm::vec3(0, 0, 5));
    EXPECT_FLOAT_EQ(view->itemPosition(), 1.0f);
    engine::Engine::RunFrames(10);
    EXPECT_FLOAT_EQ(view->itemPosition(), 1.0f);

    // The drift begins again at the start value, not at the 4 reached before: 1 + 3 × 0.5 s = 2.5.
    state->Value(GameState::Menu);
    engine::Engine::RunFrames(30);
    EXPECT_NEAR(view->itemPosition(), 2.5f, 1e-3f);
}

TEST_F(RecycleViewTest, ScrollAreaPositionPicksTheFirstVisibleItem) {
    engine::HeadlessInput input;
    engine::Input::SetSource(&input);
    input.SetScreen(1080, 1920, 160);
    engine::GameObject* canvas = engine::GameObject::Create("Canvas");
    canvas->AddComponent<engine::Canvas>();
    auto* list = engine::GameObject::Create("List", canvas)->AddComponent<engine::RectTransform>();
    list->Place({0.5f, 0.5f}, {0, 0}, {1000, 1000});
    list->gameObject().AddComponent<engine::Image>();
    auto* area = list->gameObject().AddComponent<engine::ScrollArea>();
    auto* content =
        engine::GameObject::Create("Content", &list->gameObject())->AddComponent<engine::RectTransform>();
    content->Place({0.5f, 1.0f}, {0, 0}, {1000, 100});
    area->content(content);
    area->horizontal = false;

    MakeView(12);
    auto* bind = view->gameObject().AddComponent<RecycleView_ScrollRect>();
    bind->view = view;
    bind->scrollRect = area;
    bind->Viewport = list;
    bind->Content = content;
    bind->totalItem.constValue = 100;
    bind->itemHeight.constValue = 100;
    bind->OnDisable();
    bind->OnEnable();
    // Init sets up the binding's own 12 slots, so the cards have to be put in afterwards; those
    // from MakeView no longer count.
    bind->Init(12);
    Fill(12); // the owner fills the slots the binding made
    engine::Engine::Step();
    EXPECT_FLOAT_EQ(content->rect().height(), 10050.0f); // (100 + 0.5) × 100

    // For y = 0 this gives 90.5 - 0.5 = 90; for y = 1 it gives -0.5, raised to 0; for y = 0.5 it
    // gives 45.25 - 0.5 = 44.75. The half case has to come last, because the card check after the
    // loop reads what it left: item 44 on slot 8.
    struct Case {
        float normalizedY, itemPosition;
    };
    // (1 − y) × (10050 − 1000) ÷ 100 − 0.5, never below 0.
    for (const Case& c : {Case{0.0f, 90.0f}, Case{1.0f, 0.0f}, Case{0.5f, 44.75f}}) {
        area->verticalNormalizedPosition(c.normalizedY);
        engine::Engine::Step(); // the scroll area reports its move after the frame's updates
        EXPECT_NEAR(view->itemPosition(), c.itemPosition, 0.01f) << c.normalizedY;
    }
    EXPECT_EQ(cards[44 % 12]->shown, 44);

    // Content stretched over the viewport's height: the same height, the span taken into account.
    content->anchorMin({0.5f, 0.0f});
    content->anchorMax({0.5f, 1.0f});
    bind->totalItem.constValue = 10;
    // (10 + 0.5) × 100 = 1050. With anchors at both ends the size is measured against the 1000
    // high viewport, so just 50 has to be added to reach it.
    bind->UpdateContentSize();
    EXPECT_FLOAT_EQ(content->rect().height(), 1050.0f);
    // input is a local object, so the engine must let go of it before the test returns.
    engine::Input::SetSource(nullptr);
}

} // namespace
