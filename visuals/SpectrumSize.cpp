/*
 * Runs an endless task that scales the target from the shared spectrum; ls remembers the last
 * scale set and is where the next easing step starts.
 */
#include "visuals/SpectrumSize.h"

#include <glm/common.hpp>

#include "engine/Time.h"
#include "engine/Transform.h"
#include "visuals/SpectrumKernel.h"

void SpectrumSize::Awake() {
    if (!scaleTarget) scaleTarget = &transform();
    ls = scaleTarget->localScale();
    StartTask(Pulse());
}

void SpectrumSize::Reset(float fs) {
    scaleFactor = fs;
    // ls changes too, so the next step eases from the new size instead of the old one.
    ls = minScale * fs;
    if (scaleTarget) scaleTarget->localScale(ls);
}

engine::Task SpectrumSize::Pulse() {
    for (;;) {
        Step();
        co_await engine::WaitSeconds(0.016666668);
    }
}

void SpectrumSize::Step() {
    if (!scaleTarget) return;
    glm::vec3 next;
    // Off the beat, lerpTime 5 and a 0.05 s frame close 1% of the gap.
    if (SpectrumKernel::IsBeat(audioChannel, audioSensibility))
        next = maxScale * scaleFactor;
    else
        next = glm::mix(ls, minScale * scaleFactor,
                        glm::clamp(engine::Time::deltaTime() / lerpTime, 0.0f, 1.0f));
    if (next == ls) return;
    ls = next;
    scaleTarget->localScale(ls);
}
