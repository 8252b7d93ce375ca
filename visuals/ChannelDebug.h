#pragma once
// A designer's tool for picking a channel and a sensitivity: the object pulses to scalefactor
// on each beat of the chosen bin and eases back to its size, and an overlay on the screen
// shows a row of channel buttons 0 to 39 (the chosen one red), a sensitivity slider with a
// marker whose height follows it, and the values chosen.
#include <glm/vec3.hpp>
#include <vector>

#include "engine/Component.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Label;
class RectTransform;
class Slider;
} // namespace engine

class ChannelDebug : public engine::Component {
public:
    static constexpr int kChannels = 40;

    engine::GameObject* theObject = nullptr;
    int audioChannel = 4;
    float audioSensibility = 0.15f;
    float scalefactor = 2;
    float lerpTime = 5;
    int currentChannel = 4;

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;
    // The overlay is a root object of its own: it goes with the tool.
    void OnDestroy() override;

private:
    void BuildOverlay();
    void Select(int channel);
    void ShowValues();
    glm::vec3 oldLocalScale{1.0f};
    engine::GameObject* overlay = nullptr;
    std::vector<engine::Image*> channelButtons;
    engine::Slider* slider = nullptr;
    engine::RectTransform* marker = nullptr;
    engine::Label* values = nullptr;
};
