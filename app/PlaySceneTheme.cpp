/*
 * Recolours an already built play scene to match the current theme. Follow collects the scene's
 * shared materials and the platform mesh into one component under the camera, then activates it.
 * Activation subscribes to the theme asset and applies its present value, and each later change
 * runs the same handler. The handler writes to the global render settings and to the shared
 * materials, so everything drawn with them changes together.
 */
#include "app/PlaySceneTheme.h"

#include <memory>
#include <vector>

#include "app/PlayScene.h"
#include "assets/AssetRegistry.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/render/Render.h"
#include "gameplay/BallControl.h"
#include "gameplay/PilarControl.h"
#include "items/ThemeInfo.h"
#include "items/ThemeLook.h"
#include "visuals/SpectrumVis.h"

namespace {

// Gives null for a missing object or one without a renderer, so FindChild results can be passed in
// unchecked; the dresser skips each part that is null.
std::shared_ptr<engine::Material> MaterialOf(engine::GameObject* object) {
    if (object == nullptr) return nullptr;
    auto* renderer = object->GetComponent<engine::MeshRenderer>();
    return renderer != nullptr ? renderer->sharedMaterial : nullptr;
}

class PlayThemeDresser : public engine::Component {
public:
    ThemeAsset* current = nullptr;
    std::shared_ptr<engine::Material> platform, ball, glow, scenery;
    std::shared_ptr<engine::Mesh> platformMesh;
    SpectrumVis* bars = nullptr;

    void OnEnable() override {
        if (current == nullptr) return;
        // The present value is applied by hand as well, so the scene need not wait for the next
        // change to take the theme's colours.
        current->AddListener(this, &PlayThemeDresser::OnTheme);
        OnTheme(current->Value());
    }
    void OnDisable() override {
        if (current != nullptr) current->RemoveListener(this, &PlayThemeDresser::OnTheme);
    }

private:
    // The rim colour the mesh holds now; a negative x means it has not been read from the mesh
    // yet.
    glm::vec4 rim{-1.0f};

    void OnTheme(const ThemeInfo& info) {
        if (info.name.empty()) return;
        // A theme without a look leaves the colours already in place.
        const std::optional<ThemeLook> look = ThemeLook::Find(info.name);
        if (!look) return;
        engine::RenderSettings& settings = engine::RenderSettings::Current();
        settings.backgroundTop = look->top;
        settings.backgroundBottom = look->bottom;
        settings.fogColor = look->fog;
        if (platform) platform->color = look->platform;
        if (ball) ball->color = look->ball;
        // Only the hue follows the ball; the glow keeps its own alpha.
        if (glow) glow->color = glm::vec4(glm::vec3(look->ball), glow->color.w);
        // The crystals and spires beside the track stand in the theme's rim colour, half in its fog.
        if (scenery) scenery->color = glm::vec4(glm::vec3(glm::mix(look->rim, look->fog, 0.45f)), 1.0f);
        if (bars != nullptr) bars->BaseColor(look->bars);
        Rim(look->rim);
    }

    // The platform's side darkens from white to the rim: its vertex colours move to the new rim.
    void Rim(glm::vec4 next) {
        if (!platformMesh || platformMesh->colors().empty()) return;
        std::vector<glm::vec4> colours = platformMesh->colors();
        if (rim.x < 0.0f) rim = colours.back(); // the bottom ring is drawn in the rim colour
        // The exact comparison finds rim vertices because they hold a plain copy of the remembered
        // colour. White stays white, and the shades between are set 35% of the way to the new rim:
        // for a rim red of 0.32 that is 1 - 0.68 * 0.35 = 0.762.
        for (glm::vec4& colour : colours)
            if (colour == rim)
                colour = next;
            else if (colour != glm::vec4(1.0f))
                colour = glm::mix(glm::vec4(1.0f), next, 0.35f);
        platformMesh->colors(std::move(colours));
        // The next theme change finds the rim vertices by this value, so it must match what was
        // just written.
        rim = next;
    }
};

} // namespace

void PlaySceneTheme::Follow(const PlayScene& scene) {
    auto* current = AssetRegistry::Get<ThemeAsset>("theme.current");
    if (current == nullptr) return;
    // On the camera, so that it goes with the scene it dresses.
    engine::GameObject* object = engine::GameObject::Create("PlayTheme", scene.camera);
    object->SetActive(false); // it listens once its parts are known
    auto* dresser = object->AddComponent<PlayThemeDresser>();
    dresser->current = current;
    // The first part with a material stands for all: other platforms change only as far as they
    // share its material and mesh.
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
    // OnEnable runs with everything filled in; with `current` still null it would return without
    // subscribing.
    object->SetActive(true);
}
