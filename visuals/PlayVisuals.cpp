/*
 * Loads the look of the play scene's decoration from a JSON file and assembles the objects that
 * show it. Load starts from a struct of built-in values and overwrites those the file names; the
 * builders then copy fields of that struct into components, while the background colours take
 * their input from assets instead. Apart from the light's follower, which joins an existing
 * object, each builder creates its objects under a given parent. Fields are filled in after
 * AddComponent, so a component that acts on being enabled must either be assembled under an
 * inactive holder or look at its fields again later.
 */
#include "visuals/PlayVisuals.h"

#include <nlohmann/json.hpp>
#include <optional>

#include "assets/Color2Asset.h"
#include "assets/Color2CollectionAsset.h"
#include "engine/GameObject.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleBurst.h"
#include "engine/render/TextLabel3D.h"
#include "visuals/Colorize.h"
#include "visuals/DeathEffect.h"
#include "visuals/Font3D.h"
#include "visuals/RandomColor.h"
#include "visuals/RisingCue.h"
#include "visuals/ScoreText3D.h"
#include "visuals/SpectrumKernel.h"
#include "visuals/SpectrumLight.h"
#include "visuals/Text3D.h"

namespace {

constexpr const char* kLookFile = "render/visuals.json";

// An absent key leaves `out` untouched, which is how the built-in values survive a file that names
// only some of them. A string where a number is expected makes get throw, and Load catches that.
void Read(const nlohmann::json& part, const char* key, float& out) {
    if (part.contains(key)) out = part[key].get<float>();
}
// A fraction is cut off rather than refused: 12.9 is read as 12.
void Read(const nlohmann::json& part, const char* key, int& out) {
    if (part.contains(key)) out = part[key].get<int>();
}
void Read(const nlohmann::json& part, const char* key, std::string& out) {
    if (part.contains(key)) out = part[key].get<std::string>();
}
// The array must hold exactly N entries. An entry that is not a number throws after earlier ones
// were already written, so a caller must drop the half-filled vector; Load does so by discarding
// its whole struct.
template <int N> void Read(const nlohmann::json& part, const char* key, glm::vec<N, float>& out) {
    if (!part.contains(key)) return;
    const nlohmann::json& a = part[key];
    // Thrown as the library's own exception type, so that the single catch in Load covers a wrong
    // length together with parse and type errors.
    if (!a.is_array() || a.size() != N)
        throw nlohmann::json::type_error::create(
            302, std::string(key) + " needs " + std::to_string(N) + " numbers", &a);
    for (int i = 0; i < N; ++i)
        out[i] = a[static_cast<size_t>(i)].get<float>();
}
// The position of the matching name becomes the enum value, so each list of names must follow the
// order of the enumerators, counted from 0: "blue", third in the channel list, becomes 2. An
// unknown name logs a warning and keeps the current value, whereas a value that is not a string
// throws.
template <class E>
void ReadEnum(const nlohmann::json& part, const char* key, std::initializer_list<const char*> names, E& out) {
    if (!part.contains(key)) return;
    const std::string name = part[key].get<std::string>();
    int i = 0;
    for (const char* n : names) {
        if (name == n) {
            out = static_cast<E>(i);
            return;
        }
        ++i;
    }
    engine::Log::Warning(std::string("Unknown ") + key + " in " + kLookFile + ": " + name);
}

} // namespace

