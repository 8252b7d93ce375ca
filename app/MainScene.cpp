#include "app/MainScene.h"

#include "app/RunScreensWiring.h"
#include "app/SplashScene.h"
#include "assets/AssetRegistry.h"
#include "assets/IntAsset.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "gameanalytics/Analytics.h"
#include "items/ListThemeAsset.h"
#include "items/ThemeController.h"
#include "screens/ActivateScene.h"
#include "screens/MainScreens.h"
#include "screens/ScreenJournal.h"
#include "screens/TouchLayers.h"

namespace {

// Says when the main scene has woken (the start-up's end, for logs and the benchmark).
class MainSceneReport : public engine::Component {
public:
    void Awake() override { SplashScene::ReportMainSceneActive(); }
};

// Holds the main screens and what they showed for as long as the scene lives.
class MainSceneScreens : public engine::Component {
public:
    MainScreens screens;
    ScreenJournal journal;
    static inline MainSceneScreens* open = nullptr;

    void OnDestroy() override {
        if (open == this) open = nullptr;
    }
};

} // namespace

void MainScene::Build() {
    auto* root = engine::GameObject::Create("Main");
    root->AddComponent<MainSceneReport>();
    root->AddComponent<Analytics>()->WireFromCatalogue();

    // The run's back key, under the screens' own: during the play it only says that going back
    // is not possible now (the home screen's back key, registered after it, asks before quitting).
    AddPlayBackKey(root, nullptr);
    auto* held = root->AddComponent<MainSceneScreens>();
    MainSceneScreens::open = held;
    held->screens = BuildMainScreens(root, &held->journal);
    RunScreensWiring::Add(held->screens, root);
    held->screens.Finish();

    auto* themes = engine::GameObject::Create("Themes", root);
    auto* controller = themes->AddComponent<ThemeController>();
    auto* list = AssetRegistry::Get<ListThemeAsset>("theme.list");
    controller->listTheme = list;
    controller->CInfo = list != nullptr ? list->selectedAsset : nullptr;
    controller->optionAbGraphicV2 = AssetRegistry::Get<IntAsset>("ab.graphic.v2.option");
    // The theme wakes with the staged activation, not with the scene.
    controller->SetEnabled(false);

    auto* staging = root->AddComponent<ActivateScene>();
    staging->roots.push_back({{}, {controller}});
}

MainScreens* MainScene::Screens() {
    return MainSceneScreens::open != nullptr ? &MainSceneScreens::open->screens : nullptr;
}

ScreenJournal* MainScene::Journal() {
    return MainSceneScreens::open != nullptr ? &MainSceneScreens::open->journal : nullptr;
}
