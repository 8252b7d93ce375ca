/*
 * Gives a built play scene its visible form: light, camera, meshes, materials, effect bursts and
 * the progress label. PlaySceneLookValues::Load reads the values from JSON over built-in defaults,
 * and Apply spreads them over the scene's objects, making the platforms' meshes and materials once
 * and sharing them. What changes during a run is left to the PlayLookUpkeep component: the scene's
 * pools hand it their objects through a callback, and its LateUpdate copies new trail strips into
 * render meshes and rewrites the label. Objects created here at the root are handed to the scene
 * through Adopt, so that its Destroy takes them down too.
 */
#include "app/PlaySceneLook.h"

#include <fmt/format.h>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "app/PlayScene.h"
#include "app/PlaySceneTheme.h"
#include "assets/AssetRegistry.h"
#include "assets/FloatAsset.h"
#include "assets/IntAsset.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Transform.h"
#include "engine/render/Render.h"
#include "engine/render/TextLabel3D.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Label.h"
#include "engine/ui/RectTransform.h"
#include "gameplay/BallControl.h"
#include "gameplay/FlyingNoteControl.h"
#include "gameplay/FlyingPilar.h"
#include "gameplay/GenMesh.h"
#include "gameplay/ListNoteDataAsset.h"
#include "gameplay/PilarControl.h"
#include "visuals/PlayVisuals.h"
#include "visuals/RisingCue.h"

namespace {

// A missing key, a value that is no array or a wrong length leaves `out` at its default. An
// element that is not a number makes get<float>() throw, which Load catches. The contains test
// must come first, since operator[] on a const json may not be used with an absent key.
void Read(const nlohmann::json& j, const char* key, glm::vec4& out) {
    if (j.contains(key) && j[key].is_array() && j[key].size() == 4)
        out = {j[key][0].get<float>(), j[key][1].get<float>(), j[key][2].get<float>(),
               j[key][3].get<float>()};
}
// Takes exactly three numbers: [0.2, 0.4] or a colour with an alpha is ignored and the default
// stays.
void Read(const nlohmann::json& j, const char* key, glm::vec3& out) {
    if (j.contains(key) && j[key].is_array() && j[key].size() == 3)
        out = {j[key][0].get<float>(), j[key][1].get<float>(), j[key][2].get<float>()};
}
// Takes the plain numbers; for glm::vec3 and glm::vec4 the overloads above win, being exact
// matches that are not templates. A number written as a string, such as "80", is ignored without a
// warning.
template <class T> void Read(const nlohmann::json& j, const char* key, T& out) {
    if (j.contains(key) && j[key].is_number()) out = j[key].get<T>();
}

// Adds a new filter and renderer without looking for existing ones, so call it once per object.
// Mesh and material are shared pointers, and many objects may hold the same ones. The renderer is
// returned so that the caller can switch its shadows off.
engine::MeshRenderer* Show(engine::GameObject* object, std::shared_ptr<engine::Mesh> mesh,
                           std::shared_ptr<engine::Material> material) {
    object->AddComponent<engine::MeshFilter>()->mesh = std::move(mesh);
    engine::MeshRenderer* renderer = object->AddComponent<engine::MeshRenderer>();
    renderer->sharedMaterial = std::move(material);
    return renderer;
}

// A platform: a flat disc with a darker rim below the top, top face at the object's y.
std::shared_ptr<engine::Mesh> PlatformMesh(const PlaySceneLookValues& look) {
    // Centred on its origin, a cylinder of height 0.4 runs from -0.2 to 0.2; the loop lowers it to
    // -0.4 to 0, so the top face lies at the object's own y.
    auto mesh = engine::Mesh::Cylinder(look.platformRadius, look.platformHeight, 32);
    std::vector<glm::vec3> points = mesh->vertices();
    const std::vector<glm::vec3>& normals = mesh->normals();
    std::vector<glm::vec4> colours(points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        points[i].y -= look.platformHeight * 0.5f; // the cylinder is centred: move its top to y = 0
        // Tells the top face from the side by its normal, which points up on the cap and sideways
        // on the wall. The index test covers a mesh with fewer normals than vertices, whose extra
        // points then count as side or underside.
        const bool cap = i < normals.size() && normals[i].y > 0.5f;
        // After the shift the wall's upper points lie at y = 0, and the 0.01 leaves room for
        // rounding. The platform has to be higher than that, or its lower edge would count as
        // upper too.
        const bool upperEdge = points[i].y > -0.01f;
        // A white top over a side that darkens to the rim colour underneath.
        colours[i] = cap         ? glm::vec4(1.0f)
                     : upperEdge ? glm::mix(glm::vec4(1.0f), look.platformRim, 0.35f)
                                 : look.platformRim;
    }
    mesh->vertices(std::move(points));
    mesh->colors(std::move(colours));
    mesh->name = "platform";
    return mesh;
}

// Adds a burst that keeps its colour while its alpha runs to 0, so the particles fade instead of
// turning dark. It is set to play on enable, which suits the platforms' effects; Dress turns that
// off again for the pooled note bursts.
engine::ParticleBurst* Burst(engine::GameObject* object, glm::vec4 colour, int count) {
    engine::ParticleBurst* burst = object->AddComponent<engine::ParticleBurst>();
    burst->count = count;
    burst->startColor = colour;
    burst->endColor = glm::vec4(glm::vec3(colour), 0.0f);
    burst->speed = 2.5f;
    burst->lifetime = 0.45f;
    burst->spreadAngle = 70.0f;
    burst->startSize = 0.18f;
    burst->playOnEnable = true;
    return burst;
}

// The look's per-frame work: trail meshes follow what the gameplay built, new music notes get
// their shape, the corner label shows the progress (the score is the 3D digits over the track).
class PlayLookUpkeep : public engine::Component {
public:
    // Kept as a plain pointer to the PlayScene given to Apply. That object must stay at its
    // address, not moved from or destroyed, for as long as this component updates.
    const PlayScene* scene = nullptr;
    PlaySceneLookValues look;
    std::shared_ptr<engine::Material> trailMaterial, noteMaterial;
    std::shared_ptr<engine::Mesh> noteMesh;
    engine::Label* progress = nullptr;

