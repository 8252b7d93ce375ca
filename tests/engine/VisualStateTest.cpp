// Visual states: looks chosen by index or name, listeners told after a change, blends over time.
#include <gtest/gtest.h>

#include <vector>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Time.h"
#include "engine/VisualState.h"
#include "engine/ui/CanvasGroup.h"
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
            // Listeners run after the look is in place (for a blend: has started).
            seen.push_back(state);
            EXPECT_EQ(vs->currentState(), state);
            if (!vs->blending()) {
                EXPECT_EQ(play->activeSelf(), state == 1);
            }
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

TEST_F(VisualStateTest, BlendsPosesOverTimeShowingAtTheStartAndHidingAtTheEnd) {
    Time::UseSimulatedClock(0.25);
    auto* group = banner->AddComponent<CanvasGroup>();
    vs->AddPose(0, {banner, glm::vec3(0.0f), glm::vec3(1.0f), {}, 1.0f});
    vs->AddPose(1, {banner, glm::vec3(10, 0, 0), glm::vec3(2.0f), {}, 0.0f});
    vs->SetState(0, 0.0f);
    seen.clear();

    vs->blendDuration = 1.0f;
    vs->SetState("Play");
    // The state and the listeners change at once; the shown panel is there from the start and
    // the hidden ones stay until the blend ends, fading out.
    EXPECT_EQ(seen, std::vector<int>{1});
    EXPECT_TRUE(vs->blending());
    EXPECT_TRUE(play->activeSelf());
    EXPECT_TRUE(banner->activeSelf());
    Engine::Step();
    Engine::Step();
    EXPECT_NEAR(banner->transform().localPosition().x, 5.0f, 1e-4f);
    EXPECT_NEAR(banner->transform().localScale().y, 1.5f, 1e-4f);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-4f);
    EXPECT_TRUE(banner->activeSelf());
    EXPECT_TRUE(menu->activeSelf());
    Engine::Step();
    Engine::Step();
    EXPECT_FALSE(vs->blending());
    EXPECT_FALSE(banner->activeSelf());
    EXPECT_FALSE(menu->activeSelf());
    EXPECT_NEAR(banner->transform().localPosition().x, 10.0f, 1e-4f);
    EXPECT_NEAR(group->alpha, 0.0f, 1e-4f);

    // Back half-way: the blend starts from where the look stands.
    vs->SetState("Menu", 1.0f);
    Engine::Step();
    Engine::Step();
    EXPECT_TRUE(banner->activeSelf());
    EXPECT_NEAR(banner->transform().localPosition().x, 5.0f, 1e-4f);
    EXPECT_NEAR(group->alpha, 0.5f, 1e-4f);
    EXPECT_EQ(seen, (std::vector<int>{1, 0}));
}

} // namespace
