/*
 * Reads a JSON table of themes and registers for each entry a builder that puts a Theme component,
 * with its colours, parent objects and decorations, on the object it is given. ThemeController
 * instantiates these templates by the same prefix and name, so both sides must keep using
 * THEME_FOLDER.
 */
#include "items/ThemeTemplates.h"

#include <glm/vec4.hpp>
#include <nlohmann/json.hpp>

#include "assets/AssetRegistry.h"
#include "assets/GameStateAsset.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Templates.h"
#include "items/Theme.h"
#include "items/ThemeController.h"

namespace {
// Fewer than four elements make at() throw, which Register catches; further elements are ignored.
glm::vec4 Colour(const nlohmann::json& value) {
    return {value.at(0).get<float>(), value.at(1).get<float>(), value.at(2).get<float>(),
            value.at(3).get<float>()};
}
} // namespace

std::vector<ThemeInfo> ThemeTemplates::Register(const std::string& table) {
    std::vector<ThemeInfo> themes;
    auto text = engine::Resources::Text(table);
    if (!text) {
        engine::Log::Error("Theme table missing: " + table);
        return themes;
    }
    try {
        // The first entry that throws ends the loop, while those before it stay registered and are
        // returned. An entry's values are all read before it is registered, so a bad one leaves no
        // template.
        for (const nlohmann::json& entry : nlohmann::json::parse(*text)) {
            ThemeInfo info{entry.at("name").get<std::string>(), entry.at("ThemeID").get<int32_t>()};
            glm::vec4 fog = Colour(entry.at("fog")), top = Colour(entry.at("top")),
                      bottom = Colour(entry.at("bottom")), platform = Colour(entry.at("platform"));
            int decorations = entry.value("decorations", 0);
            // Captures copies, because the builder may run after this pass's locals are gone.
            engine::Templates::Register(
                ThemeController::THEME_FOLDER + info.name, [=](engine::GameObject& root) {
                    Theme* theme = root.AddComponent<Theme>();
                    theme->FogColor = fog;
                    theme->BackgroundTop = top;
                    theme->BackgroundBottom = bottom;
                    theme->PlatformColor = platform;
                    theme->state = AssetRegistry::Get<GameStateAsset>("game.state");
                    theme->PilarParent = engine::GameObject::Create("Platforms", &root);
                    theme->preloadGO = engine::GameObject::Create("Preload", &root);
                    // A count of 2 creates "Decoration 1" and "Decoration 2".
                    for (int i = 0; i < decorations; ++i)
                        theme->Environments.push_back(
                            engine::GameObject::Create("Decoration " + std::to_string(i + 1), &root));
                });
            themes.push_back(info);
        }
    } catch (const std::exception& error) {
        engine::Log::Error("Theme table " + table + " cannot be read: " + error.what());
    }
    return themes;
}
