#include "app/MainScene.h"

#include "analytics/game/Analytics.h"
#include "app/SplashScene.h"
#include "assets/AssetRegistry.h"
#include "assets/IntAsset.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "items/ListThemeAsset.h"
#include "items/ThemeController.h"
#include "screens/ActivateScene.h"

namespace {

// Says when the main scene has woken (the start-up's end, for logs and the benchmark).
class MainSceneReport : public engine::Component {
public:
    void Awake() override { SplashScene::ReportMainSceneActive(); }
};

} // namespace

void MainScene::Build() {
    auto* root = engine::GameObject::Create("Main");
    root->AddComponent<MainSceneReport>();
    root->AddComponent<Analytics>()->WireFromCatalogue();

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
