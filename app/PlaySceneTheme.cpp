#include "app/PlaySceneTheme.h"

#include <memory>
#include <vector>

#include "app/PlayScene.h"
#include "assets/AssetRegistry.h"
#include "assets/BoolAsset.h"
#include "assets/FloatAsset.h"
#include "assets/GameStateAsset.h"
#include "assets/Variable.h"
#include "catalog/RecycleView.h"
#include "catalog/RecycleView_AutoScroll.h"
#include "catalog/RecycleView_SetPosition.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/Render.h"
#include "gameplay/BallControl.h"
#include "gameplay/PilarControl.h"
#include "gameplay/RecycleWorld.h"
#include "items/ThemeInfo.h"
#include "items/ThemeLook.h"
#include "visuals/SpectrumVis.h"

namespace {

// The ring of decoration tiles: each tile may carry one gem; together they reach a long way
// down the track, from one tile behind the ball.
constexpr int kDecorationTiles = 8;
constexpr float kDecorationTileLength = 12.0f;

std::shared_ptr<engine::Material> MaterialOf(engine::GameObject* object) {
    if (object == nullptr) return nullptr;
    auto* renderer = object->GetComponent<engine::MeshRenderer>();
    return renderer != nullptr ? renderer->sharedMaterial : nullptr;
}

class PlayThemeDresser : public engine::Component {
public:
    ThemeAsset* current = nullptr;
    // Set when the theme now shown is to go without its decorations (the graphics A/B option).
    BoolAsset* environmentsHidden = nullptr;
    std::shared_ptr<engine::Material> platform, ball, glow, scenery;
    std::shared_ptr<engine::Mesh> platformMesh;
    SpectrumVis* bars = nullptr;
    // One gem per decoration tile, in ring order, and the material they share.
    std::vector<engine::GameObject*> gems;
    std::shared_ptr<engine::Material> gemMaterial;

    void OnEnable() override {
        if (environmentsHidden != nullptr)
            environmentsHidden->AddListener(this, &PlayThemeDresser::OnEnvironmentsHidden);
        if (current == nullptr) return;
        current->AddListener(this, &PlayThemeDresser::OnTheme);
        OnTheme(current->Value());
    }
    void OnDisable() override {
        if (environmentsHidden != nullptr)
            environmentsHidden->RemoveListener(this, &PlayThemeDresser::OnEnvironmentsHidden);
        if (current != nullptr) current->RemoveListener(this, &PlayThemeDresser::OnTheme);
    }

private:
    glm::vec4 rim{-1.0f};
    int decorations = 0;

    void OnTheme(const ThemeInfo& info) {
        if (info.name.empty()) return;
        const std::optional<ThemeLook> look = ThemeLook::Find(info.name);
        if (!look) return;
        engine::RenderSettings& settings = engine::RenderSettings::Current();
        settings.backgroundTop = look->top;
        settings.backgroundBottom = look->bottom;
        settings.fogColor = look->fog;
        if (platform) platform->color = look->platform;
        if (ball) ball->color = look->ball;
        if (glow) glow->color = glm::vec4(glm::vec3(look->ball), glow->color.w);
        // The crystals and spires beside the track stand in the theme's rim colour, half in its fog.
        if (scenery) scenery->color = glm::vec4(glm::vec3(glm::mix(look->rim, look->fog, 0.45f)), 1.0f);
        if (bars != nullptr) bars->BaseColor(look->bars);
        Rim(look->rim);
        if (gemMaterial) gemMaterial->color = look->decoration;
        decorations = look->decorations;
        ShowGems();
    }

    void OnEnvironmentsHidden(bool) { ShowGems(); }

    // The platform's side darkens from white to the rim: its vertex colours move to the new rim.
    void Rim(glm::vec4 next) {
        if (!platformMesh || platformMesh->colors().empty()) return;
        std::vector<glm::vec4> colours = platformMesh->colors();
        if (rim.x < 0.0f) rim = colours.back(); // the bottom ring is drawn in the rim colour
        for (glm::vec4& colour : colours)
            if (colour == rim)
                colour = next;
            else if (colour != glm::vec4(1.0f))
                colour = glm::mix(glm::vec4(1.0f), next, 0.35f);
        platformMesh->colors(std::move(colours));
        rim = next;
    }

