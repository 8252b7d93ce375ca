/*
 * Turns the shared spectrum into bar sizes and colours. Each frame Update takes a level per bar,
 * moves the chosen scale axes toward it and hands barColor to the bar's renderer. All bars reuse
 * barColor as working storage, while the private current values keep the base that the lift is
 * added to, so the lift does not build up from bar to bar or frame to frame.
 */
#include "visuals/SpectrumVis.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/render/MeshRenderer.h"
#include "visuals/SpectrumKernel.h"

namespace {

float MoveTowards(float from, float to, float step) {
    return std::abs(to - from) <= step ? to : from + std::copysign(step, to - from);
}

bool Stretches(SpectrumVis::axisStrech mode, int axis) {
    using A = SpectrumVis::axisStrech;
    switch (mode) {
    case A::dx:
        return axis == 0;
    case A::dy:
        return axis == 1;
    case A::dz:
        return axis == 2;
    case A::dyAndDz:
        return axis != 0;
    case A::all:
        return true;
    }
    return false;
}

} // namespace

void SpectrumVis::Start() {
    currentRed = barColor.x;
    currentGreen = barColor.y;
    currentBlue = barColor.z;
}

void SpectrumVis::BaseColor(glm::vec4 colour) {
    barColor = colour;
    // Taking the base again here makes the next lift start from the new colour.
    Start();
}

float SpectrumVis::Level(int bar) const {
    // With firstBin 10 and binsPerBar 4, bar 2 takes the loudest of bins 18 to 21. A width below 1
    // counts as 1.
    const int width = std::max(1, binsPerBar);
    float level = 0;
    for (int k = 0; k < width; ++k)
        level = std::max(level, SpectrumKernel::Bin(firstBin + bar * width + k));
    return level;
}

void SpectrumVis::Update() {
    const float step = engine::Time::deltaTime() * sizePower;
    for (size_t i = 0; i < cubes.size(); ++i) {
        engine::GameObject* cube = cubes[i];
        // An empty slot still uses up its index, so later bars keep their own bins.
        if (!cube) continue;
        const float bin = Level(static_cast<int>(i));
        const float target = bin * sizePower;
        glm::vec3 scale = cube->transform().localScale();
        for (int axis = 0; axis < 3; ++axis)
            if (Stretches(stretchAxis, axis)) scale[axis] = MoveTowards(scale[axis], target, step);
        cube->transform().localScale(scale);

        const float lift = bin * colorPower;
        if (currentChannel == channelColour::red || currentChannel == channelColour::all)
            barColor.x = currentRed + lift;
        if (currentChannel == channelColour::green || currentChannel == channelColour::all)
            barColor.y = currentGreen + lift;
        if (currentChannel == channelColour::blue || currentChannel == channelColour::all)
            barColor.z = currentBlue + lift;
        if (auto* renderer = cube->GetComponent<engine::MeshRenderer>()) {
            // The tint glows with the bar, as the colour does.
            renderer->material().color = barColor;
            renderer->material().emission = glm::vec4(glm::vec3(barColor) * 0.5f, 0.0f);
        }
    }
}
