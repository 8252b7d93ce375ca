#pragma once
// A row of bars that dance with the sound: bar i follows spectrum bin i (or, with binsPerBar
// above 1, the loudest bin of its band of that many bins from firstBin on). Its chosen axes
// grow toward level × sizePower at sizePower units a second, and the chosen channels of the bar
// colour rise from their start by level × colorPower; each bar's own material takes it.
#include <glm/vec4.hpp>
#include <vector>

#include "engine/Component.h"

namespace engine {
class GameObject;
}

class SpectrumVis : public engine::Component {
public:
    enum class axisStrech { dx = 0, dy = 1, dz = 2, dyAndDz = 3, all = 4 };
    enum class channelColour { red = 0, green = 1, blue = 2, all = 3 };

    std::vector<engine::GameObject*> cubes;
    glm::vec4 barColor{1.0f};
    float sizePower = 20;
    axisStrech stretchAxis = axisStrech::dy;
    channelColour currentChannel = channelColour::red;
    float colorPower = 12;
    // The bins the bars cover: bar i reads bins firstBin + i × binsPerBar onwards.
    int firstBin = 0;
    int binsPerBar = 1;

    // The level bar i follows.
    float Level(int bar) const;
    // A new colour for the bars to rise from (a theme's, say), also once they have started.
    void BaseColor(glm::vec4 colour);

    void Start() override;
    void Update() override;

private:
    // The bar colour's components before the first frame.
    float currentRed = 0, currentGreen = 0, currentBlue = 0;
};
