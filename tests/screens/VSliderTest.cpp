// The controls of the tuning panel: a slider writes its asset in its own steps, revert puts back
// the value in force, a value outside the slider's range is shown as it is and kept until moved.
#include "screens/debug/VSlider.h"
#include "assets/BoolAsset.h"
#include "assets/FloatAsset.h"
#include "assets/IntAsset.h"
#include "assets/Ruvo_Helper.h"
#include "engine/ui/Label.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "gameplay/CameraFollow.h"
#include "screens/debug/VIntSlider.h"
#include "screens/debug/VToggle.h"
#include "tests/screens/TuningFixture.h"

namespace {

class VSliderTest : public TuningFixture {};

TEST_F(VSliderTest, AccuracyFollowsTheRange) {
    struct Case {
        float min, max, accuracy;
    } cases[] = {{0, 1, 100}, {0, 10, 10}, {0, 5, 100}, {-40, 0, 10}, {0, 200, 1}};
    for (const Case& c : cases) {
        auto* asset = AssetRegistry::Create<FloatAsset>("tuning.case." + std::to_string(c.max - c.min));
        asset->min = c.min;
        asset->max = c.max;
        auto* slider = Make<VSlider>("Editor_VSlider", asset->name().c_str());
        EXPECT_FLOAT_EQ(slider->accuracy, c.accuracy) << c.min << ".." << c.max;
    }
}

// The camera's height is a value no song overrides: the slider moves it, the label shows it,
// and the camera of the next run rides at the new height.
TEST_F(VSliderTest, ASliderMovesItsAssetAndTheNextRunUsesIt) {
    auto* control = Make<VSlider>("Editor_VSlider", "camera.offset.y"); // 0..20: steps of 0.1
    EXPECT_EQ(control->labelTf->text(), "camera.offset.y");
    control->slider->value(7.137f);
    auto* height = AssetRegistry::Get<FloatAsset>("camera.offset.y");
    EXPECT_FLOAT_EQ(height->Value(), 7.1f);
    EXPECT_EQ(control->valueTf->text(), "7.1");

    engine::GameObject* ball = engine::GameObject::Create("Ball");
    auto* camera = engine::GameObject::Create("Camera")->AddComponent<CameraFollow>();
    camera->player = engine::Ref<engine::GameObject>(ball);
    camera->offset_y = {VariableMode::Asset, 0, height};
    camera->ForceUpdateFollow();
    EXPECT_NEAR(camera->transform().position().y, 7.1f, 1e-4f);
}

TEST_F(VSliderTest, RevertPutsBackTheValueInForce) {
    auto* floats = Make<VSlider>("Editor_VSlider", "camera.offset.y");
    const float authored = AssetRegistry::Get<FloatAsset>("camera.offset.y")->Value();
    const int32_t authoredTracks = AssetRegistry::Get<IntAsset>("level.tracks")->Value();
    const bool authoredBall2 = AssetRegistry::Get<BoolAsset>("ball2.enable")->Value();
    auto* ints = Make<VIntSlider>("Editor_VIntSlider", "level.tracks");
    auto* toggle = Make<VToggle>("Editor_VToggle", "ball2.enable");
    floats->slider->value(12.0f);
    ints->slider->value(6.4f);
    toggle->toggle->isOn(!authoredBall2);
    EXPECT_EQ(AssetRegistry::Get<IntAsset>("level.tracks")->Value(), 6);
    EXPECT_FLOAT_EQ(ints->slider->value(), 6.0f); // the slider snaps to the whole number
    EXPECT_EQ(AssetRegistry::Get<BoolAsset>("ball2.enable")->Value(), !authoredBall2);

    floats->OnClickRevert();
    ints->OnClickRevert();
    toggle->OnClickRevert();
    EXPECT_FLOAT_EQ(AssetRegistry::Get<FloatAsset>("camera.offset.y")->Value(), authored);
    EXPECT_EQ(AssetRegistry::Get<IntAsset>("level.tracks")->Value(), authoredTracks);
    EXPECT_EQ(AssetRegistry::Get<BoolAsset>("ball2.enable")->Value(), authoredBall2);
    EXPECT_EQ(floats->valueTf->text(), Ruvo_Helper::NumberText(authored));
}

// A value written from elsewhere (a song's own tuning) shows at once and becomes what revert
// returns to; one outside the slider's range is shown as it is, and opening the panel leaves it.
TEST_F(VSliderTest, AValueOutsideTheRangeIsShownAndKeptUntilMoved) {
    auto* control = Make<VSlider>("Editor_VSlider", "camera.offset.y");
    auto* height = AssetRegistry::Get<FloatAsset>("camera.offset.y");
    height->Value(50.0f); // the slider goes to 20
    EXPECT_FLOAT_EQ(control->slider->value(), 20.0f);
    EXPECT_EQ(control->valueTf->text(), "50");
    EXPECT_FLOAT_EQ(height->Value(), 50.0f);
    control->slider->value(30.0f); // clamped by the slider: still 20, nothing written
    EXPECT_FLOAT_EQ(height->Value(), 50.0f);
    control->slider->value(15.0f);
    EXPECT_FLOAT_EQ(height->Value(), 15.0f);
    control->OnClickRevert();
    EXPECT_FLOAT_EQ(height->Value(), 50.0f);
}

} // namespace
