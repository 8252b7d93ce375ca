/*
 * Turns the looks of the theme table into object templates that ThemeController can find under its
 * folder prefix. Register stores one builder per theme; when a builder runs, it fills a Theme
 * component from its look and has BuildDecorations make the ring of gems. Game assets are fetched
 * from the registry while building, not while registering. Both the theme root and the ring are
 * switched off before their components are added, because activation is what starts them
 * listening.
 */
#include "items/ThemeTemplates.h"

#include "assets/AssetRegistry.h"
#include "assets/FloatAsset.h"
#include "assets/GameStateAsset.h"
#include "catalog/RecycleView.h"
#include "catalog/RecycleView_AutoScroll.h"
#include "catalog/RecycleView_SetPosition.h"
#include "engine/GameObject.h"
#include "engine/Templates.h"
#include "engine/Transform.h"
#include "engine/render/Render.h"
#include "gameplay/RecycleWorld.h"
#include "items/Theme.h"
#include "items/ThemeController.h"
#include "items/ThemeLook.h"

namespace {

// The theme's gems on a ring of world tiles under `root` (the look's decorationTiles, each
// decorationTileLength long): bound to the ball's depth during a run, drifting past on their own
// on the menu. As many tiles as the theme has decorations carry a gem, spread evenly, to either
// side in turn. Returns the gems.
std::vector<engine::GameObject*> BuildDecorations(engine::GameObject& root, const ThemeLook& look) {
    std::vector<engine::GameObject*> gems;
    engine::GameObject* ring = engine::GameObject::Create("Decorations", &root);
    ring->SetActive(false); // it listens once it is wired
    auto* view = ring->AddComponent<RecycleView>();
    // Has to precede the loop, which writes the pool's slots by index.
    view->InitPool(look.decorationTiles);
    view->refreshOnStart = true;
    auto material = engine::Material::Transparent(look.decoration, true);
    auto mesh = engine::Mesh::Gem(1.6f, 2.6f);
    for (int k = 0; k < look.decorationTiles; ++k) {
        engine::GameObject* tile = engine::GameObject::Create("DecorationTile", ring);
        auto* world = tile->AddComponent<RecycleWorld>();
        world->size = {0.0f, 0.0f, look.decorationTileLength};
        view->pool[static_cast<std::size_t>(k)] = RItem(tile, world);
        // Integer division picks the carrying tiles: the running share must step up between k and
        // k + 1. With 3 decorations on 8 tiles it steps at k = 2, 5 and 7 (9/8, 18/8 and 24/8
        // reach 1, 2 and 3). A tile holds at most one gem, so asking for more decorations than
        // tiles just fills the ring.
        const bool carries =
            (k + 1) * look.decorations / look.decorationTiles > k * look.decorations / look.decorationTiles;
        if (!carries) continue;
        // Counts gems, not tiles, so that sides keep alternating across empty tiles.
        const int n = static_cast<int>(gems.size());
        engine::GameObject* gem = engine::GameObject::Create("Decoration", tile);
        // Even gems go left at height 4, odd ones right at height 6, and the distance cycles
        // through 9, 11.5 and 14. The first four sit at x = -9, 11.5, -14 and 9; the pattern
        // repeats after six.
        gem->transform().localPosition(
            {(n % 2 == 0 ? -1.0f : 1.0f) * (9.0f + 2.5f * static_cast<float>(n % 3)),
             4.0f + 2.0f * static_cast<float>(n % 2), 0.0f});
        gem->AddComponent<engine::MeshFilter>()->mesh = mesh;
        auto* renderer = gem->AddComponent<engine::MeshRenderer>();
        renderer->sharedMaterial = material;
        renderer->castShadows = false;
        gems.push_back(gem);
    }
    auto* state = AssetRegistry::Get<GameStateAsset>("game.state");
    auto* ballZ = AssetRegistry::Get<FloatAsset>("ball.position.z");
    auto* binding = ring->AddComponent<RecycleView_SetPosition>();
    binding->view = view;
    binding->state = state;
    binding->position = ballZ;
    // Converts depth from world units into tiles: with a length of 12, a depth of 36 is 3 tiles.
    // It must use the same length as the tiles' size above, or the ring would slide against the
    // ball.
    binding->multiplier.constValue = 1.0f / look.decorationTileLength;
    binding->offset.constValue = -1.0f;
    auto* drift = ring->AddComponent<RecycleView_AutoScroll>();
    drift->viewPosition = binding;
    drift->state = state;
    drift->position = ballZ;
    drift->speed.mode = VariableMode::Asset;
    drift->speed.assetValue = AssetRegistry::Get<FloatAsset>("menu.scroll.speed");
    ring->SetActive(true);
    return gems;
}

} // namespace

std::vector<ThemeInfo> ThemeTemplates::Register(const std::string& table) {
    std::vector<ThemeInfo> themes;
    for (const auto& [info, look] : ThemeLook::LoadAll(table)) {
        // The look is captured by copy because the loaded list is gone once Register returns,
        // while the template can be built later.
        engine::Templates::Register(ThemeController::THEME_FOLDER + info.name,
                                    [look](engine::GameObject& root) {
                                        // Wired before it wakes (the controller activates it), so
                                        // that the theme follows the game state from the start.
                                        root.SetActive(false);
                                        Theme* theme = root.AddComponent<Theme>();
                                        theme->FogColor = look.fog;
                                        theme->BackgroundTop = look.top;
                                        theme->BackgroundBottom = look.bottom;
                                        theme->PlatformColor = look.platform;
                                        theme->state = AssetRegistry::Get<GameStateAsset>("game.state");
                                        theme->PilarParent = engine::GameObject::Create("Platforms", &root);
                                        theme->preloadGO = engine::GameObject::Create("Preload", &root);
                                        // The list holds the gems themselves, not the ring or its
                                        // tiles.
                                        theme->Environments = BuildDecorations(root, look);
                                    });
        themes.push_back(info);
    }
    return themes;
}
