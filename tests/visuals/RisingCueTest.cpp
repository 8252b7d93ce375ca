// The rising cue: each showing rises and fades its label over the lifetime, then hides it; a
// later showing starts again from the bottom at full colour.
#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/render/TextLabel3D.h"
#include "tests/support/FreshRuntime.h"
#include "visuals/RisingCue.h"

namespace {

class RisingCueTest : public testsupport::FreshRuntime {};

TEST_F(RisingCueTest, EachShowingRisesFadesAndHidesThenStartsOver) {
    engine::Time::UseSimulatedClock(0.1);
    engine::GameObject* effect = engine::GameObject::Create("PerfectEffect");
    effect->SetActive(false);
    engine::GameObject* cue = engine::GameObject::Create("PerfectCue", effect);
    cue->transform().localPosition({0.0f, 1.0f, 0.0f});
    auto* label = cue->AddComponent<engine::TextLabel3D>();
    RisingCue* rising = cue->AddComponent<RisingCue>();
    rising->lifetime = 0.5f;
    rising->rise = 1.0f;
    for (int showing = 0; showing < 2; ++showing) {
        effect->SetActive(true);
        engine::Engine::Step();
        EXPECT_TRUE(label->enabled()) << showing;
        // A fifth of the lifetime: a fifth of the rise, the colour (1 - t²) nearly whole.
        EXPECT_NEAR(cue->transform().localPosition().y, 1.2f, 1e-4f) << showing;
        EXPECT_NEAR(label->color.w, 0.96f, 1e-4f) << showing;
        for (int frame = 0; frame < 6; ++frame)
            engine::Engine::Step();
        EXPECT_FALSE(label->enabled()) << showing;
        EXPECT_NEAR(cue->transform().localPosition().y, 2.0f, 1e-4f) << showing;
        effect->SetActive(false);
    }
}

} // namespace
