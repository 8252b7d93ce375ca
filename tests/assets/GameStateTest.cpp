// The game-state machine with its back stack, the popup state, event assets and the small
// components that write states from wired events.
#include <gtest/gtest.h>

#include <vector>

#include "assets/EventAsset.h"
#include "assets/EventAssetListener.h"
#include "assets/GameStateAsset.h"
#include "assets/PopupStateAsset.h"
#include "assets/SetActive.h"
#include "assets/SetGameState.h"
#include "assets/SetIntAsset.h"
#include "assets/SetPopupState.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "tests/support/FreshRuntime.h"

namespace {

// The fixture runs the asset in runtime mode and records its notifications in order. A fresh asset
// holds Menu and has an empty back stack, and the expected stacks and lists below build on that
// start.
class GameStateTest : public testsupport::FreshRuntime {
protected:
    GameStateAsset state{"game.state"};
    std::vector<GameState> heard;

    void SetUp() override {
        FreshRuntime::SetUp();
        state.mode = AssetMode::Runtime;
        // The address of heard serves as the key of this registration. The callback runs on
        // notification, not on every write, so heard and stateStack can differ in length.
        state.AddListener(&heard, [this](GameState s) { heard.push_back(s); });
    }

    // An inactive object, so components can be wired before they are enabled.
    engine::GameObject* Inactive(const char* name) {
        engine::GameObject* object = engine::GameObject::Create(name);
        object->SetActive(false);
        return object;
    }
};

TEST_F(GameStateTest, EveryWritePushesAndEqualWritesNotifyNobody) {
    state.Value(GameState::Play);
    // The first write pushed Menu, the state it left. This one pushes Play although the value
    // stays the same, so the stack becomes {Menu, Play} while heard keeps a single Play.
    state.Value(GameState::Play);
    EXPECT_EQ(heard, std::vector<GameState>{GameState::Play});
    EXPECT_EQ(state.stateStack, (std::vector<GameState>{GameState::Menu, GameState::Play}));

    // The text forms write through the same setter.
    state.FromString("Shop");
    EXPECT_EQ(state.Value(), GameState::Shop);
    EXPECT_EQ(state.stateStack.back(), GameState::Play);
}

TEST_F(GameStateTest, BackReturnsToThePreviousStateWithoutPushing) {
    engine::LogCapture capture;
    state.Value(GameState::Play);
    state.Value(GameState::Shop);
    // Before this call the value is Shop and the stack is {Menu, Play}. Going back takes Play off
    // the stack and makes it current. Shop is not pushed, so {Menu} remains, and listeners hear
    // Play as they would after a write.
    state.BackToPreviousState();
    EXPECT_EQ(state.Value(), GameState::Play);
    EXPECT_EQ(heard, (std::vector<GameState>{GameState::Play, GameState::Shop, GameState::Play}));
    EXPECT_EQ(state.stateStack, std::vector<GameState>{GameState::Menu});
    EXPECT_TRUE(capture.Has(engine::LogLevel::Info, "Back to state: Play"));
}

TEST_F(GameStateTest, BackOnAFreshAssetWarnsAndStays) {
    engine::LogCapture capture;
    // Nothing has been written yet, so there is no earlier state to take from the stack. The call
    // logs a warning, keeps Menu and notifies nobody.
    state.BackToPreviousState();
    EXPECT_EQ(state.Value(), GameState::Menu);
    EXPECT_TRUE(heard.empty());
    EXPECT_TRUE(capture.HasWarning("back to previous state but stack empty"));
}

TEST_F(GameStateTest, SetGameStateAndSetPopupStateWriteTheirAssets) {
    engine::GameObject* button = Inactive("button");
    auto* setter = button->AddComponent<SetGameState>();
    setter->state = &state;
    setter->target = GameState::LoadSong;
    setter->SetToTarget();
    setter->SetState(GameState::Tutorial);
    setter->SetMenuState();
    // The three writes use different states on purpose: two equal ones in a row would leave just
    // one entry here.
    EXPECT_EQ(heard, (std::vector<GameState>{GameState::LoadSong, GameState::Tutorial, GameState::Menu}));

    PopupStateAsset popup("popup.state");
    auto* popupSetter = button->AddComponent<SetPopupState>();
    popupSetter->popupState = &popup;
    popupSetter->OnSetPopupState(PopupState::Settings);
    EXPECT_EQ(popup.Value(), PopupState::Settings);
    popupSetter->OnClosePopup_Click();
    EXPECT_EQ(popup.Value(), PopupState::None);

    IntAsset tab("shop.tab");
    auto* intSetter = button->AddComponent<SetIntAsset>();
    // The target is still null, so this call has nowhere to write and must simply return. The 2
    // written after wiring is the value that counts.
    intSetter->SetValue(3);
    intSetter->target = &tab;
    intSetter->SetValue(2);
    EXPECT_EQ(tab.Value(), 2);
}

TEST_F(GameStateTest, EventListenersRegisterOncePerEnableAndAnswer) {
    engine::LogCapture capture;
    EventAsset event("event.revive");
    engine::GameObject* object = Inactive("listener");
    auto* listener = object->AddComponent<EventAssetListener>();
    listener->eventAsset = &event;
    int answered = 0;
    // The response is optional and starts out empty, so it has to be created before a callback can
    // be added to it.
    listener->response.emplace();
    listener->response->Add(engine::EventKey(&answered), [&] { ++answered; });
    // Activating the object enables the component, which registers it with the event asset wired
    // above.
    object->SetActive(true);
    listener->OnEnable(); // a second enable must not register it twice
    int added = 0;
    event.Add(&added, [&] { ++added; });

    event.Raise();
    // The callback passed to event.Add is not counted in listeners, though one Raise reaches both
    // it and the component.
    EXPECT_EQ(event.listeners.size(), 1u);
    EXPECT_EQ(answered, 1);
    EXPECT_EQ(added, 1);

    // Deactivating the object takes the component out of the event's listeners, so the next Raise
    // leaves answered at 1.
    object->SetActive(false);
    event.Raise();
    EXPECT_EQ(answered, 1);
    EXPECT_TRUE(event.listeners.empty());

    // With the response gone, a raise has nothing to run and is reported with the names of both
    // the object and the event.
    listener->response.reset();
    listener->OnEventRaise();
    EXPECT_TRUE(capture.HasWarning("EventAssetListener on listener has no response to event.revive"));

    // This object is created active, so the component is enabled while it is being added, before
    // an event asset could be wired. That is what brings up the null warning.
    engine::GameObject* orphan = engine::GameObject::Create("orphan");
    orphan->AddComponent<EventAssetListener>();
    EXPECT_TRUE(capture.HasWarning("eventAsset should not be null !"));
}

TEST_F(GameStateTest, SetActiveTogglesTargetsAndSkipsEmptySlots) {
    engine::GameObject* a = engine::GameObject::Create("a");
    engine::GameObject* b = engine::GameObject::Create("b");
    auto* toggle = Inactive("toggle")->AddComponent<SetActive>();
    toggle->isActive = true;
    toggle->targets = {a, nullptr, b};
    // Toggle flips the flag first and then applies it to the targets: true becomes false, so a and
    // b go inactive and the null slot between them is passed over.
    toggle->Toggle();
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    toggle->Toggle();
    EXPECT_TRUE(a->activeSelf());
    EXPECT_TRUE(b->activeSelf());
    // Unlike Toggle, this sets the flag to false whatever it was; here it was true again after two
    // toggles.
    toggle->Deactive();
    EXPECT_FALSE(toggle->isActive);
    EXPECT_FALSE(a->activeSelf());
}

} // namespace
