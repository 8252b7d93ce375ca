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

namespace {

std::shared_ptr<engine::Material> MaterialOf(engine::GameObject* object) {
    if (object == nullptr) return nullptr;
    auto* renderer = object->GetComponent<engine::MeshRenderer>();
    return renderer != nullptr ? renderer->sharedMaterial : nullptr;
}

class PlayThemeDresser : public engine::Component {
public:
    ThemeAsset* current = nullptr;
    std::shared_ptr<engine::Material> platform, ball, glow;
    std::shared_ptr<engine::Mesh> platformMesh;
    engine::GameObject* decorations = nullptr;

    void OnEnable() override {
        if (current == nullptr) return;
        current->AddListener(this, &PlayThemeDresser::OnTheme);
        OnTheme(current->Value());
    }
    void OnDisable() override {
        if (current != nullptr) current->RemoveListener(this, &PlayThemeDresser::OnTheme);
    }

private:
    glm::vec4 rim{-1.0f};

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
        Rim(look->rim);
        Decorate(*look);
    }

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

    // Gems floating far out at both sides, as many as the theme has decorations.
    void Decorate(const ThemeLook& look) {
        if (decorations == nullptr) return;
        for (engine::GameObject* child : std::vector<engine::GameObject*>(decorations->children()))
            engine::GameObject::Destroy(child);
        auto material = engine::Material::Transparent(look.decoration, true);
        auto mesh = engine::Mesh::Gem(1.6f, 2.6f);
        for (int i = 0; i < look.decorations; ++i) {
            engine::GameObject* gem = engine::GameObject::Create("Decoration", decorations);
            const float side = i % 2 == 0 ? -1.0f : 1.0f;
            gem->transform().localPosition({side * (9.0f + 2.5f * static_cast<float>(i % 3)),
                                            3.0f + 2.0f * static_cast<float>(i % 2), 30.0f + 12.0f * i});
            gem->AddComponent<engine::MeshFilter>()->mesh = mesh;
            auto* renderer = gem->AddComponent<engine::MeshRenderer>();
            renderer->sharedMaterial = material;
            renderer->castShadows = false;
        }
    }
};

} // namespace

void PlaySceneTheme::Follow(const PlayScene& scene) {
    auto* current = AssetRegistry::Get<ThemeAsset>("theme.current");
    if (current == nullptr) return;
    engine::GameObject* object = engine::GameObject::Create("PlayTheme");
    object->SetActive(false); // it listens once its parts are known
    auto* dresser = object->AddComponent<PlayThemeDresser>();
    dresser->current = current;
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
    // The decorations travel with the camera, ahead of it.
    if (scene.camera != nullptr)
        dresser->decorations = engine::GameObject::Create("Decorations", scene.camera);
    object->SetActive(true);
}