    // As many gems along each turn of the ring as the theme has decorations, spread evenly and
    // to either side in turn; none when the theme goes without them.
    void ShowGems() {
        const bool hidden = environmentsHidden != nullptr && environmentsHidden->Value();
        const int count = static_cast<int>(gems.size());
        int shown = 0;
        for (int k = 0; k < count; ++k) {
            engine::GameObject* gem = gems[static_cast<std::size_t>(k)];
            const bool carries = (k + 1) * decorations / count > k * decorations / count;
            gem->SetActive(!hidden && carries);
            if (!carries) continue;
            const float side = shown % 2 == 0 ? -1.0f : 1.0f;
            gem->transform().localPosition({side * (9.0f + 2.5f * static_cast<float>(shown % 3)),
                                            4.0f + 2.0f * static_cast<float>(shown % 2), 0.0f});
            ++shown;
        }
    }
};

// The decoration tiles under `parent`: bound to the ball's depth during a run, drifting past on
// their own on the menu.
engine::GameObject* BuildDecorationRing(engine::GameObject* parent, PlayThemeDresser& dresser,
                                        const PlayScene& scene) {
    engine::GameObject* ring = engine::GameObject::Create("Decorations", parent);
    ring->SetActive(false);
    auto* view = ring->AddComponent<RecycleView>();
    view->InitPool(kDecorationTiles);
    view->refreshOnStart = true;
    dresser.gemMaterial = engine::Material::Transparent(glm::vec4(1.0f), true);
    auto mesh = engine::Mesh::Gem(1.6f, 2.6f);
    for (int k = 0; k < kDecorationTiles; ++k) {
        engine::GameObject* tile = engine::GameObject::Create("DecorationTile", ring);
        auto* world = tile->AddComponent<RecycleWorld>();
        world->size = {0.0f, 0.0f, kDecorationTileLength};
        view->pool[static_cast<std::size_t>(k)] = RItem(tile, world);
        engine::GameObject* gem = engine::GameObject::Create("Decoration", tile);
        gem->AddComponent<engine::MeshFilter>()->mesh = mesh;
        auto* renderer = gem->AddComponent<engine::MeshRenderer>();
        renderer->sharedMaterial = dresser.gemMaterial;
        renderer->castShadows = false;
        dresser.gems.push_back(gem);
    }
    FloatAsset* ballZ = scene.ball != nullptr ? scene.ball->ballPositionZ : nullptr;
    auto* binding = ring->AddComponent<RecycleView_SetPosition>();
    binding->view = view;
    binding->state = scene.state;
    binding->position = ballZ;
    binding->multiplier.constValue = 1.0f / kDecorationTileLength;
    binding->offset.constValue = -1.0f;
    auto* drift = ring->AddComponent<RecycleView_AutoScroll>();
    drift->viewPosition = binding;
    drift->state = scene.state;
    drift->position = ballZ;
    drift->speed.mode = VariableMode::Asset;
    drift->speed.assetValue = AssetRegistry::Get<FloatAsset>("menu.scroll.speed");
    ring->SetActive(true);
    return ring;
}

} // namespace

void PlaySceneTheme::Follow(const PlayScene& scene) {
    auto* current = AssetRegistry::Get<ThemeAsset>("theme.current");
    if (current == nullptr) return;
    engine::GameObject* object = engine::GameObject::Create("PlayTheme");
    object->SetActive(false); // it listens once its parts are known
    auto* dresser = object->AddComponent<PlayThemeDresser>();
    dresser->current = current;
    dresser->environmentsHidden = AssetRegistry::Get<BoolAsset>("theme.environments.hidden");
    for (PilarControl* platform : scene.platforms)
        for (engine::Transform* part : platform->childrenMeshes)
            if (part != nullptr && !dresser->platform) {
                dresser->platform = MaterialOf(&part->gameObject());
                if (auto* filter = part->gameObject().GetComponent<engine::MeshFilter>())
                    dresser->platformMesh = filter->mesh;
            }
    if (scene.ball != nullptr) {
        engine::GameObject& root = scene.ball->gameObject();
        engine::GameObject* body = root.children().empty() ? &root : root.children().front();
        dresser->ball = MaterialOf(body->FindChild("Shape"));
        if (engine::GameObject* glow = body->FindChild("Glow"); glow != nullptr && !glow->children().empty())
            dresser->glow = MaterialOf(glow->children().front());
    }
    if (scene.decor != nullptr && !scene.decor->children().empty())
        dresser->scenery = MaterialOf(scene.decor->children().front());
    if (scene.camera != nullptr)
        if (engine::GameObject* row = scene.camera->FindChild("SpectrumBars"))
            dresser->bars = row->GetComponent<SpectrumVis>();
    BuildDecorationRing(object, *dresser, scene);
    object->SetActive(true);
}