PlayVisualsLook PlayVisualsLook::Load() {
    PlayVisualsLook v;
    std::optional<std::string> text = engine::Resources::Text(kLookFile);
    if (!text) {
        engine::Log::Warning(std::string("The play scene's decoration (") + kLookFile +
                             ") is missing: using the built-in look");
        return v;
    }
    try {
        const nlohmann::json j = nlohmann::json::parse(*text);
        // Has to be a named object that outlives the section references below, because `part`
        // returns it by reference for a section the file lacks. Every Read on it then finds no key
        // and keeps the default.
        const nlohmann::json none = nlohmann::json::object();
        // The contains test must come first: indexing a const JSON object with a missing key is
        // not allowed, as it cannot insert one. On a value that is not an object contains is
        // false, so a file holding just an array yields the defaults without an error.
        auto part = [&](const char* key) -> const nlohmann::json& { return j.contains(key) ? j[key] : none; };
        const nlohmann::json& bars = part("spectrumBars");
        Read(bars, "count", v.barCount);
        Read(bars, "spacing", v.barSpacing);
        Read(bars, "position", v.barsPosition);
        Read(bars, "size", v.barSize);
        Read(bars, "color", v.barColor);
        Read(bars, "firstBin", v.barFirstBin);
        Read(bars, "binsPerBar", v.barBinsPerBar);
        Read(bars, "sizePower", v.barSizePower);
        Read(bars, "colorPower", v.barColorPower);
        ReadEnum(bars, "stretch", {"dx", "dy", "dz", "dyAndDz", "all"}, v.barStretch);
        ReadEnum(bars, "channel", {"red", "green", "blue", "all"}, v.barChannel);
        const nlohmann::json& light = part("spectrumLight");
        Read(light, "channel", v.lightChannel);
        Read(light, "sensibility", v.lightSensibility);
        Read(light, "intensity", v.lightIntensity);
        Read(light, "lerpTime", v.lightLerpTime);
        const nlohmann::json& score = part("score");
        Read(score, "font", v.scoreFont);
        Read(score, "emHeight", v.scoreEmHeight);
        Read(score, "kerning", v.scoreKerning);
        Read(score, "spaceWidth", v.scoreSpaceWidth);
        Read(score, "scale", v.scoreScale);
        Read(score, "position", v.scorePosition);
        Read(score, "color", v.scoreColor);
        Read(score, "anchor", v.scoreAnchor);
        const nlohmann::json& death = part("death");
        Read(death, "color", v.deathColor);
        Read(death, "count", v.deathCount);
        Read(death, "speed", v.deathSpeed);
        Read(death, "size", v.deathSize);
        Read(death, "lifetime", v.deathLifetime);
        Read(death, "wordSize", v.deathWordSize);
    } catch (const nlohmann::json::exception& e) {
        engine::Log::Warning(std::string("The play scene's decoration (") + kLookFile +
                             ") cannot be read: " + e.what());
        // A fresh struct instead of `v`, which may be half filled when the exception arrives: an
        // error under "score" would otherwise mix the file's bars with the default score.
        return PlayVisualsLook{};
    }
    return v;
}

// The bars run along x from the row's origin, so `barsPosition` has to do the centring. With the
// defaults, 16 bars at 1.25 apart span 15 * 1.25 = 18.75, and the row's x of -9.375 is half of
// that to the left. A change of count or spacing needs a new position to stay centred.
SpectrumVis* BuildSpectrumBars(engine::GameObject& parent, const PlayVisualsLook& look) {
    engine::GameObject* row = engine::GameObject::Create("SpectrumBars", &parent);
    row->transform().localPosition(look.barsPosition);
    row->AddComponent<SpectrumKernel>();
    auto* vis = row->AddComponent<SpectrumVis>();
    vis->barColor = look.barColor;
    vis->sizePower = look.barSizePower;
    vis->colorPower = look.barColorPower;
    vis->firstBin = look.barFirstBin;
    vis->binsPerBar = look.barBinsPerBar;
    vis->stretchAxis = look.barStretch;
    vis->currentChannel = look.barChannel;
    // Standing on its base, so a bar grows upwards.
    auto mesh = engine::Mesh::Box(look.barSize);
    // Half the height is added to a box centred on its origin: for a height of 3, y from -1.5 to
    // 1.5 becomes 0 to 3, and scaling y then leaves the foot in place. Done once, as all bars
    // share this mesh.
    std::vector<glm::vec3> lifted = mesh->vertices();
    for (glm::vec3& v : lifted)
        v.y += look.barSize.y * 0.5f;
    mesh->vertices(std::move(lifted));
    // The alpha picks the kind of material: the default 0.85 gives a transparent one, 1.0 or more
    // a lit one.
    auto material = look.barColor.w < 1.0f ? engine::Material::Transparent(look.barColor, true)
                                           : engine::Material::Lit(look.barColor);
    for (int i = 0; i < look.barCount; ++i) {
        engine::GameObject* bar = engine::GameObject::Create("Bar", row);
        bar->transform().localPosition({static_cast<float>(i) * look.barSpacing, 0, 0});
        bar->AddComponent<engine::MeshFilter>()->mesh = mesh;
        auto* renderer = bar->AddComponent<engine::MeshRenderer>();
        renderer->sharedMaterial = material;
        renderer->castShadows = false;
        // Kept in row order, so cubes[i] is the bar at i * barSpacing.
        vis->cubes.push_back(bar);
    }
    return vis;
}