    // Trails gathered by Dress, one entry for each pooled object with a GenMesh. Entries are not
    // removed, so LateUpdate checks each reference before using it.
    std::vector<engine::Ref<GenMesh>> trails;

    // A pooled object as its template built it gets its shape.
    void Dress(const char* templateName, engine::GameObject& object) {
        const std::string_view name = templateName;
        // Notes and their bursts are told apart by template name, trails by their GenMesh
        // component. A trail is only remembered here; its filter and renderer are added by
        // SyncTrail when LateUpdate first finds it active.
        if (name == FlyingNoteControl::PREFAB_ID) {
            Show(&object, noteMesh, noteMaterial)->castShadows = false;
        } else if (name == FlyingNoteControl::Effect_ID) {
            Burst(&object, look.noteColor, look.hitCount)->playOnEnable = false;
        } else if (GenMesh* trail = object.GetComponent<GenMesh>()) {
            trails.emplace_back(trail);
        }
    }

    void LateUpdate() override {
        for (const engine::Ref<GenMesh>& ref : trails)
            if (GenMesh* trail = ref.get(); trail && trail->gameObject().activeSelf()) SyncTrail(*trail);
        if (progress && scene && scene->ball && scene->timeline) {
            // At least 1, so that an empty timeline cannot cause a division by zero below.
            const int end = std::max(1, ValueOf(scene->timeline->EndNoteIndex));
            // Held within 0 and the end, so the label stays between 0% and 100% even if the ball's
            // note lies outside the timeline.
            const int at = std::clamp(ValueOf(scene->ball->currentNote), 0, end);
            // Whole-number division rounds down: note 37 of 120 gives 3700 / 120, shown as 30%. So
            // 100% appears only when the last note is reached.
            progress->text(fmt::format("{}%", at * 100 / end));
        }
    }

private:
    // Copies the strip built by the gameplay into a mesh the renderer can draw. On a trail's first
    // call it adds the components with a mesh of the trail's own, since each strip has its own
    // shape; the material is shared by all trails.
    void SyncTrail(GenMesh& trail) {
        engine::GameObject& object = trail.gameObject();
        auto* filter = object.GetComponent<engine::MeshFilter>();
        if (!filter) {
            filter = object.AddComponent<engine::MeshFilter>();
            filter->mesh = std::make_shared<engine::Mesh>();
            filter->mesh->MarkDynamic();
            engine::MeshRenderer* renderer = object.AddComponent<engine::MeshRenderer>();
            renderer->sharedMaterial = trailMaterial;
            renderer->castShadows = false;
        }
        // The gameplay's data is only read here. Comparing it with what was last copied spares an
        // unchanged trail the rebuild in every frame.
        const GenMesh::Mesh& source = trail.mesh;
        engine::Mesh& mesh = *filter->mesh;
        // Rebuilt only when the gameplay made a new strip.
        if (mesh.vertices() == source.vertices &&
            static_cast<std::size_t>(mesh.triangles().size()) == source.triangles.size())
            return;
        mesh.vertices(source.vertices);
        mesh.uv(source.uv);
        std::vector<std::uint32_t> indices;
        indices.reserve(source.triangles.size());
        // The render mesh takes unsigned indices. A negative one becomes 0, as a plain cast would
        // turn -1 into 4294967295, far beyond the vertices.
        for (int i : source.triangles)
            indices.push_back(static_cast<std::uint32_t>(std::max(i, 0)));
        mesh.triangles(std::move(indices));
        // Every vertex gets a normal pointing straight up, one per vertex, so the whole strip is
        // lit as a flat surface.
        mesh.normals(std::vector<glm::vec3>(source.vertices.size(), glm::vec3(0, 1, 0)));
    }
};

// Anchor and pivot are the same point, so the label's own corner is what sits at the offset from
// the canvas corner. Equal minimum and maximum anchors also make sizeDelta the label's full size.
engine::Label* MakeLabel(engine::GameObject* canvas, const char* name, glm::vec2 anchor,
                         engine::Label::Alignment align, const PlaySceneLookValues& look, float size) {
    engine::GameObject* object = engine::GameObject::Create(name, canvas);
    engine::RectTransform* rect = object->AddComponent<engine::RectTransform>();
    rect->anchorMin(anchor);
    rect->anchorMax(anchor);
    rect->pivot(anchor);
    // The sideways margin points inward from either edge and is 0 for a centred anchor: the anchor
    // {1, 1} gives {-40, -40}, left and down from the top right corner. The downward 40 is fixed,
    // so this suits anchors at the top.
    rect->anchoredPosition({anchor.x < 0.5f ? 40.0f : anchor.x > 0.5f ? -40.0f : 0.0f, -40.0f});
    rect->sizeDelta({600.0f, size * 1.4f});
    engine::Label* label = object->AddComponent<engine::Label>();
    label->fontSize = size;
    label->alignment = align;
    label->color = look.labelColor;
    label->wrap = false;
    return label;
}

} // namespace

