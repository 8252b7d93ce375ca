// A display switch bound to an integer asset shows its value as its state and writes its own
// changes back, while enabled.
#include "screens/debug/VSBindingInt.h"
#include "assets/IntAsset.h"
#include "engine/VisualState.h"
#include "tests/screens/TuningFixture.h"

namespace {

class VSBindingIntTest : public TuningFixture {};

TEST_F(VSBindingIntTest, TheSwitchFollowsTheAssetAndWritesItBackWhileEnabled) {
    auto* option = AssetRegistry::Create<IntAsset>("tuning.test.option");
    option->Value(2);
    engine::GameObject* holder = engine::GameObject::Create("Switch", canvas);
    auto* looks = holder->AddComponent<engine::VisualState>();
    for (const char* name : {"a", "b", "c"})
        looks->AddState(name, {});
    holder->SetActive(false);
    auto* binding = holder->AddComponent<VSBindingInt>();
    binding->state = looks;
    binding->asset = option;
    holder->SetActive(true);
    EXPECT_EQ(looks->currentState(), 2);
    looks->SetState(1, 0.0f);
    EXPECT_EQ(option->Value(), 1);
    holder->SetActive(false);
    looks->SetState(0, 0.0f);
    EXPECT_EQ(option->Value(), 1);
}

} // namespace