// The follower sits on the light's own object and holds a plain pointer to the light, so the light
// must stay alive for as long as the follower uses it.
SpectrumLight* AddSpectrumLight(engine::Light& light, const PlayVisualsLook& look) {
    auto* follower = light.gameObject().AddComponent<SpectrumLight>();
    follower->lt = &light;
    follower->audioChannel = look.lightChannel;
    follower->audioSensibility = look.lightSensibility;
    follower->intensity = look.lightIntensity;
    follower->lerpTime = look.lightLerpTime;
    return follower;
}

Text3D* BuildScoreText(engine::GameObject& parent, const PlayVisualsLook& look, IntAsset* score) {
    // The digits under a holder of scale 1, so that a punch of the holder's scale (the in-play
    // screen's, as the score rises) stays a small one.
    engine::GameObject* place = engine::GameObject::Create("Score", &parent);
    place->transform().localPosition(look.scorePosition);
    engine::GameObject* holder = engine::GameObject::Create("Score3D", place);
    // The scale turns font units into world units: by default an em of 30 * 0.045 is 1.35 units,
    // as long as the parents are unscaled.
    holder->transform().localScale(glm::vec3(look.scoreScale));
    auto* text = holder->AddComponent<Text3D>();
    // The characters the font is asked for; a score text using others needs them added here.
    text->Font = Font3D::FromFont("score", look.scoreFont, "0123456789+-x", look.scoreEmHeight);
    text->kerning = look.scoreKerning;
    text->spaceWidth = look.scoreSpaceWidth;
    text->color = look.scoreColor;
    text->material = look.scoreColor.w < 1.0f ? engine::Material::Transparent(look.scoreColor)
                                              : engine::Material::Unlit(look.scoreColor);
    text->Anchor(look.scoreAnchor);
    auto* follower = holder->AddComponent<ScoreText3D>();
    follower->text = text;
    follower->score = score;
    return text;
}

DeathEffect* BuildDeathEffect(engine::GameObject& ball, engine::Transform& body, const PlayVisualsLook& look,
                              GameStateAsset* state) {
    engine::GameObject* holder = engine::GameObject::Create("Death", &ball);
    holder->SetActive(false); // it listens from its enabling on, once it is put together
    auto* death = holder->AddComponent<DeathEffect>();
    death->state = state;
    death->body = &body;
    engine::GameObject* shards = engine::GameObject::Create("Shards", holder);
    death->burst = shards->AddComponent<engine::ParticleBurst>();
    death->burst->count = look.deathCount;
    death->burst->speed = look.deathSpeed;
    death->burst->lifetime = look.deathLifetime;
    death->burst->spreadAngle = 100.0f; // up and out to the sides, a few downwards
    death->burst->gravity = {0.0f, -9.0f, 0.0f};
    death->burst->startColor = look.deathColor;
    // The same colour at alpha 0, so the shards fade out without changing hue.
    death->burst->endColor = glm::vec4(glm::vec3(look.deathColor), 0.0f);
    death->burst->startSize = look.deathSize;
    engine::GameObject* word = engine::GameObject::Create("MissCue", holder);
    // Switched off separately, so the word stays hidden when the holder is activated below.
    // RisingCue records the label's alpha and position the first time it is enabled, so both must
    // be set before the word is first shown.
    word->SetActive(false);
    auto* label = word->AddComponent<engine::TextLabel3D>();
    label->text = "Miss";
    label->color = look.deathColor;
    label->characterSize = look.deathWordSize;
    RisingCue* rising = word->AddComponent<RisingCue>();
    rising->lifetime = 0.9f;
    rising->rise = 1.0f;
    death->cue = word;
    // Must stay the last step: the effect's state, body, burst and cue all have to be set before
    // it is enabled.
    holder->SetActive(true);
    return death;
}

RandomColor* BuildBackgroundColors(engine::GameObject& parent, IntAsset* ballNote,
                                   Color2CollectionAsset* colors, Color2Asset* pair) {
    engine::GameObject* holder = engine::GameObject::Create("BackgroundColors", &parent);
    auto* colorize = holder->AddComponent<Colorize>();
    colorize->color2Color = pair;
    // Gives the easing a first pair to work with before any selection is made. The count is
    // checked because an empty collection has no item 0.
    if (colors && colors->Count() > 0) colorize->current = colors->Item(0);
    auto* random = holder->AddComponent<RandomColor>();
    // Set after AddComponent, so RandomColor may already have been enabled without it; its Start
    // looks at the field again.
    random->currentNote = ballNote;
    random->backgroundColors = colors;
    return random;
}
