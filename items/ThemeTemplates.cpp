#include "items/ThemeTemplates.h"

#include "assets/AssetRegistry.h"
#include "assets/GameStateAsset.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "items/Theme.h"
#include "items/ThemeController.h"
#include "items/ThemeLook.h"

std::vector<ThemeInfo> ThemeTemplates::Register(const std::string& table) {
    std::vector<ThemeInfo> themes;
    for (const auto& [info, look] : ThemeLook::LoadAll(table)) {
        engine::Templates::Register(
            ThemeController::THEME_FOLDER + info.name, [look](engine::GameObject& root) {
                Theme* theme = root.AddComponent<Theme>();
                theme->FogColor = look.fog;
                theme->BackgroundTop = look.top;
                theme->BackgroundBottom = look.bottom;
                theme->PlatformColor = look.platform;
                theme->state = AssetRegistry::Get<GameStateAsset>("game.state");
                theme->PilarParent = engine::GameObject::Create("Platforms", &root);
                theme->preloadGO = engine::GameObject::Create("Preload", &root);
                for (int i = 0; i < look.decorations; ++i)
                    theme->Environments.push_back(
                        engine::GameObject::Create("Decoration " + std::to_string(i + 1), &root));
            });
        themes.push_back(info);
    }
    return themes;
}
