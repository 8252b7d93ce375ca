/*
 * Builds the loading screen as a tree of objects and stores the parts that UI_LoadingSong works
 * with in its fields. The quality row comes from a helper that returns a visual state with one
 * look per quality name, kept as settingVS. A click does not change the look here: it passes the
 * button's index, 0 for Auto up to 3 for High, to OnSettingClick.
 */
#include "screens/LoadingScreenBuilder.h"

#include <array>
#include <string>

#include "engine/GameObject.h"
#include "engine/VisualState.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "screens/UI_LoadingSong.h"
#include "screens/UiParts.h"

namespace {

engine::VisualState* BuildQualitySelector(engine::GameObject* screen, UI_LoadingSong* loading) {
    static constexpr std::array<const char*, 4> names{"Auto", "Low", "Medium", "High"};
    engine::GameObject* row = engine::GameObject::Create("Quality", screen);
    screens::Rect(row, {0.5f, 0.0f}, {0.5f, 0.0f}, {0.0f, 260.0f}, {960.0f, 120.0f});
    screens::Text(row, "QualityTitle", "Graphics", 44.0f, {0.0f, 110.0f}, {600.0f, 70.0f});
    auto* selector = row->AddComponent<engine::VisualState>();
    std::array<engine::GameObject*, names.size()> marks{};
    for (std::size_t i = 0; i < names.size(); ++i) {
        // Gives -360, -120, 120 and 360: buttons 220 wide then stand 20 apart and take up 940 of
        // the row's 960.
        const float x = -360.0f + 240.0f * static_cast<float>(i);
        engine::Button* button = screens::MakeButton(row, std::string("Quality") + names[i], names[i],
                                                     {x, 0.0f}, {220.0f, 100.0f}, screens::NoColour);
        // One type for the row, small enough for "Medium" in a quarter of it.
        button->gameObject().GetComponentInChildren<engine::Label>(true)->fontSize = 44.0f;
        const int index = static_cast<int>(i);
        button->onClick.Add(engine::EventKey(button), [loading, index] { loading->OnSettingClick(index); });
        marks[i] = engine::GameObject::Create("Selected", &button->gameObject());
        screens::Rect(marks[i], {0.0f, 0.0f}, {1.0f, 0.0f}, {0.0f, -10.0f}, {0.0f, 10.0f});
        marks[i]->AddComponent<engine::Image>()->color = screens::YesColour;
    }
    // A second pass, because each look hides the other marks and so needs all four to exist. For
    // "Low" (i = 1) it shows marks[1] and hides marks[0], marks[2] and marks[3].
    for (std::size_t i = 0; i < names.size(); ++i) {
        std::vector<engine::GameObject*> hide;
        for (std::size_t j = 0; j < names.size(); ++j)
            if (j != i) hide.push_back(marks[j]);
        selector->AddState(names[i], {marks[i]}, hide);
    }
    return selector;
}

} // namespace

UI_LoadingSong* BuildLoadingScreen(engine::GameObject* canvas) {
    engine::GameObject* screen = engine::GameObject::Create("UI_LoadingSong", canvas);
    // Switching the object off before it gets any component is what delays the waking until
    // songName, fillArea, txtNotify and settingVS are set.
    screen->SetActive(false);
    screens::Rect(screen, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, 0.0f});
    screen->AddComponent<engine::Image>()->color = {0.06f, 0.05f, 0.14f, 1.0f};
    // The component first: the parts below are wired into it before it wakes.
    auto* loading = screen->AddComponent<UI_LoadingSong>();
    screens::Text(screen, "Title", "Loading", 64.0f, {0.0f, 300.0f}, {900.0f, 100.0f});
    loading->songName = screens::Text(screen, "SongName", "", 60.0f, {0.0f, 120.0f}, {960.0f, 180.0f});
    loading->fillArea = screens::MakeProgressBar(screen, {0.0f, -40.0f});
    loading->txtNotify =
        screens::Text(screen, "Notify", "Check the connection", 44.0f, {0.0f, -160.0f}, {900.0f, 80.0f});
    loading->settingVS = BuildQualitySelector(screen, loading);
    return loading;
}
