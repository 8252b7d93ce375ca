#pragma once
// What the play scene looks like: the ball, the platforms growing in and dipping when hit, the
// star markers, the diamond, the trail ribbons and music notes of long notes and flying groups,
// the background gradient and fog, the sun, the camera that follows the ball, and the score and
// progress as plain labels. The gameplay objects come from PlayScene; this only dresses them,
// with the authoring values of resources/render/look.json. Headless runs skip it (nothing would
// draw what it adds).
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

class PlayScene;

namespace engine {
class Label;
}

struct PlaySceneLookValues {
    glm::vec4 backgroundTop{0.18f, 0.24f, 0.62f, 1.0f};
    glm::vec4 backgroundBottom{0.93f, 0.58f, 0.62f, 1.0f};
    glm::vec4 fogColor{0.80f, 0.60f, 0.70f, 1.0f};
    float fogStart = 30.0f, fogEnd = 95.0f;
    glm::vec4 ambient{0.42f, 0.42f, 0.50f, 1.0f};
    glm::vec4 sunColor{1.0f, 0.96f, 0.90f, 1.0f};
    float sunIntensity = 1.0f;
    glm::vec3 sunAngles{55.0f, -25.0f, 0.0f};
    float fieldOfView = 58.0f, farClip = 160.0f;
    glm::vec4 ballColor{1.0f, 0.82f, 0.18f, 1.0f};
    glm::vec4 ballEmission{0.18f, 0.12f, 0.0f, 0.0f};
    glm::vec4 platformColor{0.96f, 0.97f, 1.0f, 1.0f};
    glm::vec4 platformRim{0.32f, 0.38f, 0.90f, 1.0f};
    glm::vec4 platformEmission{0.18f, 0.18f, 0.22f, 0.0f};
    float platformRadius = 0.68f, platformHeight = 0.3f;
    glm::vec4 flyingColor{0.75f, 0.95f, 1.0f, 1.0f};
    float flyingRadius = 0.5f;
    glm::vec4 starColor{1.0f, 0.9f, 0.3f, 1.0f};
    float starSize = 0.5f;
    glm::vec4 diamondColor{0.35f, 0.95f, 1.0f, 1.0f};
    glm::vec4 diamondEmission{0.1f, 0.35f, 0.45f, 0.0f};
    float diamondRadius = 0.28f;
    glm::vec4 trailColor{1.0f, 1.0f, 1.0f, 0.55f};
    glm::vec4 noteColor{1.0f, 0.55f, 0.85f, 1.0f};
    float noteRadius = 0.16f;
    glm::vec4 hitColor{1.0f, 1.0f, 1.0f, 0.9f};
    glm::vec4 perfectColor{1.0f, 0.85f, 0.3f, 1.0f};
    int hitCount = 14;
    glm::vec4 labelColor{1.0f};
    float labelSize = 64.0f;

    // The values of resources/render/look.json; a missing or broken file keeps these defaults
    // (with a warning).
    static PlaySceneLookValues Load();
};

class PlaySceneLook {
public:
    // Dresses the scene (once, right after PlayScene::Build).
    static void Apply(const PlayScene& scene, const PlaySceneLookValues& look = PlaySceneLookValues::Load());
};
