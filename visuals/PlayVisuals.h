#pragma once
// Builders of the play scene's decoration that follows the music and the run, for the scene's
// composition to call: the spectrum bars (with the kernel that reads the output spectrum), the
// light that flashes on the beat, the score as 3D text, the ball's death and the background
// colours that change every 20 platforms. Their authored values come from
// resources/render/visuals.json.
//
//   PlayVisualsLook look = PlayVisualsLook::Load();
//   BuildSpectrumBars(*cameraObject, look);
//   AddSpectrumLight(*sun, look);
//   BuildScoreText(*cameraObject, look, scoreAsset);
//   BuildDeathEffect(*ballObject, bodyObject->transform(), look, gameState);
//   BuildBackgroundColors(*sceneRoot, noteAsset, backgroundColors, backgroundPair);
#include <string>

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include "visuals/SpectrumVis.h"

class Color2Asset;
class DeathEffect;
class GameStateAsset;
class Color2CollectionAsset;
class IntAsset;
class RandomColor;
class SpectrumLight;
class Text3D;
namespace engine {
class GameObject;
class Light;
class Transform;
} // namespace engine

struct PlayVisualsLook {
    int barCount = 16;
    float barSpacing = 1.25f;
    glm::vec3 barsPosition{-9.375f, -13.0f, 32.0f};
    glm::vec3 barSize{0.9f, 3.0f, 0.9f};
    glm::vec4 barColor{0.35f, 0.45f, 1.0f, 0.85f};
    int barFirstBin = 2;
    int barBinsPerBar = 12;
    float barSizePower = 20;
    float barColorPower = 12;
    SpectrumVis::axisStrech barStretch = SpectrumVis::axisStrech::dy;
    SpectrumVis::channelColour barChannel = SpectrumVis::channelColour::blue;

    int lightChannel = 4;
    float lightSensibility = 0.3f;
    float lightIntensity = 4;
    float lightLerpTime = 2;

    std::string scoreFont;
    float scoreEmHeight = 30;
    float scoreKerning = -3.5f;
    float scoreSpaceWidth = 10;
    float scoreScale = 0.045f;
    glm::vec3 scorePosition{0.0f, 4.2f, 12.0f};
    glm::vec4 scoreColor{1.0f, 1.0f, 1.0f, 0.9f};
    float scoreAnchor = 0.5f;

    glm::vec4 deathColor{1.0f, 0.4f, 0.25f, 1.0f};
    int deathCount = 48;
    float deathSpeed = 6.0f;
    float deathSize = 0.45f;
    float deathLifetime = 0.9f;
    float deathWordSize = 0.7f;

    // The values of resources/render/visuals.json; a missing or unreadable file logs a warning
    // and keeps these defaults.
    static PlayVisualsLook Load();
};

// A row of bars under `parent`, each following one spectrum bin, and the kernel they read.
SpectrumVis* BuildSpectrumBars(engine::GameObject& parent, const PlayVisualsLook& look);
// Makes the light flash on the beat of its channel.
SpectrumLight* AddSpectrumLight(engine::Light& light, const PlayVisualsLook& look);
// The score in the scene: digits ("Score/Score3D" under `parent`) that follow the score asset.
Text3D* BuildScoreText(engine::GameObject& parent, const PlayVisualsLook& look, IntAsset* score);
// The ball's death under `ball` (its root): shards and the word "Miss" where it went under, its
// `body` dropping away, on the deaths of `state`.
DeathEffect* BuildDeathEffect(engine::GameObject& ball, engine::Transform& body, const PlayVisualsLook& look,
                              GameStateAsset* state);
// Eases the sky and fog to the selected pair of `colors`, and picks a new pair every 20
// platforms of `ballNote`.
RandomColor* BuildBackgroundColors(engine::GameObject& parent, IntAsset* ballNote,
                                   Color2CollectionAsset* colors, Color2Asset* pair);
