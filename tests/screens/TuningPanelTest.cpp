// The tuning panel as a whole: it holds every tunable value of the configuration, opens from
// the settings popup's hidden spot, scrolls, and a press on it is never a touch for the game.
#include <algorithm>
#include <set>

#include "assets/ConfigAsset.h"
#include "assets/FloatAsset.h"
#include "assets/PopupStateAsset.h"
#include "engine/Files.h"
#include "engine/ui/Slider.h"
#include "gameplay/DragInput.h"
#include "screens/PopupBuilders.h"
#include "screens/UI_Manager.h"
#include "screens/debug/AssetConfigGroup.h"
#include "screens/debug/TuningPanel.h"
#include "screens/debug/VIntSlider.h"
#include "tests/screens/TuningFixture.h"

namespace {

class TuningPanelTest : public TuningFixture {
protected:
    TuningPanel* Open() {
        TuningPanel* panel = TuningPanel::Ensure();
        panel->SetShow(true);
        Frames(2);
        return panel;
    }
};

TEST_F(TuningPanelTest, ItsGroupsHoldEveryTunableValueOfTheConfigurationOnce) {
    TuningPanel* panel = Open();
    std::multiset<std::string> shown;
    for (const VariableGroup& group : panel->list->groups)
        for (engine::GameObject* control : group._configInited)
            shown.insert(control->GetComponentInChildren<engine::Label>()->text());
    std::multiset<std::string> tunable;
    for (Asset* asset : AssetRegistry::Get<ConfigAsset>("config.global")->Value())
        if (!asset->EditorAssetId().empty()) tunable.insert(asset->name());
    EXPECT_EQ(shown, tunable);
    // Taller than the window: the list scrolls.
    const auto* view = panel->list->gameObject().parent()->GetComponent<engine::RectTransform>();
    EXPECT_GT(panel->list->Stack(), view->rect().height());
}

TEST_F(TuningPanelTest, SaveWritesTheValuesInForceToItsFile) {
    TuningPanel* panel = Open();
    panel->savePath = dataDir / "saved.json";
    AssetRegistry::Get<FloatAsset>("camera.offset.y")->Value(7.5f);
    ASSERT_TRUE(engine::Ui::Press("TuningSave"));
    const std::optional<std::string> text = engine::Files::ReadAll(panel->savePath);
    ASSERT_TRUE(text.has_value());
    EXPECT_NE(text->find(R"({"kind":"FloatAsset","name":"camera.offset.y","value":7.5})"), std::string::npos);
}

TEST_F(TuningPanelTest, TheSettingsPopupsHiddenSpotOpensItOnTheThirdPress) {
    engine::GameObject* main = engine::GameObject::Create("Main");
    main->AddComponent<engine::Canvas>();
    UI_Manager* manager = main->AddComponent<UI_Manager>();
    BuildPopups(main, *manager);
    Frames(1);
    manager->popupState->Value(PopupState::Settings);
    Frames(30);
    for (int press = 1; press <= 3; ++press) {
        EXPECT_FALSE(TuningPanel::Find()->shown()) << press;
        ASSERT_TRUE(engine::Ui::Press("SettingsSecret"));
    }
    EXPECT_TRUE(TuningPanel::Find()->shown());
}

// A drag along a slider moves the slider; the game's drag input never sees it. A drag below the
// panel steers.
TEST_F(TuningPanelTest, APressOnThePanelIsNotATouchForTheGame) {
    TuningPanel* panel = Open();
    auto* steer = AssetRegistry::Create<FloatAsset>("tuning.test.steer");
    auto* drag = engine::GameObject::Create("Drag")->AddComponent<DragInput>();
    drag->outputX = steer;
    drag->sensitive = {VariableMode::Constant, 1.0f, nullptr};
    Frames(1);
    // The first row of the list, in sight at the top.
    VIntSlider* first = panel->list->GetComponentInChildren<VIntSlider>();
    const engine::UiRect track = first->slider->GetComponent<engine::RectTransform>()->screenRect();
    const int32_t before = first->asset->Value();
    input.Press({track.min.x + 2, track.center().y});
    Frames(2);
    input.MoveTo({track.max.x - 2, track.center().y});
    Frames(2);
    input.Release();
    Frames(2);
    EXPECT_NE(first->asset->Value(), before);
    EXPECT_FLOAT_EQ(steer->Value(), 0.0f);

    // Below the panel, whichever way the screen's y runs.
    const engine::UiRect covered = panel->GetComponent<engine::RectTransform>()->screenRect();
    const float y = covered.min.y > 10 ? covered.min.y / 2 : (covered.max.y + 960) / 2;
    input.Press({100, y});
    Frames(2);
    input.MoveTo({300, y});
    Frames(2);
    input.Release();
    Frames(1);
    EXPECT_GT(steer->Value(), 0.0f);
}

} // namespace
