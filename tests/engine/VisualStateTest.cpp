// Visual states: looks chosen by index or name, listeners told after a change.
#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/VisualState.h"
#include "tests/support/FreshRuntime.h"

using namespace engine;

namespace {

class VisualStateTest : public testsupport::FreshRuntime {
protected:
    void SetUp() override {
        FreshRuntime::SetUp();
        GameObject* screen = GameObject::Create("screens");
        menu = GameObject::Create("menu", screen);
        play = GameObject::Create("play", screen);
        banner = GameObject::Create("banner", screen);
        vs = screen->AddComponent<VisualState>();
        vs->AddState("Menu", {menu, banner}, {play});
        vs->AddState("Play", {play}, {menu, banner});
        vs->onStateChanged.Add(this, [this](int state) {
            // Listeners run after the look is in place.
            seen.push_back(state);
            EXPECT_EQ(vs->currentState(), state);
            EXPECT_EQ(play->activeSelf(), state == 1);
        });
    }
    GameObject *menu, *play, *banner;
    VisualState* vs;
    std::vector<int> seen;
};

TEST_F(VisualStateTest, SetByIndexOrName) {
    EXPECT_EQ(vs->currentState(), -1);
    EXPECT_EQ(vs->stateCount(), 2);
    vs->SetState("Play");
    EXPECT_FALSE(menu->activeSelf());
    EXPECT_FALSE(banner->activeSelf());
    EXPECT_TRUE(play->activeSelf());
    vs->SetState(0);
    EXPECT_TRUE(menu->activeSelf());
    EXPECT_TRUE(banner->activeSelf());
    EXPECT_FALSE(play->activeSelf());
    EXPECT_EQ(vs->currentStateName(), "Menu");

    // The same state again re-applies its look but is no change.
    banner->SetActive(false);
    vs->SetState(0);
    EXPECT_TRUE(banner->activeSelf());
    EXPECT_EQ(seen, (std::vector<int>{1, 0}));
}

TEST_F(VisualStateTest, UnknownStatesChangeNothing) {
    vs->SetState(1);
    LogCapture capture;
    vs->SetState(2);
    vs->SetState(-1);
    vs->SetState("Shop");
    EXPECT_TRUE(capture.HasWarning("Visual state 2 does not exist on screens"));
    EXPECT_TRUE(capture.HasWarning("Visual state -1 does not exist on screens"));
    EXPECT_TRUE(capture.HasWarning("Visual state 'Shop' does not exist on screens"));
    EXPECT_EQ(vs->currentState(), 1);
    EXPECT_TRUE(play->activeSelf());
    EXPECT_EQ(seen, (std::vector<int>{1}));

    // A destroyed object in a look is skipped.
    GameObject::Destroy(menu);
    Engine::Step();
    vs->SetState("Menu");
    EXPECT_TRUE(banner->activeSelf());
    EXPECT_EQ(vs->currentState(), 0);
}

} // namespace
