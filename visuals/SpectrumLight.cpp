/*
 * Each frame either overwrites the light's intensity from the shared spectrum or moves it part of
 * the way to 1.
 */
#include "visuals/SpectrumLight.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Time.h"
#include "engine/render/Light.h"
#include "visuals/SpectrumKernel.h"

void SpectrumLight::Awake() {
    if (!lt) lt = GetComponent<engine::Light>();
    if (lt) oldIntensity = lt->intensity;
}

void SpectrumLight::Update() {
    if (!lt) return;
    if (SpectrumKernel::IsBeat(audioChannel, audioSensibility)) {
        lt->intensity = SpectrumKernel::Bin(audioChannel) * intensity * SpectrumKernel::threshold();
    } else {
        // Clamped so a long frame cannot overshoot 1; with lerpTime 2, a 0.1 s frame closes a
        // fifth of the gap.
        const float t = std::clamp(lerpTime * engine::Time::deltaTime(), 0.0f, 1.0f);
        lt->intensity += (1.0f - lt->intensity) * t;
    }
    oldIntensity = lt->intensity;
}