// Starts from the defaults and overwrites only what the file holds: {"fog": {"end": 80}} changes
// fogEnd and leaves everything else built in. A missing file is a warning, not a failure.
PlaySceneLookValues PlaySceneLookValues::Load() {
    PlaySceneLookValues v;
    std::optional<std::string> text = engine::Resources::Text("render/look.json");
    if (!text) {
        engine::Log::Warning("The play scene's look (render/look.json) is missing: using the built-in look");
        return v;
    }
    try {
        const nlohmann::json j = nlohmann::json::parse(*text);
        const nlohmann::json none = nlohmann::json::object();
        // Returns a reference to the section, or to the empty object when it is absent, so every
        // Read below simply finds no key. `none` is a named local because that reference must
        // outlive the call.
        auto part = [&](const char* key) -> const nlohmann::json& { return j.contains(key) ? j[key] : none; };
        Read(part("background"), "top", v.backgroundTop);
        Read(part("background"), "bottom", v.backgroundBottom);
        Read(part("fog"), "color", v.fogColor);
        Read(part("fog"), "start", v.fogStart);
        Read(part("fog"), "end", v.fogEnd);
        Read(j, "ambient", v.ambient);
        Read(part("sun"), "color", v.sunColor);
        Read(part("sun"), "intensity", v.sunIntensity);
        Read(part("sun"), "angles", v.sunAngles);
        Read(part("camera"), "fieldOfView", v.fieldOfView);
        Read(part("camera"), "far", v.farClip);
        Read(part("ball"), "color", v.ballColor);
        Read(part("ball"), "emission", v.ballEmission);
        Read(part("platform"), "color", v.platformColor);
        Read(part("platform"), "rimColor", v.platformRim);
        Read(part("platform"), "emission", v.platformEmission);
        Read(part("platform"), "radius", v.platformRadius);
        Read(part("platform"), "height", v.platformHeight);
        Read(part("flying"), "color", v.flyingColor);
        Read(part("flying"), "radius", v.flyingRadius);
        Read(part("star"), "color", v.starColor);
        Read(part("star"), "size", v.starSize);
        Read(part("diamond"), "color", v.diamondColor);
        Read(part("diamond"), "emission", v.diamondEmission);
        Read(part("diamond"), "radius", v.diamondRadius);
        Read(part("trail"), "color", v.trailColor);
        Read(part("note"), "color", v.noteColor);
        Read(part("note"), "radius", v.noteRadius);
        Read(part("hit"), "color", v.hitColor);
        Read(part("hit"), "perfectColor", v.perfectColor);
        Read(part("hit"), "count", v.hitCount);
        Read(part("labels"), "color", v.labelColor);
        Read(part("labels"), "fontSize", v.labelSize);
    } catch (const nlohmann::json::exception& e) {
        engine::Log::Warning(std::string("The play scene's look (render/look.json) cannot be read: ") +
                             e.what());
        // Fresh defaults rather than `v`, which may be half filled when a later value throws; the
        // look is then entirely built in, not a mixture.
        return PlaySceneLookValues{};
    }
    return v;
}

