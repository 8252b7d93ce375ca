#pragma once
// Steps the render resolution with the measured frame rate: once a second, a machine that keeps
// up gets a finer picture again, one that falls behind a coarser one, within set bounds.
#include <glm/vec2.hpp>

#include "engine/Component.h"

class IntAsset;
namespace engine {
class Camera;
class Label;
} // namespace engine

class DynamicResolutionUpdater : public engine::Component {
public:
    static constexpr int ALLOW_FPS = 55;
    static constexpr int MIN_FPS = 50;
    static constexpr int MinWidth = 720;

    float maxResolutionWidthScale = 1.0f;
    float maxResolutionHeightScale = 1.0f;
    float minResolutionWidthScale = 0.5f;
    float minResolutionHeightScale = 0.5f;
    float scaleWidthIncrement = 0.1f;
    float scaleHeightIncrement = 0.1f;
    float currentWidthScale = 1.0f;
    float currentHeightScale = 1.0f;
    IntAsset* fps = nullptr;
    // The camera keeps the window's aspect by itself; held for scenes that name it.
    engine::Camera* mainCam = nullptr;
    engine::Label* label = nullptr;
    float startDelay = 2.0f;

    void Start() override;
    void Update() override;

private:
    void ShowLabel(bool full);
    glm::ivec2 base{0, 0};
    float sinceStep = 0;
};