namespace {

// The background, fog and ambient light go into the current RenderSettings, which is no scene
// object and so is not covered by Adopt. Only the sun is.
void ApplyLight(const PlayScene& scene, const PlaySceneLookValues& look) {
    engine::RenderSettings& settings = engine::RenderSettings::Current();
    settings.backgroundTop = look.backgroundTop;
    settings.backgroundBottom = look.backgroundBottom;
    settings.fogColor = look.fogColor;
    settings.fogStart = look.fogStart;
    settings.fogEnd = look.fogEnd;
    settings.ambientLight = look.ambient;

    engine::GameObject* sun = engine::GameObject::Create("Sun");
    scene.Adopt(sun);
    engine::Light* light = sun->AddComponent<engine::Light>();
    light->color = look.sunColor;
    light->intensity = look.sunIntensity;
    sun->transform().localEulerAngles(look.sunAngles);
    AddSpectrumLight(*light, PlayVisualsLook::Load());
}

// The camera: the scene's following camera, or one of our own looking down the track.
void ApplyCamera(const PlayScene& scene, const PlaySceneLookValues& look) {
    engine::GameObject* cameraObject = scene.camera;
    if (!cameraObject) {
        cameraObject = engine::GameObject::Create("PlayCamera");
        scene.Adopt(cameraObject);
        cameraObject->transform().position({0.0f, 4.5f, -9.0f});
        cameraObject->transform().localEulerAngles({18.0f, 0.0f, 0.0f});
    }
    cameraObject->tag = "MainCamera";
    engine::Camera* camera = cameraObject->GetComponent<engine::Camera>();
    if (!camera) camera = cameraObject->AddComponent<engine::Camera>();
    camera->fieldOfView = look.fieldOfView;
    camera->farClipPlane = look.farClip;
}

// The ball: a sphere whose bottom rests on the ball's point, so it sits on the platforms.
void DressBall(const PlayScene& scene, const PlaySceneLookValues& look) {
    if (!scene.ball) return;
    engine::GameObject& root = scene.ball->gameObject();
    // The shape hangs on the ball's first child when there is one, so it follows that child's own
    // movement as well as the root's. The glow is looked up under the same body.
    engine::GameObject* body = root.children().empty() ? &root : root.children().front();
    engine::GameObject* shape = engine::GameObject::Create("Shape", body);
    shape->transform().localPosition({0.0f, 0.5f, 0.0f});
    auto material = engine::Material::Lit(look.ballColor);
    material->emission = look.ballEmission;
    Show(shape, engine::Mesh::Sphere(0.5f, 28, 18), material);
    // The glow's shells, each a little wider than the last, around the ball's shape.
    if (engine::GameObject* glow = body->FindChild("Glow")) {
        glow->transform().localPosition({0.0f, 0.5f, 0.0f});
        auto glowMaterial = engine::Material::Transparent(glm::vec4(glm::vec3(look.ballColor), 0.2f));
        // Starts at the ball's own radius and grows before use, so the first three shells have
        // radii 0.62, 0.74 and 0.86. They share the ball's centre and one transparent material.
        float radius = 0.5f;
        for (engine::GameObject* stage : glow->children()) {
            radius += 0.12f;
            Show(stage, engine::Mesh::Sphere(radius, 20, 12), glowMaterial)->castShadows = false;
        }
    }
}

// The meshes and materials every platform shares.
struct PlatformParts {
    std::shared_ptr<engine::Mesh> platformMesh, flyingMesh, endRing;
    std::shared_ptr<engine::Material> platformMaterial, flyingMaterial, endMaterial;
};

PlatformParts MakePlatformParts(const PlaySceneLookValues& look) {
    PlatformParts parts;
    parts.platformMesh = PlatformMesh(look);
    parts.platformMaterial = engine::Material::Lit(look.platformColor, true);
    parts.platformMaterial->emission = look.platformEmission;
    parts.flyingMesh = engine::Mesh::Gem(look.flyingRadius, look.flyingRadius * 0.8f);
    parts.flyingMaterial = engine::Material::Lit(look.flyingColor);
    // The song's last platform stands in a golden ring, just under its top.
    parts.endRing = engine::Mesh::Cylinder(look.platformRadius * 1.3f, 0.08f, 32);
    parts.endMaterial = engine::Material::Lit(look.starColor);
    parts.endMaterial->emission = glm::vec4(glm::vec3(look.starColor) * 0.5f, 0.0f);
    return parts;
}

// A platform's meshes, its end ring, stars, flying body and bursts.
void DressPlatform(PilarControl& platform, const PlatformParts& parts, const PlaySceneLookValues& look) {
    for (engine::Transform* part : platform.childrenMeshes)
        if (part) Show(&part->gameObject(), parts.platformMesh, parts.platformMaterial);
    if (engine::GameObject* jumpMark = platform.gameObject().FindChild("JumpMark"))
        if (engine::GameObject* end = jumpMark->FindChild("End")) {
            // The ring is 0.08 thick and centred, so at -0.1 it spans -0.14 to -0.06 and stays
            // clear of the top face at 0. Being 1.3 times as wide as the platform, it shows around
            // the edge.
            end->transform().localPosition({0.0f, -0.1f, 0.0f});
            Show(end, parts.endRing, parts.endMaterial)->castShadows = false;
        }
    if (engine::GameObject* marker = platform.gameObject().FindChild("Marker"))
        for (std::size_t i = 0; i < marker->children().size(); ++i) {
            engine::GameObject* star = marker->children()[i];
            // Spaced by 1.1 star sizes with the second star in the middle: at size 0.5, three
            // stars stand at -0.55, 0 and 0.55. Another number of stars would not be centred.
            star->transform().localPosition(
                {(static_cast<float>(i) - 1.0f) * look.starSize * 1.1f, 0.25f, 0.0f});
            engine::SpriteRenderer* sprite = star->AddComponent<engine::SpriteRenderer>();
            sprite->sprite = "star";
            sprite->color = look.starColor;
            sprite->size = glm::vec2(look.starSize);
            sprite->billboard = true;
        }
    if (platform.flyingPilar && platform.flyingPilar->pilar)
        Show(&platform.flyingPilar->pilar->gameObject(), parts.flyingMesh, parts.flyingMaterial);
    if (platform.flyingPilar && platform.flyingPilar->eff)
        Burst(platform.flyingPilar->eff, look.flyingColor, look.hitCount);
    if (platform.effect) Burst(platform.effect, look.hitColor, look.hitCount);
    if (platform.perfectEff) {
        Burst(platform.perfectEff, look.perfectColor, look.hitCount + 6);
        // The word over the platform, rising and fading as the burst does.
        engine::GameObject* cue = engine::GameObject::Create("PerfectCue", platform.perfectEff);
        cue->transform().localPosition({0.0f, 1.2f, 0.0f});
        auto* label = cue->AddComponent<engine::TextLabel3D>();
        label->text = "Perfect";
        label->color = look.perfectColor;
        label->characterSize = 0.45f;
        cue->AddComponent<RisingCue>();
    }
    if (platform.starEffect) Burst(platform.starEffect, look.starColor, look.hitCount);
}

// The scenery (pale crystals and tall spires in the fog beside the track) and the diamond.
void DressSceneryAndDiamond(const PlayScene& scene, const PlaySceneLookValues& look) {
    if (scene.decor) {
        auto crystal = engine::Mesh::Gem(0.9f, 1.6f);
        auto spire = engine::Mesh::Gem(0.45f, 4.5f);
        auto material = engine::Material::Lit(glm::mix(look.platformRim, look.fogColor, 0.45f));
        // The object's name chooses the mesh: "spire" gets the tall one, any other name the
        // crystal. All share one material, tinted 45% of the way from the rim colour to the fog.
        for (engine::GameObject* object : scene.decor->children())
            Show(object, object->name() == "spire" ? spire : crystal, material)->castShadows = false;
    }

    if (scene.diamond) {
        auto material = engine::Material::Lit(look.diamondColor);
        material->emission = look.diamondEmission;
        // The mesh goes on a child, leaving the diamond's own object, which carries the gameplay,
        // without render components.
        engine::GameObject* gem = engine::GameObject::Create("Gem", scene.diamond);
        Show(gem, engine::Mesh::Gem(look.diamondRadius, look.diamondRadius * 1.6f), material);
    }
}

void AddLabelsAndUpkeep(const PlayScene& scene, const PlaySceneLookValues& look) {
    // The progress, a plain label in the top corner.
    engine::GameObject* canvasObject = engine::GameObject::Create("PlayLabels");
    scene.Adopt(canvasObject);
    engine::Canvas* canvas = canvasObject->AddComponent<engine::Canvas>();
    canvas->referenceResolution = {1080.0f, 1920.0f};
    engine::GameObject* upkeepObject = engine::GameObject::Create("PlayLook");
    scene.Adopt(upkeepObject);
    PlayLookUpkeep* upkeep = upkeepObject->AddComponent<PlayLookUpkeep>();
    // The look, materials and note mesh must be set before DressPooled below, because it also
    // hands over objects the pools have already built, and Dress uses these fields.
    upkeep->scene = &scene;
    upkeep->look = look;
    upkeep->trailMaterial = engine::Material::Transparent(look.trailColor);
    upkeep->noteMaterial = engine::Material::Lit(look.noteColor);
    upkeep->noteMaterial->emission = glm::vec4(glm::vec3(look.noteColor) * 0.3f, 0.0f);
    // The note's radius in the world: its object is scaled by the music notes' scale.
    const float noteScale = std::max(0.01f, ValueOf(AssetRegistry::Get<FloatAsset>("music.note.scale")));
    // Divided by the scale so that the two cancel: a radius of 0.3 at scale 0.5 needs a mesh of
    // 0.6. The lower bound of 0.01 keeps a zero scale from dividing by zero.
    upkeep->noteMesh = engine::Mesh::Sphere(look.noteRadius / noteScale, 12, 8);
    scene.DressPooled(
        [ref = engine::Ref<PlayLookUpkeep>(upkeep)](const char* templateName, engine::GameObject& object) {
            if (PlayLookUpkeep* look = ref.get()) look->Dress(templateName, object);
        });
    upkeep->progress = MakeLabel(canvasObject, "Progress", {1.0f, 1.0f}, engine::Label::Alignment::TopRight,
                                 look, look.labelSize * 0.8f);
    PlaySceneTheme::Follow(scene);
}

} // namespace

// Call it once for a scene that is already built, as the steps add objects and components without
// looking for earlier ones. The platform list must hold no null entries. `parts` may end with this
// call, because the renderers keep their meshes and materials through shared pointers.
void PlaySceneLook::Apply(const PlayScene& scene, const PlaySceneLookValues& look) {
    ApplyLight(scene, look);
    ApplyCamera(scene, look);
    DressBall(scene, look);
    const PlatformParts parts = MakePlatformParts(look);
    for (PilarControl* platform : scene.platforms)
        DressPlatform(*platform, parts, look);
    DressSceneryAndDiamond(scene, look);
    AddLabelsAndUpkeep(scene, look);
}
